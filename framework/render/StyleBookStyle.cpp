/*
 * Paints Qt widgets with the style objects of a style book, standing as a QProxyStyle in front of
 * the base style. lookupFor picks a widget's style object. polish uses it to set the palette and
 * font, turn on hover, and add an event filter for widgets whose look is painted before their own
 * paint event; unpolish removes the filter and puts back the palette and font saved on the first
 * polish. The draw overrides turn Qt's options into a TDrawState, often listing parts of the style
 * object to move, hide or clip, and hand it to the drawing object. Anything without a style object
 * goes to the base style, and once the book's style generation differs from the one seen at
 * construction, every lookup fails and the whole style falls back.
 */
#include "StyleBookStyle.h"

#include "framework/controls/Accessible.h"
#include "framework/controls/Controls.h"
#include "framework/controls/Layouts.h"
#include "framework/style/StyleBook.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOption>

namespace fmx {

namespace {

// The brush and colour objects the framework's controls read by name, and
// the roles Qt's widgets draw those colours with. The framework lays the
// selection over the text, which keeps its colour; Qt draws selected text in
// its own role. A caret takes the text's colour in Qt, so "caretcolor" has
// no role of its own.
const struct {
    // Looked up with BrushColor on the widget's style object; a name the style lacks leaves its
    // roles as the palette had them.
    const char* name;
    std::initializer_list<QPalette::ColorRole> roles;
} kNamedColors[] = {
    {"foreground", {QPalette::Text, QPalette::HighlightedText}},
    {"selection", {QPalette::Highlight}},
    {"prompt", {QPalette::PlaceholderText}},
    {"AlternatingRowBackground", {QPalette::AlternateBase}},
};

// Dynamic property names for the saved palette and font; a valid palette property marks that the
// look has been saved.
const char* const kPlatformPalette = "fmxPlatformPalette";
const char* const kPlatformFont = "fmxPlatformFont";

// Copies each of Qt's state flags into the matching draw state field, such as State_Sunken into
// pressed and State_On into checked. The text is passed only by callers whose option carries a
// caption.
TDrawState stateOf(const QStyleOption& option, std::optional<QString> text = std::nullopt)
{
    TDrawState state;
    state.hot = option.state & QStyle::State_MouseOver;
    state.pressed = option.state & QStyle::State_Sunken;
    state.focused = option.state & QStyle::State_HasFocus;
    state.checked = option.state & QStyle::State_On;
    state.selected = option.state & QStyle::State_Selected;
    state.enabled = option.state & QStyle::State_Enabled;
    state.text = std::move(text);
    return state;
}

// Widgets Qt draws through the style's elements; others get their look
// painted before their own painting.
bool drawnByElements(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSlider*>(widget) ||
           qobject_cast<const QFrame*>(widget);
}

// True when the widget has a direct child that is not a window of its own, so pop-ups and dialogs
// parented to it do not count.
bool hasInnerWidgets(const QWidget* widget)
{
    const auto children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return std::any_of(children.begin(), children.end(), [](const QWidget* child) { return !child->isWindow(); });
}

QString oriented(Qt::Orientation orientation, const char* name)
{
    // Prefixes "h" or "v": oriented(Horizontal, "track") is "htrack", and otherOriented gives
    // "vtrack".
    return QLatin1Char(orientation == Qt::Horizontal ? 'h' : 'v') + QLatin1String(name);
}

QString otherOriented(Qt::Orientation orientation, const char* name)
{
    return oriented(orientation == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal, name);
}

// The thumb of a track bar: its own size from the style, centred across the
// track, along it at the value.
QRectF sliderThumb(const QStyleOptionSlider& slider, const StyleObject& thumb)
{
    const bool horizontal = slider.orientation == Qt::Horizontal;
    const QRectF r = slider.rect;
    const qreal across = horizontal ? r.height() : r.width();
    const QSizeF size = StyleSize(thumb);
    qreal length = horizontal ? size.width() : size.height();
    qreal thickness = horizontal ? size.height() : size.width();
    // A thumb size of 0 or less in the style falls back to the track's whole thickness across.
    length = length > 0 ? length : across;
    thickness = thickness > 0 ? thickness : across;
    const qreal span = (horizontal ? r.width() : r.height()) - length;
    const int range = slider.maximum - slider.minimum;
    // A horizontal slider 100 wide and 20 high, with a 10 by 0 thumb and range 0 to 10 at 5, gives
    // length 10, thickness 20, span 90 and fraction 0.5, so the thumb is (45, 0, 10, 20). An empty
    // range pins the thumb at the start.
    qreal fraction = range > 0 ? qreal(slider.sliderPosition - slider.minimum) / range : 0;
    // A horizontal slider flips only when upside down; a vertical one flips unless it is, which
    // puts its minimum at the bottom.
    if (slider.upsideDown != !horizontal)
        fraction = 1 - fraction;
    if (horizontal)
        return QRectF(r.left() + fraction * span, r.center().y() - thickness / 2, length, thickness);
    return QRectF(r.center().x() - thickness / 2, r.top() + fraction * span, thickness, length);
}

void keepPlatformLook(QWidget* widget)
{
    // Only the first call saves, so polishing again does not replace the saved look with the style
    // book's one.
    if (widget->property(kPlatformPalette).isValid())
        return;
    // When the widget set no palette or font of its own, a default-constructed one is stored.
    widget->setProperty(kPlatformPalette, widget->testAttribute(Qt::WA_SetPalette) ? widget->palette() : QPalette());
    widget->setProperty(kPlatformFont, widget->testAttribute(Qt::WA_SetFont) ? widget->font() : QFont());
}

void restorePlatformLook(QWidget* widget)
{
    const QVariant palette = widget->property(kPlatformPalette);
    // With nothing saved there is nothing to restore. Clearing both properties afterwards lets a
    // later polish save afresh.
    if (!palette.isValid())
        return;
    widget->setPalette(palette.value<QPalette>());
    widget->setFont(widget->property(kPlatformFont).value<QFont>());
    widget->setProperty(kPlatformPalette, QVariant());
    widget->setProperty(kPlatformFont, QVariant());
}

}  // namespace

// The book must have a style here, which CreateStyleBookStyle checks before constructing;
// generation_ records the style generation that lookupFor compares against.
TStyleBookStyle::TStyleBookStyle(const TStyleBook& book) : book_(book), generation_(book.StyleGeneration()), drawing_(*book.Style()) {}

const StyleObject* TStyleBookStyle::lookupFor(const QWidget* widget) const
{
    // After the book changes its style generation, this instance gives no lookups, so every widget
    // draws with the base style.
    if (book_.StyleGeneration() != generation_)
        return nullptr;
    if (const TControl* control = TControl::FromWidget(widget)) {
        // A rectangle of the window holding controls takes the panels' look,
        // so their captions stand on what their style puts them on.
        if (dynamic_cast<const TRectangle*>(control))
            return drawing_.Lookup(QStringLiteral("panelstyle"));
        return drawing_.Lookup(control->ResolvedStyleLookup());
    }
    // Qt's own inner widgets: the bars of lists and scroll boxes, the list
    // of a combo box's pop-up.
    if (qobject_cast<const QScrollBar*>(widget))
        return drawing_.Lookup(QStringLiteral("scrollbarstyle"));
    if (qobject_cast<const QAbstractItemView*>(widget))
        return drawing_.Lookup(QStringLiteral("listboxstyle"));
    return nullptr;
}

void TStyleBookStyle::draw(QPainter* painter, const StyleObject& lookup, const QRectF& rect, const TDrawState& state) const
{
    drawing_.Draw(*painter, lookup, rect, state);
}

void TStyleBookStyle::drawFocused(QPainter* painter, const StyleObject& lookup, const QStyleOption& option,
                                  const TDrawState& state) const
{
    draw(painter, lookup, option.rect, state);
    // A style need not show focus at all, and the keyboard user must see it;
    // as in the platform look, once the focus moved by keyboard.
    if (state.focused && (option.state & QStyle::State_KeyboardFocusChange))
        PaintFocusMark(*painter, option.palette, option.rect);
}

void TStyleBookStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // The pop-up exists only once asked for; it takes the look now.
        QWidget* popup = combo->view()->window();
        // Only a pop-up in a window of its own that does not yet use this style is changed. Its
        // inner widgets get the style too, since the pop-up's list and scroll bars are looked up
        // by their Qt type.
        if (popup != widget->window() && popup->style() != this) {
            popup->setStyle(this);
            for (QWidget* inner : popup->findChildren<QWidget*>())
                inner->setStyle(this);
        }
    }
    const StyleObject* lookup = lookupFor(widget);
    if (!lookup)
        return;
    // Hover must be on for Qt to report State_MouseOver, which becomes the hot state. An item
    // view's mouse events reach its viewport, so the viewport needs it too.
    widget->setAttribute(Qt::WA_Hover);
    if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        view->viewport()->setAttribute(Qt::WA_Hover);
    applyPalette(widget, *lookup);
    // Widgets that Qt draws through style elements get their look from the draw overrides; the
    // rest get it from the paint filter.
    if (!drawnByElements(widget))
        widget->installEventFilter(this);
}

