/*
 * Wraps Qt widgets as framework controls: each constructor builds its widget on the parent's host
 * widget and hands it to TControl. User signals from the widget come back through UserInput into
 * the control's own setters or Click. Setters that push a state into the widget block its signals
 * first, so a value set from code does not come back as user input and raise events twice. Each
 * control keeps its own copy of the text, state or value and raises OnChange from that copy. A
 * radio group is found by searching the whole control tree from Root for a matching GroupName.
 */
#include "StdCtrls.h"

#include "Accessible.h"
#include "CaretKeyboard.h"

#include "framework/core/Classes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace fmx {

namespace {

// The red outline over an edit whose text is not taken as it reads; drawn
// above whatever look the edit has, and letting the mouse through to it.
class TEditMark : public QWidget {
public:
    // The mark is a child laid over the whole edit, and its filter on the edit keeps it the edit's
    // size.
    explicit TEditMark(QWidget* edit) : QWidget(edit)
    {
        setObjectName(QStringLiteral("EditMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(edit->rect());
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning false lets the edit handle its own resize as usual; the mark only follows it.
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0xD0, 0x1C, 0x1C), 2));
        // Inset by one pixel so the 2-pixel pen stays inside the mark's bounds.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
};

// Brings a click or double click on a plain widget to its control.
class TClickableLabel : public QLabel {
public:
    TClickableLabel(QWidget* host, TControl* owner) : QLabel(host), owner_(owner) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Only a left release inside the label counts, so pressing and dragging off the label
        // cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            GuardedCall([this] { owner_->Click(); });
    }
    void mouseDoubleClickEvent(QMouseEvent*) override
    {
        GuardedCall([this] { Raise(owner_->OnDblClick, owner_); });
    }
    // A label that takes the focus is a link: Enter or Space clicks it.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            GuardedCall([this] { owner_->Click(); });
        else
            QLabel::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        if (hasFocus()) {
            QPainter painter(this);
            PaintFocusMark(painter, palette(), rect());
        }
    }

private:
    TControl* owner_;
};

// The caption as shown: "&" marks the letter of the Alt+letter key, "&&" stands for "&".
QString withoutMnemonic(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An "&" skips to the next character and keeps it, so "&&Save" shows "&Save" and "&Open"
        // shows "Open"; a lone "&" at the end is dropped.
        if (text[i] == u'&' && ++i == text.size())
            break;
        shown += text[i];
    }
    return shown;
}

}  // namespace

