/*
 * Implements the colour combo box: a swatch widget that draws the held colour, and a pop-up
 * holding a TColorChooserView and a hex text field. The box owns the colour, and the view only
 * paints it and forwards clicks and keys to DropDown. Chooser picks and finished hex edits both go
 * through userPicked, which updates the swatch, its accessible value and the hex field. SetColor
 * pushes a colour set from code into the pop-up through showInDropDown. The pop-up widgets are
 * built on the first DropDown or DropDownChooser call and then kept.
 */
#include "ComboColorBox.h"

#include "Accessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace fmx {

namespace {

// Width of the strip on the right kept free of the swatch for the drop-down arrow.
constexpr int ArrowWidth = 14;

// A TAlphaColor as Qt draws it (Qt's QRgb is the same AARRGGBB layout).
QColor toQColor(TAlphaColor color)
{
    return QColor::fromRgba(color);
}

}  // namespace

// --- TComboColorBoxView ---

TComboColorBoxView::TComboColorBoxView(QWidget* parent, TComboColorBox* box) : QWidget(parent), box_(box)
{
    setFocusPolicy(Qt::StrongFocus);
    SetAccessibleRole(this, QAccessible::ComboBox);
    resize(sizeHint());
}

void TComboColorBoxView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // One pixel smaller than the widget so that drawRect's outline, which covers the right and
    // bottom edge pixels, stays inside the widget.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), palette().button());
    // Inset 3 pixels from the frame on three sides and by ArrowWidth on the right; on a very small
    // widget it can be empty, and then only the arrow and frame are drawn.
    const QRect swatch = frame.adjusted(3, 3, -ArrowWidth, -3);
    if (!swatch.isEmpty()) {
        painter.fillRect(swatch, Qt::white);
        constexpr int cell = 4;
        for (int y = swatch.top(); y <= swatch.bottom(); y += cell) {
            // A checkerboard of 4-pixel cells: odd rows start one cell to the right, and each row
            // steps two cells. For example, row 0 fills x = left, left+8, and so on, while row 1
            // fills left+4, left+12, and so on. The colour drawn over it lets partial alpha show
            // through.
            for (int x = swatch.left() + (((y - swatch.top()) / cell) % 2) * cell; x <= swatch.right(); x += 2 * cell)
                painter.fillRect(QRect(x, y, cell, cell).intersected(swatch), QColor(0xCC, 0xCC, 0xCC));
        }
        painter.fillRect(swatch, toQColor(box_->Color()));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(swatch);
    }
    // Centre of the arrow strip; the three points below form a down-pointing triangle 8 pixels
    // wide and 5 tall.
    const QPointF centre(frame.right() - ArrowWidth / 2.0 + 1, frame.center().y() + 0.5);
    const QPointF arrow[] = {centre + QPointF(-4, -2), centre + QPointF(4, -2), centre + QPointF(0, 3)};
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawPolygon(arrow, 3);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
    if (hasFocus())
        PaintFocusMark(painter, palette(), rect());
    // A translucent white wash over everything marks the disabled state.
    if (!isEnabled())
        painter.fillRect(rect(), QColor(255, 255, 255, 120));
}

void TComboColorBoxView::mousePressEvent(QMouseEvent* event)
{
    // Only the left button opens the chooser; errors from DropDown go to the default error
    // handling.
    if (event->button() == Qt::LeftButton)
        GuardedCall([this] { box_->DropDown(); });
}