void TStyleBookStyle::unpolish(QWidget* widget)
{
    // Undoes polish in reverse: the filter goes, the saved palette and font come back, and then
    // the base style unpolishes.
    widget->removeEventFilter(this);
    restorePlatformLook(widget);
    QProxyStyle::unpolish(widget);
}

void TStyleBookStyle::applyPalette(QWidget* widget, const StyleObject& lookup) const
{
    // Saved before any change, so the look kept is the widget's own.
    keepPlatformLook(widget);
    QPalette palette = widget->palette();
    std::optional<QFont> font;
    if (const auto text = drawing_.TextLook(lookup, TDrawState())) {
        // The text look's colour fills all three text roles. The named colours below come after
        // it, so a "foreground" brush wins for Text, and a "font" part wins over the text look's
        // font.
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(role, text->color);
        font = text->font;
    }
    for (const auto& [name, roles] : kNamedColors) {
        if (const auto color = drawing_.BrushColor(lookup, QLatin1String(name)))
            for (QPalette::ColorRole role : roles)
                palette.setColor(role, *color);
    }
    if (const auto partFont = drawing_.PartFont(lookup, QStringLiteral("font")))
        font = partFont;
    // The style object is the background under a list's rows and under a
    // plain widget that fills itself with the button colour. Children inherit
    // these roles, so containers keep theirs.
    if (qobject_cast<QAbstractScrollArea*>(widget))
        palette.setColor(QPalette::Base, Qt::transparent);
    // Only a leaf widget that Qt does not draw through elements loses its Button fill, so the look
    // painted beneath it stays visible.
    if (!drawnByElements(widget) && !hasInnerWidgets(widget))
        palette.setColor(QPalette::Button, Qt::transparent);
    if (palette != widget->palette())
        widget->setPalette(palette);
    if (font)
        widget->setFont(*font);
}

