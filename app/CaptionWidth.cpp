#include "CaptionWidth.h"

#include "framework/controls/Controls.h"
#include "framework/render/StyleBookStyle.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QtMath>

#include <algorithm>
#include <optional>

using namespace fmx;

namespace {

float acrossOf(const TBounds& bounds)
{
    return bounds.Left + bounds.Right;
}

// A part docked at the left or right, which the text beside it cannot use.
bool docksBeside(const StyleObject& part)
{
    const TStyleClass kind = StyleClassOf(part);
    if (kind == TStyleClass::Resource || kind == TStyleClass::Animation || kind == TStyleClass::Effect)
        return false;
    const TAlignLayout align = StyleAlignOf(part).layout;
    return (align == TAlignLayout::Left || align == TAlignLayout::Right) &&
           StyleFlag(part, QStringLiteral("Visible"), true);
}

// What a style's control keeps across beside its text part: at each level
// from the text up, the margins, the holder's padding and the parts docked
// beside it (a check box's mark). The text stretches with the control, so
// the control shows a caption whole once it is this much wider.
float roomBesideText(const StyleObject& lookup, const StyleObject& text)
{
    float room = 0;
    for (const StyleObject* part = &text; part != &lookup; part = part->parent()) {
        const StyleObject& holder = *part->parent();
        room += acrossOf(StyleBounds(*part, QStringLiteral("Margins"))) +
                acrossOf(StyleBounds(holder, QStringLiteral("Padding")));
        for (const auto& sibling : holder.children())
            if (sibling.get() != part && docksBeside(*sibling))
                room += acrossOf(StyleBounds(*sibling, QStringLiteral("Margins"))) + StyleSize(*sibling).width();
    }
    return room;
}

// The caption's text part in the style the control is drawn from, with the
// lookup holding it; none when the platform draws the caption.
std::optional<std::pair<const StyleObject*, const StyleObject*>> styleText(const TControl& control,
                                                                           const TStyleDrawing* style)
{
    if (!style || !dynamic_cast<const TStyleBookStyle*>(control.Widget()->style()))
        return std::nullopt;
    const StyleObject* lookup = style->Lookup(control.ResolvedStyleLookup());
    const StyleObject* text = lookup ? TStyleDrawing::FindPart(*lookup, QStringLiteral("text")) : nullptr;
    if (!text || StyleClassOf(*text) != TStyleClass::Text)
        return std::nullopt;
    return std::pair{lookup, text};
}

// What the platform look keeps across beside a push button's caption: its
// frame, and the arrow of its menu.
int platformRoom(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    if (button.autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    const QStyle* look = button.style();
    int room = button.width() - look->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
    if (button.menu())
        room += look->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, &button);
    return room;
}

int textWidth(const QFont& font, const QString& caption)
{
    return QFontMetrics(font).size(Qt::TextShowMnemonic, caption).width();
}

}  // namespace

int CaptionWidth(const TControl& control, const TStyleDrawing* style)
{
    const QWidget* widget = control.Widget();
    widget->ensurePolished();  // the style's metrics and font take part
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text().isEmpty() ? 0 : label->sizeHint().width();
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    if (!button || button->text().isEmpty())
        return 0;
    const QString caption = button->text();
    if (const auto drawn = styleText(control, style)) {
        // The window's font is the style's; its text part may carry its own.
        const auto& [lookup, text] = *drawn;
        int width = textWidth(widget->font(), caption);
        if (const auto look = style->TextLook(*lookup, TDrawState()))
            width = std::max(width, textWidth(look->font, caption));
        return width + qCeil(roomBesideText(*lookup, *text));
    }
    if (const auto* push = qobject_cast<const QPushButton*>(widget))
        return textWidth(widget->font(), caption) + platformRoom(*push);
    return widget->sizeHint().width();
}
