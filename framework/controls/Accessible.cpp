/*
 * Gives screen readers a role and a value for custom widgets through two dynamic properties, and
 * draws the keyboard focus frame those widgets use. SetAccessibleRole installs a factory once and
 * tags the widget with a role. From then on, Qt builds a TRoleAccessible for that widget, which
 * reports the role and reads its value text from the value property. SetAccessibleValue stores
 * that text and announces each change while accessibility is active.
 */
#include "Accessible.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QWidget>

namespace fmx {

namespace {

const char* const kRoleProperty = "fmxAccessibleRole";
const char* const kValueProperty = "fmxAccessibleValue";

class TRoleAccessible : public QAccessibleWidget {
public:
    TRoleAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return widget()->property(kValueProperty).toString();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* roleFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    const QVariant role = widget ? widget->property(kRoleProperty) : QVariant();
    // Returns null for any object that is not a widget or has no role property, so Qt falls back
    // to its usual interfaces for it.
    return role.isValid() ? new TRoleAccessible(widget, QAccessible::Role(role.toInt())) : nullptr;
}

}  // namespace

void SetAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    // The static initializer runs only once, so the factory is installed a single time no matter
    // how many widgets are tagged.
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kRoleProperty, int(role));
    // An interface Qt made before the role was given goes; the next one has it.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget); made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void SetAccessibleValue(QWidget* widget, const QString& value)
{
    // An unchanged value returns early, so a screen reader is not sent a repeated value-change
    // event.
    if (widget->property(kValueProperty).toString() == value)
        return;
    widget->setProperty(kValueProperty, value);
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(widget, value);
        QAccessible::updateAccessibility(&event);
    }
}

void PaintFocusMark(QPainter& painter, const QPalette& palette, const QRect& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.color(QPalette::Active, QPalette::Highlight), 2));
    // A 2-pixel pen on a rectangle inset by 1 pixel keeps the whole stroke inside rect.
    painter.drawRect(rect.adjusted(1, 1, -1, -1));
    painter.restore();
}

}  // namespace fmx