bool TStyleBookStyle::eventFilter(QObject* watched, QEvent* event)
{
    // The look is painted before the widget sees the paint event, so whatever the widget paints
    // lands on top; the painter ends with this block, before the widget opens its own. For a
    // TRectangle, returning true skips the widget's own painting.
    if (event->type() == QEvent::Paint) {
        auto* widget = static_cast<QWidget*>(watched);
        if (const StyleObject* lookup = lookupFor(widget)) {
            QPainter painter(widget);
            QStyleOption option;
            option.initFrom(widget);
            if (const auto* rectangle = dynamic_cast<const TRectangle*>(TControl::FromWidget(widget))) {
                drawRectangle(painter, *rectangle, *lookup, stateOf(option));
                return true;
            }
            drawFocused(&painter, *lookup, option, stateOf(option));
        }
    }
    return QProxyStyle::eventFilter(watched, event);
}

void TStyleBookStyle::drawRectangle(QPainter& painter, const TRectangle& rectangle, const StyleObject& lookup,
                                    const TDrawState& state) const
{
    // The rectangle keeps its outline and radii; the look fills it.
    const QRectF outline = QRectF(rectangle.Widget()->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The shape is built from an outline inset by half a pixel, so the 1-pixel stroke drawn on it
    // stays within the widget.
    QPainterPath shape;
    shape.addRoundedRect(outline, rectangle.XRadius(), rectangle.YRadius());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The look covers the whole rect but is clipped to the rounded shape, so corners outside the
    // radii stay unpainted.
    painter.setClipPath(shape);
    draw(&painter, lookup, rectangle.Widget()->rect(), state);
    painter.restore();
    // restore dropped the clip and the render hint, so antialiasing is turned on again for the
    // stroke.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(rectangle.Stroke(), 1));
    painter.drawPath(shape);
}

void TStyleBookStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    const StyleObject* lookup = lookupFor(widget);
    if (lookup) {
        switch (element) {
        case PE_PanelLineEdit:
            drawFocused(painter, *lookup, *option, stateOf(*option));
            return;
        case PE_FrameLineEdit:
        case PE_FrameFocusRect:
        case PE_PanelItemViewItem:
        case PE_PanelItemViewRow:
            // The style object's links show focus and selection.
            return;
        default:
            break;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

bool TStyleBookStyle::drawListItem(QPainter* painter, const QStyleOption& option, const QString& text) const
{
    // The item look comes from the style as a whole, not from the view's style object. A style
    // without "listboxitemstyle" returns false, so the caller falls back to the base style.
    const StyleObject* itemLook = drawing_.Lookup(QStringLiteral("listboxitemstyle"));
    if (itemLook)
        drawFocused(painter, *itemLook, option, stateOf(option, text));
    return itemLook != nullptr;
}

void TStyleBookStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    const StyleObject* lookup = lookupFor(widget);
    switch (element) {
    case CE_PushButton:
    case CE_CheckBox:
    case CE_RadioButton:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option); button && lookup) {
            TDrawState state = stateOf(*option, button->text);
            // Set because button text can carry an & mnemonic marker.
            state.mnemonic = true;
            drawFocused(painter, *lookup, *option, state);
            return;
        }
        break;
    case CE_ItemViewItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            item && lookup && drawListItem(painter, *option, item->text))
            return;
        break;
    case CE_MenuItem:
        // A combo box's pop-up lists its items as menu items.
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            item && lookup && qobject_cast<const QAbstractItemView*>(widget) && drawListItem(painter, *option, item->text))
            return;
        break;
    case CE_ShapedFrame:
        if (lookup) {
            TDrawState state = stateOf(*option);
            // Qt's own bars scroll the area, shown only when needed.
            if (qobject_cast<const QAbstractScrollArea*>(widget)) {
                // The style object's own scroll bar and size grip parts are hidden, since Qt's
                // scroll bars are child widgets drawn by themselves.
                for (const char* bar : {"hscrollbar", "vscrollbar", "hsmallscrollbar", "vsmallscrollbar", "sizegrip"})
                    state.placed.push_back({QLatin1String(bar), TPartPlace::Mode::Hide, {}});
            }
            drawFocused(painter, *lookup, *option, state);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TStyleBookStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                         const QWidget* widget) const
{
    const StyleObject* lookup = lookupFor(widget);
    if (lookup) {
        switch (control) {
        case CC_ComboBox:
            // Qt draws the selected text over it as the combo box's label.
            drawFocused(painter, *lookup, *option, stateOf(*option));
            return;
        case CC_ToolButton:
            if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
                // The look is drawn first and the label over it, placed in the button's own
                // sub-control rect. Going through proxy() lets any style in front of this one draw
                // the label.
                drawFocused(painter, *lookup, *option, stateOf(*option));
                QStyleOptionToolButton label = *tool;
                label.rect = subControlRect(control, option, SC_ToolButton, widget);
                proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);
                return;
            }
            break;
        case CC_Slider:
            // A false return means the style has no thumb part, so the base style draws the
            // slider.
            if (drawSlider(option, painter, *lookup))
                return;
            break;
        case CC_ScrollBar:
            if (drawScrollBar(option, painter, widget, *lookup))
                return;
            break;
        default:
            break;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

const StyleObject* TStyleBookStyle::sliderThumbPart(const StyleObject& lookup, Qt::Orientation orientation) const
{
    // Older styles name a horizontal track bar's thumb just "thumb".
    const StyleObject* thumb = drawing_.Part(lookup, oriented(orientation, "thumb"));
    return thumb ? thumb : drawing_.Part(lookup, QStringLiteral("thumb"));
}

bool TStyleBookStyle::drawSlider(const QStyleOptionComplex* option, QPainter* painter, const StyleObject& lookup) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    const StyleObject* thumb = slider ? sliderThumbPart(lookup, slider->orientation) : nullptr;
    if (!thumb)
        return false;
    using Mode = TPartPlace::Mode;
    const Qt::Orientation orientation = slider->orientation;
    const QRectF thumbRect = sliderThumb(*slider, *thumb);
    // The filled part runs from the track's start to the thumb's centre.
    QRectF filled = QRectF(option->rect);
    // For a vertical slider the fill runs from the thumb's centre down to the bottom, where its
    // minimum normally sits.
    if (orientation == Qt::Horizontal)
        filled.setRight(thumbRect.center().x());
    else
        filled.setTop(thumbRect.center().y());
    TDrawState state = stateOf(*option);
    // For a horizontal slider, "vtrack" and "vthumb" are hidden, the thumb part moves to the
    // computed rect, and "highlight" is clipped to the filled rect.
    state.placed = {{otherOriented(orientation, "track"), Mode::Hide, {}},
                    {otherOriented(orientation, "thumb"), Mode::Hide, {}},
                    {thumb->styleName(), Mode::Move, thumbRect},
                    {QStringLiteral("highlight"), Mode::Clip, filled}};
    drawFocused(painter, lookup, *option, state);
    return true;
}