// The label widget gets this control as owner, so its clicks, double clicks and keys reach Click
// and OnDblClick.
TLabel::TLabel(TControl* parent) : TControl(parent, new TClickableLabel(parent->HostWidget(), this))
{
    // A label lets the mouse through unless told to take clicks.
    SetHitTest(false);
    label()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QLabel* TLabel::label() const
{
    return static_cast<QLabel*>(Widget());
}

void TLabel::SetText(const QString& text)
{
    text_ = text;
    label()->setText(text);
}

void TLabel::SetTextAlign(TTextAlign align)
{
    align_ = align;
    // Trailing maps to right and Leading to left alignment; the text stays centred vertically
    // either way.
    const Qt::Alignment horizontal = align == TTextAlign::Center     ? Qt::AlignHCenter
                                     : align == TTextAlign::Trailing ? Qt::AlignRight
                                                                     : Qt::AlignLeft;
    label()->setAlignment(horizontal | Qt::AlignVCenter);
}

TButton::TButton(TControl* parent) : TControl(parent, new QPushButton(parent->HostWidget()))
{
    QObject::connect(static_cast<QPushButton*>(Widget()), &QPushButton::clicked, [this] { UserInput([this] { Click(); }); });
}

void TButton::SetText(const QString& text)
{
    // Text keeps the caption as shown, while the widget gets the raw text with its "&" so it can
    // mark the Alt+letter key.
    text_ = withoutMnemonic(text);
    static_cast<QPushButton*>(Widget())->setText(text);
}

TSpeedButton::TSpeedButton(TControl* parent) : TControl(parent, new QToolButton(parent->HostWidget()))
{
    auto* button = static_cast<QToolButton*>(Widget());
    button->setAutoRaise(true);
    QObject::connect(button, &QToolButton::clicked, [this] { UserInput([this] { Click(); }); });
}

void TSpeedButton::SetIcon(const QIcon& icon)
{
    auto* button = static_cast<QToolButton*>(Widget());
    button->setIcon(icon);
    // Sized from the button as it is now, less 3 pixels on each side: a 30 by 30 button gets a 24
    // by 24 icon.
    button->setIconSize(QSize(qRound(Width()) - 6, qRound(Height()) - 6));
}

void TSpeedButton::SetStyleLookup(const QString& lookup)
{
    TControl::SetStyleLookup(lookup);
    // "buttonstyle" makes it look like a plain button.
    static_cast<QToolButton*>(Widget())->setAutoRaise(lookup != QLatin1String("buttonstyle"));
}

TCheckBox::TCheckBox(TControl* parent) : TControl(parent, new QCheckBox(parent->HostWidget()))
{
    QObject::connect(static_cast<QCheckBox*>(Widget()), &QCheckBox::toggled,
                     [this](bool checked) { UserInput([this, checked] { SetIsChecked(checked); }); });
}

void TCheckBox::SetText(const QString& text)
{
    text_ = withoutMnemonic(text);
    static_cast<QCheckBox*>(Widget())->setText(text);
}

void TCheckBox::SetIsChecked(bool checked)
{
    if (checked_ == checked)
        return;
    checked_ = checked;
    {
        // Blocked so setChecked does not emit toggled and re-enter SetIsChecked through UserInput.
        const QSignalBlocker blocker(Widget());
        static_cast<QCheckBox*>(Widget())->setChecked(checked);
    }
    Raise(OnChange, this);
}

void TCheckBox::Click()
{
    // OnChange from the toggle comes before OnClick.
    SetIsChecked(!checked_);
    Raise(OnClick, this);
}

TRadioButton::TRadioButton(TControl* parent) : TControl(parent, new QRadioButton(parent->HostWidget()))
{
    auto* button = static_cast<QRadioButton*>(Widget());
    // The group is kept here: a group of its own that is not exclusive keeps
    // Qt's exclusivity out of the way, while auto-exclusive is what makes Qt
    // announce it as a radio button.
    button->setAutoExclusive(true);
    auto* ownGroup = new QButtonGroup(button);
    ownGroup->setExclusive(false);
    ownGroup->addButton(button);
    QObject::connect(button, &QRadioButton::clicked, [this](bool) { UserInput([this] { Click(); }); });
}

void TRadioButton::SetText(const QString& text)
{
    text_ = withoutMnemonic(text);
    static_cast<QRadioButton*>(Widget())->setText(text);
}

void TRadioButton::store(bool checked)
{
    checked_ = checked;
    const QSignalBlocker blocker(Widget());
    // Sets the state and the widget with signals blocked and raises nothing; callers decide which
    // events follow.
    static_cast<QRadioButton*>(Widget())->setChecked(checked);
}

namespace {

void collectGroup(TControl* control, const QString& group, std::vector<TRadioButton*>& out)
{
    // Depth-first over the tree, counting the starting control itself when it matches.
    if (auto* radio = dynamic_cast<TRadioButton*>(control); radio && radio->GroupName() == group)
        out.push_back(radio);
    for (const auto& child : control->Controls())
        collectGroup(child.get(), group, out);
}

}  // namespace

void TRadioButton::SetIsChecked(bool checked)
{
    if (checked_ == checked)
        return;
    std::vector<TRadioButton*> turnedOff;
    // An empty group name forms no group, so checking such a button turns no other off.
    if (checked && !groupName_.isEmpty()) {
        std::vector<TRadioButton*> group;
        // Searching from Root finds members of the group anywhere in the tree, not only among
        // siblings.
        collectGroup(Root(), groupName_, group);
        for (TRadioButton* other : group) {
            if (other != this && other->checked_) {
                other->store(false);
                turnedOff.push_back(other);
            }
        }
    }
    store(checked);
    // Every state is final before the first handler runs.
    for (TRadioButton* other : turnedOff)
        Raise(other->OnChange, other);
    Raise(OnChange, this);
}

void TRadioButton::Click()
{
    // Clicking a checked button leaves it checked.
    if (!checked_)
        SetIsChecked(true);
    else
        store(true);
    Raise(OnClick, this);
}

TEdit::TEdit(TControl* parent) : TControl(parent, new QLineEdit(parent->HostWidget()))
{
    // textEdited comes only from user edits, not from setText; typed text is confirmed when
    // editingFinished arrives on Enter or on losing focus.
    QObject::connect(edit(), &QLineEdit::textEdited,
                     [this](const QString& text) { UserInput([this, text] { typed(text); }); });
    QObject::connect(edit(), &QLineEdit::editingFinished, [this] { UserInput([this] { confirmed(); }); });
    new TCaretKeyboard(this);
}

QLineEdit* TEdit::edit() const
{
    return static_cast<QLineEdit*>(Widget());
}

void TEdit::SetText(const QString& text)
{
    // A MaxLength of 0 keeps the whole text. With 5, "abcdefg" is stored as "abcde", and a text
    // that cuts to the stored one raises nothing.
    const QString cut = maxLength_ > 0 ? text.left(maxLength_) : text;
    if (cut == text_)
        return;
    text_ = cut;
    {
        const QSignalBlocker blocker(Widget());
        edit()->setText(cut);
    }
    // Cleared so a later editingFinished does not raise a second OnChange for text set from code.
    unconfirmed_ = false;
    Raise(OnChangeTracking, this);
    Raise(OnChange, this);
}

void TEdit::typed(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    // Each keystroke raises only OnChangeTracking; OnChange waits for confirmed.
    unconfirmed_ = true;
    Raise(OnChangeTracking, this);
}

void TEdit::confirmed()
{
    // Leaving the field without having typed raises nothing.
    if (!unconfirmed_)
        return;
    unconfirmed_ = false;
    Raise(OnChange, this);
}

void TEdit::SetMarked(bool marked)
{
    // The mark is made only the first time it is shown, and its geometry is refreshed on every
    // call.
    if (marked && mark_ == nullptr)
        mark_ = new TEditMark(edit());
    marked_ = marked;
    if (mark_) {
        mark_->setGeometry(edit()->rect());
        mark_->setVisible(marked);
    }
}

void TEdit::SetMaxLength(int length)
{
    // Negative lengths count as 0, no limit, which gives the widget 32767.
    maxLength_ = std::max(0, length);
    const QSignalBlocker blocker(Widget());
    edit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
    // The widget may already have cut its own text; SetText then cuts the stored text to match and
    // raises both events.
    if (maxLength_ > 0 && text_.size() > maxLength_)
        SetText(text_);
}

void TEdit::SetTextPrompt(const QString& prompt)
{
    prompt_ = prompt;
    edit()->setPlaceholderText(prompt);
}

bool TEdit::ReadOnly() const
{
    return edit()->isReadOnly();
}

void TEdit::SetReadOnly(bool readOnly)
{
    edit()->setReadOnly(readOnly);
}

TMemo::TMemo(TControl* parent)
    : TControl(parent, new QPlainTextEdit(parent->HostWidget())), lines_(std::make_unique<TStringList>())
{
    lines_->OnChange = [this] {
        auto* memo = static_cast<QPlainTextEdit*>(Widget());
        const QSignalBlocker blocker(memo);
        // Any change to the list rewrites the whole widget text, lines joined with '\n', with the
        // widget's signals blocked.
        memo->setPlainText(lines_->ToStringList().join(QLatin1Char('\n')));
    };
    new TCaretKeyboard(this);
}

bool TMemo::ReadOnly() const
{
    return static_cast<QPlainTextEdit*>(Widget())->isReadOnly();
}

void TMemo::SetReadOnly(bool readOnly)
{
    static_cast<QPlainTextEdit*>(Widget())->setReadOnly(readOnly);
}

TMemo::~TMemo()
{
    // The handler captures this, and the list can still be reached through the reference Lines
    // returns; clearing it keeps the list from calling into this control.
    lines_->OnChange = nullptr;
}

// Page keys go to the track bar first, so a page is a step in value units.
class TTrackBarSlider : public QSlider {
public:
    TTrackBarSlider(QWidget* host, TTrackBar* owner) : QSlider(Qt::Horizontal, host), owner_(owner) {}

    QRect thumbRect() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        bool taken = false;
        // The track bar sees the key first; only keys it leaves go to the slider's own handling.
        GuardedCall([&] { taken = owner_->userPaged(event->key()); });
        if (!taken)
            QSlider::keyPressEvent(event);
    }

private:
    TTrackBar* owner_;
};

