#pragma once

// The window's look under a style book: one QStyle over the platform style
// that draws every control, scroll bar and focus frame from the style object
// its control's style lookup names. Widgets whose lookup the style lacks, and
// every part Qt asks for that has no style object, keep the platform look.

#include "StyleDrawing.h"

#include <QProxyStyle>

#include <memory>

namespace fmx {

class TRectangle;
class TStyleBook;

class TStyleBookStyle : public QProxyStyle {
public:
    // Draws from the book's current tree. A style-book refresh makes a new
    // look, so the slices cached here never outlive a change of the tree; a
    // tree replaced without a refresh is not touched, the platform look shows.
    explicit TStyleBookStyle(const TStyleBook& book);

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override;

protected:
    // Paints the look of plain widgets (the window, splitters) before they paint.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The style object a widget draws from, or nullptr for the platform look.
    const StyleObject* lookupFor(const QWidget* widget) const;
    void draw(QPainter* painter, const StyleObject& lookup, const QRectF& rect, const TDrawState& state) const;
    // Draws over option's rectangle, with the focus mark while the control
    // has a focus the keyboard moved.
    void drawFocused(QPainter* painter, const StyleObject& lookup, const QStyleOption& option,
                     const TDrawState& state) const;
    void applyPalette(QWidget* widget, const StyleObject& lookup) const;
    // A window's rectangle filled from the panels' look.
    void drawRectangle(QPainter& painter, const TRectangle& rectangle, const StyleObject& lookup,
                       const TDrawState& state) const;
    // A list's or a pop-up's item, drawn from the style's list item; false without one.
    bool drawListItem(QPainter* painter, const QStyleOption& option, const QString& text) const;
    // A track bar's thumb, or nullptr when the style has none.
    const StyleObject* sliderThumbPart(const StyleObject& lookup, Qt::Orientation orientation) const;
    bool drawSlider(const QStyleOptionComplex* option, QPainter* painter, const StyleObject& lookup) const;
    bool drawScrollBar(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget,
                       const StyleObject& lookup) const;

    const TStyleBook& book_;
    const quint64 generation_;
    mutable TStyleDrawing drawing_;
};

// The factory TForm uses: a look for the book, none for an empty book.
std::unique_ptr<QStyle> CreateStyleBookStyle(TStyleBook& book);
// Makes every window draw from its style book from now on.
void InstallStyleBookLook();

}  // namespace fmx
