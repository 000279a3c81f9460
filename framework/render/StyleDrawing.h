#pragma once

// Draws a style's objects the way the framework lays out and paints them:
// children placed by Align, Margins and Padding and painted in child order;
// style objects paint nine-patch slices of the style's bitmaps through the
// link of their state, shapes and texts paint themselves, a part naming
// another lookup is drawn from it.

#include "StyleStates.h"
#include "StyleValues.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

class QPainter;

namespace fmx {

class TCustomMultiResBitmap;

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
    // The first part of that style name in object's tree, else in the trees
    // of the lookups its parts name (a track's thumb), or nullptr.
    const StyleObject* Part(const StyleObject& object, const QString& name) const;

    // Draws object and its children inside rect, for a painter whose device
    // has the painter's device pixel ratio.
    void Draw(QPainter& painter, const StyleObject& object, const QRectF& rect, const TDrawState& state);

    // The first part of object's tree with that style name, or nullptr.
    static const StyleObject* FindPart(const StyleObject& object, const QString& name);
    // The look of the first text object in object's tree.
    std::optional<TTextLook> TextLook(const StyleObject& object, const TDrawState& state) const;
    // A brush or colour object's colour or a font object's font, found by part name.
    std::optional<QColor> BrushColor(const StyleObject& object, const QString& part) const;
    std::optional<QFont> PartFont(const StyleObject& object, const QString& part) const;

private:
    // object is the tree's own; look is it as the state shows it.
    void drawObject(QPainter& painter, const StyleObject& object, const StyleObject& look, const QRectF& rect,
                    const TDrawState& state);
    void drawChildren(QPainter& painter, const StyleObject& object, const StyleObject& look, const QRectF& rect,
                      const TDrawState& state);
    // What object draws itself: its own look, a lookup it names, its children.
    void drawLook(QPainter& painter, const StyleObject& object, const StyleObject& look, const QRectF& rect,
                  const TDrawState& state);
    // drawLook with glows and shadows around it.
    void drawWithEffects(QPainter& painter, const StyleObject& object, const StyleObject& look, const QRectF& rect,
                         const TDrawState& state, const std::vector<const StyleObject*>& effects);
    // The lookup a part names by StyleLookup, drawn in the part's place.
    void drawNested(QPainter& painter, const StyleObject& look, const QRectF& rect, const TDrawState& state);
    const StyleObject* partFollowing(const StyleObject& object, const QString& name, int depth) const;
    void drawLinks(QPainter& painter, const StyleObject& object, const QRectF& rect, const TDrawState& state);
    // A TImage part's bitmap by its wrap mode; a TSubImage's cut from its source's.
    void drawImage(QPainter& painter, const StyleObject& object, const StyleObject& look, const QRectF& rect,
                   const TDrawState& state);
    // The image object a sub-image's Source names, or nullptr. Cached for
    // the life of this object.
    const StyleObject* subImageSource(const StyleObject& subImage);
    // The image's own bitmaps, or those its bitmap animation ends at in state.
    TCustomMultiResBitmap& bitmapsShown(const StyleObject& image, const TDrawState& state);
    void drawText(QPainter& painter, const StyleObject& object, const QRectF& rect, const TDrawState& state) const;
    // The slice of the style's bitmap a link item names, or a null pixmap
    // when the link is damaged. Cached for the life of this object.
    QPixmap slice(const StyleObject& object, const CollectionItem& link, float scale);

    const StyleObject& style_;
    // Top-level objects by lower-case style name, filled on first use.
    mutable QHash<QString, const StyleObject*> lookups_;
    // The lookups being drawn, so one naming itself is not followed again.
    std::vector<const StyleObject*> following_;
    using SliceKey = std::tuple<const StyleObject*, const CollectionItem*>;
    std::map<SliceKey, QPixmap> slices_;
    std::map<const StyleObject*, const StyleObject*> subImageSources_;
    // An image holding each animated bitmap value drawn, so it decodes once.
    std::map<const Value*, std::unique_ptr<StyleObject>> animatedImages_;
};

}  // namespace fmx
