#pragma once

// A colour swatch that drops down a colour chooser with alpha.

#include "framework/controls/ColorPanel.h"

#include <QFrame>
#include <QLineEdit>
#include <QWidget>

namespace fmx {

class TComboColorBox;

// The swatch the box shows: the colour over a checkerboard and a drop-down arrow.
class TComboColorBoxView : public QWidget {
public:
    TComboColorBoxView(QWidget* parent, TComboColorBox* box);

    QSize sizeHint() const override { return {61, 25}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TComboColorBox* box_;
};

class TComboColorBox : public TControl {
public:
    explicit TComboColorBox(TControl* parent);
    QString DefaultStyleLookup() const override { return QStringLiteral("colorcomboboxstyle"); }
    ~TComboColorBox() override;

    TAlphaColor Color() const { return color_; }
    // Always raises OnChange; a colour that differs from the one held raises
    // it twice, once for the chooser taking it and once for the box.
    void SetColor(TAlphaColor color);

    // The chooser that drops down; created on first use.
    TColorChooserView* DropDownChooser();
    void DropDown();
    void CloseDropDown();
    bool IsDroppedDown() const;

    TNotifyEvent OnChange;

private:
    friend class TComboColorBoxView;
    // A colour the user picked in the drop-down: raises OnChange once, if it differs.
    void userPicked(TAlphaColor color);
    void showInDropDown();

    TAlphaColor color_ = TAlphaColors::White;
    QFrame* popup_ = nullptr;
    TColorChooserView* chooser_ = nullptr;
    QLineEdit* hexEdit_ = nullptr;
};

}  // namespace fmx
