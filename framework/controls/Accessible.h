#pragma once

// What a screen reader learns of widgets Qt knows nothing about (the colour
// chooser, the colour box, the preview), and the focus mark they draw.

#include <QAccessible>
#include <QRect>

class QPainter;
class QPalette;
class QWidget;

namespace fmx {

// Announces the widget with this role; its name and description are the
// widget's accessible name and description, its value what SetAccessibleValue gave.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);
// The value read out for a widget given a role, e.g. a colour's code.
void SetAccessibleValue(QWidget* widget, const QString& value);

// The mark a control shows while it has the keyboard focus: a frame inside
// rect in the palette's highlight colour, seen on any background.
void PaintFocusMark(QPainter& painter, const QPalette& palette, const QRect& rect);

}  // namespace fmx
