#pragma once

// Draws a style's objects the way the framework lays out and paints them:
// children placed by Align, Margins and Padding and painted in child order;
// style objects paint nine-patch slices of the style's bitmaps through the
// link of their state, shapes and texts paint themselves.

#include "framework/style/StyleTree.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

class QPainter;

namespace fmx {

// A part of a control's look that goes elsewhere than its layout puts it (a
// thumb at its value), is not drawn, or is drawn only inside a rectangle (a
// track's filled part up to the thumb).
struct TPartPlace {
    enum class Mode { Move, Hide, Clip };
    QString name;
    Mode mode = Mode::Hide;
    QRectF rect;
};

// A number property of a style object (its class's default when it carries
// none), or fallback when it is no number.
double StyleNumber(const StyleObject& object, const QString& path, double fallback = 0);

// What a control is doing, as its style objects' links and text colours see it.
struct TDrawState {
    bool hot = false;
    bool pressed = false;
    bool focused = false;
    bool checked = false;
    bool selected = false;
    bool enabled = true;
    // The control's text for its text parts; none when Qt draws the text.
    std::optional<QString> text;
    // Parts by style name, at any depth.
    std::vector<TPartPlace> placed;
};

// A style's text look: colour and font of a text object for a state.
struct TTextLook {
    QColor color;
    QFont font;
};

class TStyleDrawing {
public:
    // style is the root of a style tree; it must outlive this object.
    explicit TStyleDrawing(const StyleObject& style) : style_(style) {}

    // The top-level object of that style name (case does not matter), or nullptr.
    const StyleObject* Lookup(const QString& name) const;

    // Draws object and its children inside rect, for a painter whose device
    // has the painter's device pixel ratio.
    void Draw(QPainter& painter, const StyleObject& object, const QRectF& rect, const TDrawState& state);

    // The first part of object's tree with that style name, or nullptr.
    static const StyleObject* FindPart(const StyleObject& object, const QString& name);
    // The look of the first text object in object's tree.
    std::optional<TTextLook> TextLook(const StyleObject& object, const TDrawState& state) const;
    // A brush object's colour or a font object's font, found by part name.
    std::optional<QColor> BrushColor(const StyleObject& object, const QString& part) const;
    std::optional<QFont> PartFont(const StyleObject& object, const QString& part) const;

private:
    void drawObject(QPainter& painter, const StyleObject& object, const QRectF& rect, const TDrawState& state);
    void drawChildren(QPainter& painter, const StyleObject& object, const QRectF& rect, const TDrawState& state);
    void drawLinks(QPainter& painter, const StyleObject& object, const QRectF& rect, const TDrawState& state);
    void drawText(QPainter& painter, const StyleObject& object, const QRectF& rect, const TDrawState& state) const;
    // The slice of the style's bitmap a link item names, or a null pixmap
    // when the link is damaged. Cached for the life of this object.
    QPixmap slice(const StyleObject& object, const CollectionItem& link, float scale);

    const StyleObject& style_;
    using SliceKey = std::tuple<const StyleObject*, const CollectionItem*>;
    std::map<SliceKey, QPixmap> slices_;
};

}  // namespace fmx
