#pragma once

// A control's state as its style shows it: styles change colours, opacity,
// margins and bitmaps by animations that run to a value when a trigger holds
// ("IsMouseOver=true;IsPressed=false"), and enable effects by triggers. Drawn
// still, each animated property takes the value its animation ends at.

#include "framework/style/StyleTree.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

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

// What a control is doing, as its style objects' links, triggers and text
// colours see it.
struct TDrawState {
    bool hot = false;
    bool pressed = false;
    bool focused = false;
    bool checked = false;
    bool selected = false;
    bool enabled = true;
    // The control's text for its text parts; none when Qt draws the text.
    std::optional<QString> text;
    // The text marks its Alt+letter key with "&" (a button's caption).
    bool mnemonic = false;
    // Parts by style name, at any depth.
    std::vector<TPartPlace> placed;
};

// Whether every condition of a trigger ("IsChecked=true;IsMouseOver=false")
// holds in state; an empty trigger never holds.
bool TriggerHolds(const QString& trigger, const TDrawState& state);

// Whether an effect shows: its trigger holds, or without one it is enabled.
bool EffectShown(const StyleObject& effect, const TDrawState& state);

// The bitmap object's bitmap animations leave it showing in state (the last
// one running wins, as the framework applies them in child order), or
// nullptr when none runs. Bitmap animations keep their ends as a
// multi-resolution collection of PNG items, or as one bitmap's PNG.
// TStateLook leaves these out: image parts draw them.
const Value* AnimatedBitmap(const StyleObject& object, const TDrawState& state);

// An object as the state shows it: a copy of its properties with its
// animations' end values, or the object itself when no animation runs.
class TStateLook {
public:
    TStateLook(const StyleObject& object, const TDrawState& state);
    const StyleObject& operator*() const { return copy_ ? *copy_ : *object_; }
    const StyleObject* operator->() const { return &**this; }

private:
    const StyleObject* object_;
    std::unique_ptr<StyleObject> copy_;
};

}  // namespace fmx
