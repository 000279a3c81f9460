#pragma once

#include "Controls.h"

#include <QColor>

namespace fmx {

// A plain container with no look of its own.
class TLayout : public TControl {
public:
    explicit TLayout(TControl* parent);
};

// A container drawn as a panel.
class TPanel : public TControl {
public:
    explicit TPanel(TControl* parent);
    QString DefaultStyleLookup() const override { return QStringLiteral("panelstyle"); }
};

class TToolBar : public TControl {
public:
    explicit TToolBar(TControl* parent);
    QString DefaultStyleLookup() const override { return QStringLiteral("toolbarstyle"); }
};

// A container drawn as a rounded rectangle.
class TRectangle : public TControl {
public:
    explicit TRectangle(TControl* parent);

    QColor Fill() const { return fill_; }
    void SetFill(const QColor& color);
    QColor Stroke() const { return stroke_; }
    void SetStroke(const QColor& color);
    float XRadius() const { return xRadius_; }
    float YRadius() const { return yRadius_; }
    void SetRadii(float xRadius, float yRadius);

private:
    friend class TRectangleWidget;
    QColor fill_ = Qt::white;
    QColor stroke_ = Qt::black;
    float xRadius_ = 0;
    float yRadius_ = 0;
};

// Dragging it resizes the control aligned just before it on its side; no
// neighbour is made smaller than MinSize.
class TSplitter : public TControl {
public:
    explicit TSplitter(TControl* parent);
    QString DefaultStyleLookup() const override { return QStringLiteral("splitterstyle"); }

    float MinSize() const { return minSize_; }
    void SetMinSize(float size) { minSize_ = size; }
    // The control the splitter resizes, or nullptr.
    TControl* Target() const;
    // Moves the splitter by delta window units, as a drag would.
    void DragBy(float delta);

private:
    float minSize_ = 10;
};

}  // namespace fmx