TTrackBar::TTrackBar(TControl* parent) : TControl(parent, new TTrackBarSlider(parent->HostWidget(), this))
{
    // The slider works in integer positions 0..kSteps; showValue maps the float value onto them
    // and userMoved maps back.
    slider()->setRange(0, kSteps);
    slider()->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(slider(), &QSlider::valueChanged,
                     [this](int position) { UserInput([this, position] { userMoved(position); }); });
    showValue();
}

QSlider* TTrackBar::slider() const
{
    return static_cast<QSlider*>(Widget());
}

QRectF TTrackBar::ThumbRect() const
{
    return static_cast<const TTrackBarSlider*>(Widget())->thumbRect();
}

void TTrackBar::showValue()
{
    const float span = max_ - min_;
    // Linear mapping: with Min 0, Max 10 and Value 2.5 the slider sits at 25000; an empty range
    // puts it at 0.
    const int position = span > 0 ? int(std::lround(double(value_ - min_) / double(span) * kSteps)) : 0;
    // Blocked so moving the slider from code does not come back as userMoved.
    const QSignalBlocker blocker(Widget());
    slider()->setValue(position);
}

void TTrackBar::userMoved(int position)
{
    // Reverses showValue, then snaps to Frequency counted from Min: position 25000 on 0..10 gives
    // 2.5, and a Frequency of 2 rounds it to 2.
    float value = min_ + float(double(position) / kSteps * double(max_ - min_));
    if (frequency_ > 0)
        value = min_ + std::round((value - min_) / frequency_) * frequency_;
    SetValue(value);
}

