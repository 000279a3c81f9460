#pragma once

#include "Controls.h"

#include <QIcon>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;

namespace fmx {

class TStringList;

enum class TTextAlign { Leading, Center, Trailing };

class TLabel : public TControl {
public:
    explicit TLabel(TControl* parent);
    QString DefaultStyleLookup() const override { return QStringLiteral("labelstyle"); }

    QString Text() const { return text_; }
    void SetText(const QString& text);
    TTextAlign TextAlign() const { return align_; }
    void SetTextAlign(TTextAlign align);

private:
    QLabel* label() const;
    QString text_;
    TTextAlign align_ = TTextAlign::Leading;
};

class TButton : public TControl {
public:
    explicit TButton(TControl* parent);
    QString DefaultStyleLookup() const override { return QStringLiteral("buttonstyle"); }

    // The caption as shown; SetText takes it with "&" before the letter of
    // its Alt+letter key ("&Open Style"), "&&" for an "&".
    QString Text() const { return text_; }
    void SetText(const QString& text);

private:
    QString text_;
};

// A flat button showing a picture.
class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TControl* parent);

    void SetIcon(const QIcon& icon);
    void SetStyleLookup(const QString& lookup) override;
    QString DefaultStyleLookup() const override { return QStringLiteral("speedbuttonstyle"); }
};

class TCheckBox : public TControl {
public:
    explicit TCheckBox(TControl* parent);
    QString DefaultStyleLookup() const override { return QStringLiteral("checkboxstyle"); }

    // As TButton's: "&" marks the Alt+letter key.
    QString Text() const { return text_; }
    void SetText(const QString& text);
    bool IsChecked() const { return checked_; }
    // Raises OnChange when the state changes.
    void SetIsChecked(bool checked);

    TNotifyEvent OnChange;
    // A user's click: toggles the state.
    void Click() override;

private:
    QString text_;
    bool checked_ = false;
};

// Buttons with the same GroupName under one window form a group in which
// checking one unchecks the others.
class TRadioButton : public TControl {
public:
    explicit TRadioButton(TControl* parent);
    QString DefaultStyleLookup() const override { return QStringLiteral("radiobuttonstyle"); }

    // As TButton's: "&" marks the Alt+letter key.
    QString Text() const { return text_; }
    void SetText(const QString& text);
    QString GroupName() const { return groupName_; }
    void SetGroupName(const QString& name) { groupName_ = name; }
    bool IsChecked() const { return checked_; }
    // Checking unchecks the other buttons of the group first; each button
    // whose state changed raises OnChange, the one turned off first.
    void SetIsChecked(bool checked);

    TNotifyEvent OnChange;
    // A user's click: checks the button.
    void Click() override;

private:
    void store(bool checked);
    QString text_;
    QString groupName_;
    bool checked_ = false;
};

class TEdit : public TControl {
public:
    explicit TEdit(TControl* parent);
    QString DefaultStyleLookup() const override { return QStringLiteral("editstyle"); }

    QString Text() const { return text_; }
    // Cut to MaxLength; raises OnChangeTracking, then OnChange, when the text changes.
    void SetText(const QString& text);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    QString TextPrompt() const { return prompt_; }
    void SetTextPrompt(const QString& prompt);
    // A read-only edit takes the caret but never asks for the on-screen keyboard.
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);

    // A text not taken as it reads is marked by a red outline; the window
    // says in the hint what it stands for.
    bool Marked() const { return marked_; }
    void SetMarked(bool marked);

    // Every change of the text, typed or set.
    TNotifyEvent OnChangeTracking;
    // A change set from code, or typed and then confirmed (Enter, focus leaving).
    TNotifyEvent OnChange;

private:
    QLineEdit* edit() const;
    void typed(const QString& text);
    void confirmed();
    QString text_;
    QString prompt_;
    int maxLength_ = 0;  // 0: no limit
    bool unconfirmed_ = false;
    QWidget* mark_ = nullptr;  // made when first needed; a child of the edit
    bool marked_ = false;
};

class TMemo : public TControl {
public:
    explicit TMemo(TControl* parent);
    ~TMemo() override;
    QString DefaultStyleLookup() const override { return QStringLiteral("memostyle"); }

    TStringList& Lines() { return *lines_; }
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);

private:
    std::unique_ptr<TStringList> lines_;
};

enum class TOrientation { Horizontal, Vertical };

// A slider whose value is a float clamped to Min..Max.
class TTrackBar : public TControl {
public:
    explicit TTrackBar(TControl* parent);
    QString DefaultStyleLookup() const override { return QStringLiteral("trackbarstyle"); }

    float Min() const { return min_; }
    float Max() const { return max_; }
    float Value() const { return value_; }
    void SetMin(float min);
    void SetMax(float max);
    // Clamps to Min..Max; raises OnChange when the stored value changes.
    void SetValue(float value);
    // Snaps user input to multiples of it; 0 lets any value through.
    float Frequency() const { return frequency_; }
    void SetFrequency(float frequency) { frequency_ = frequency; }
    TOrientation Orientation() const { return orientation_; }
    void SetOrientation(TOrientation orientation);
    // What Page Up and Page Down add and take away, in value units; 0 leaves
    // the slider's own step.
    float PageStep() const { return pageStep_; }
    void SetPageStep(float step) { pageStep_ = step; }
    // Where the thumb lies in the control's own coordinates, as its look draws it.
    QRectF ThumbRect() const;

    // Raised while the thumb is dragged, too.
    TNotifyEvent OnChange;

    // The slider's own resolution: positions per track.
    static constexpr int kSteps = 100000;

private:
    friend class TTrackBarSlider;
    QSlider* slider() const;
    void showValue();
    void userMoved(int position);
    // True when the key was a page key taken by PageStep.
    bool userPaged(int key);
    float min_ = 0;
    float max_ = 10;
    float value_ = 0;
    float frequency_ = 0;
    float pageStep_ = 0;
    TOrientation orientation_ = TOrientation::Horizontal;
};

}  // namespace fmx