void TComboColorBoxView::keyPressEvent(QKeyEvent* event)
{
    // Space, F4 and Alt+Down open the drop-down; any other key goes to QWidget's handling, so Tab
    // and focus keys keep working.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        GuardedCall([this] { box_->DropDown(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- TComboColorBox ---

TComboColorBox::TComboColorBox(TControl* parent) : TControl(parent, new TComboColorBoxView(parent->HostWidget(), this))
{
    // Not in the view's constructor: the box is not built yet while its view is.
    SetAccessibleValue(Widget(), colorHexText(color_));
}

TComboColorBox::~TComboColorBox() = default;

void TComboColorBox::SetColor(TAlphaColor color)
{
    if (color != color_) {
        color_ = color;
        showInDropDown();
        Widget()->update();
        SetAccessibleValue(Widget(), colorHexText(color_));
        Raise(OnChange, this);
    }
    Raise(OnChange, this);
}

// Does nothing for the colour already held, so a pick that lands on the same colour raises no
// OnChange. Only the hex field is refreshed here, not the chooser, which already shows the pick
// when the pick came from it.
void TComboColorBox::userPicked(TAlphaColor color)
{
    if (color == color_)
        return;
    color_ = color;
    Widget()->update();
    SetAccessibleValue(Widget(), colorHexText(color_));
    if (hexEdit_)
        hexEdit_->setText(colorHexText(color_));
    Raise(OnChange, this);
}

TColorChooserView* TComboColorBox::DropDownChooser()
{
    if (chooser_)
        return chooser_;
    // Qt::Popup makes a top-level frame that closes itself when the user clicks outside it; it is
    // parented to the box's widget so it is deleted with it.
    popup_ = new QFrame(Widget(), Qt::Popup);
    popup_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(5, 5, 5, 5);
    chooser_ = new TColorChooserView(popup_);
    chooser_->SetUseAlpha(true);
    chooser_->setMinimumSize(180, 150);
    layout->addWidget(chooser_);
    hexEdit_ = new QLineEdit(popup_);
    // Accepts at most 9 characters.
    hexEdit_->setMaxLength(9);
    layout->addWidget(hexEdit_);
    chooser_->OnPick = [this] { userPicked(chooser_->Color()); };
    // popup_ is the context object, so the connection ends when the pop-up is deleted. Text that
    // colorFromHexText cannot read leaves the colour unchanged.
    QObject::connect(hexEdit_, &QLineEdit::editingFinished, popup_, [this] {
        GuardedCall([this] {
            if (const auto color = colorFromHexText(hexEdit_->text()))
                userPicked(*color);
        });
    });
    showInDropDown();
    return chooser_;
}

void TComboColorBox::showInDropDown()
{
    // Before the first drop-down there is nothing to update; DropDownChooser calls this once it
    // has built the pop-up.
    if (!chooser_)
        return;
    chooser_->ShowColor(color_);
    // Blocks the hex field's signals while its text is replaced from code.
    const QSignalBlocker block(hexEdit_);
    hexEdit_->setText(colorHexText(color_));
}

void TComboColorBox::DropDown()
{
    // Builds the pop-up on first use. The following call syncs it with the current colour on every
    // later drop-down as well.
    DropDownChooser();
    showInDropDown();
    // Sizes the pop-up to its layout before its rectangle is computed, so the screen checks use
    // the real size.
    popup_->adjustSize();
    // Below the box, kept on its screen.
    QRect placed(Widget()->mapToGlobal(QPoint(0, Widget()->height())), popup_->size());
    if (const QScreen* screen = Widget()->screen()) {
        const QRect room = screen->availableGeometry();
        if (placed.right() > room.right())
            placed.moveRight(room.right());
        if (placed.bottom() > room.bottom())
            placed.moveBottom(Widget()->mapToGlobal(QPoint(0, 0)).y() - 1);
        // Checked after the right edge is clamped, so on a pop-up wider than the screen the left
        // edge wins.
        if (placed.left() < room.left())
            placed.moveLeft(room.left());
    }
    popup_->move(placed.topLeft());
    popup_->show();
}

void TComboColorBox::CloseDropDown()
{
    if (popup_)
        popup_->hide();
}

bool TComboColorBox::IsDroppedDown() const
{
    // False before the first DropDown, because popup_ is still null.
    return popup_ && popup_->isVisible();
}

}  // namespace fmx