bool TTrackBar::userPaged(int key)
{
    // With no PageStep, or for any other key, false leaves the key to the slider.
    if (pageStep_ <= 0 || (key != Qt::Key_PageUp && key != Qt::Key_PageDown))
        return false;
    // SetValue clamps, so paging past either end stops there.
    SetValue(key == Qt::Key_PageUp ? value_ + pageStep_ : value_ - pageStep_);
    return true;
}

void TTrackBar::SetMin(float min)
{
    min_ = min;
    // Max is pulled up to keep Min <= Max. The value is then clamped, which may raise OnChange
    // before the thumb is redrawn.
    if (max_ < min_)
        max_ = min_;
    if (value_ < min_)
        SetValue(min_);
    // Redrawn even when the value stays, since the range and so the thumb's position changed.
    showValue();
}

void TTrackBar::SetMax(float max)
{
    max_ = max;
    if (min_ > max_)
        min_ = max_;
    if (value_ > max_)
        SetValue(max_);
    showValue();
}

void TTrackBar::SetValue(float value)
{
    // NaN is ignored and leaves the value as it was.
    if (std::isnan(value))
        return;
    const float clamped = std::clamp(value, min_, max_);
    // Nothing is raised when clamping gives the stored value, e.g. 12 on 0..10 when the value is
    // already 10.
    if (clamped == value_)
        return;
    value_ = clamped;
    showValue();
    Raise(OnChange, this);
}

void TTrackBar::SetOrientation(TOrientation orientation)
{
    orientation_ = orientation;
    slider()->setOrientation(orientation == TOrientation::Horizontal ? Qt::Horizontal : Qt::Vertical);
}

}  // namespace fmx