bool TStyleBookStyle::drawScrollBar(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget,
                                    const StyleObject& lookup) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // Without a "thumb" part, the base style draws the bar.
    if (!bar || !drawing_.Part(lookup, QStringLiteral("thumb")))
        return false;
    const Qt::Orientation orientation = bar->orientation;
    // The rects come from the base style's layout of the bar, and the look's parts are moved onto
    // them.
    auto rectOf = [&](SubControl part) { return QRectF(QProxyStyle::subControlRect(CC_ScrollBar, option, part, widget)); };
    const bool horizontal = orientation == Qt::Horizontal;
    TDrawState state = stateOf(*option);
    // Hover and press in the option describe the bar as a whole, so they are cleared and the look
    // is not drawn hot or pressed all over.
    state.pressed = false;
    state.hot = false;
    using Mode = TPartPlace::Mode;
    // For a horizontal bar, "vtrack" is hidden, "htrack" sits on the groove, "leftbutton" and
    // "rightbutton" sit on the line arrows, and the vertical buttons are hidden.
    state.placed = {{otherOriented(orientation, "track"), Mode::Hide, {}},
                    {oriented(orientation, "track"), Mode::Move, rectOf(SC_ScrollBarGroove)},
                    {QStringLiteral("thumb"), Mode::Move, rectOf(SC_ScrollBarSlider)},
                    {QLatin1String(horizontal ? "leftbutton" : "topbutton"), Mode::Move, rectOf(SC_ScrollBarSubLine)},
                    {QLatin1String(horizontal ? "rightbutton" : "bottombutton"), Mode::Move, rectOf(SC_ScrollBarAddLine)},
                    {QLatin1String(horizontal ? "topbutton" : "leftbutton"), Mode::Hide, {}},
                    {QLatin1String(horizontal ? "bottombutton" : "rightbutton"), Mode::Hide, {}}};
    // A plain draw, so a scroll bar gets no focus mark.
    draw(painter, lookup, option->rect, state);
    return true;
}

QRect TStyleBookStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                      const QWidget* widget) const
{
    // The handle rect matches the drawn thumb, so Qt's hit testing and dragging agree with what is
    // shown; the groove is the whole slider rect.
    if (control == CC_Slider && (subControl == SC_SliderHandle || subControl == SC_SliderGroove)) {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        const StyleObject* lookup = slider ? lookupFor(widget) : nullptr;
        const StyleObject* thumb = lookup ? sliderThumbPart(*lookup, slider->orientation) : nullptr;
        if (thumb)
            return subControl == SC_SliderHandle ? sliderThumb(*slider, *thumb).toRect() : option->rect;
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

std::unique_ptr<QStyle> CreateStyleBookStyle(TStyleBook& book)
{
    const StyleObject* style = book.Style();
    // No style, or a style with no children, gives nullptr; this also keeps the constructor from
    // dereferencing a missing style.
    if (!style || style->childCount() == 0)
        return nullptr;
    return std::make_unique<TStyleBookStyle>(book);
}

void InstallStyleBookLook()
{
    TForm::SetStyleFactory(&CreateStyleBookStyle);
}

}  // namespace fmx
