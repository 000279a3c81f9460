#pragma once

// The on-screen keyboard as the framework sees it: the service text controls
// ask, its states, and the message that announces the keyboard's state.

#include "PlatformServices.h"
#include "framework/core/Messaging.h"

#include <QtGlobal>

#include <initializer_list>
#include <optional>

namespace fmx {

// A native window; 0 is no window.
using TWindowHandle = quintptr;

// A screen rectangle by its edges.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

enum class TVirtualKeyboardState : unsigned { AutoShow = 1, Visible = 2, Error = 4, Transient = 8 };

class TVirtualKeyboardStates {
public:
    TVirtualKeyboardStates() = default;
    TVirtualKeyboardStates(std::initializer_list<TVirtualKeyboardState> states)
    {
        for (const TVirtualKeyboardState state : states)
            Include(state);
    }
    bool Contains(TVirtualKeyboardState state) const { return (bits_ & unsigned(state)) != 0; }
    void Include(TVirtualKeyboardState state) { bits_ |= unsigned(state); }
    void Exclude(TVirtualKeyboardState state) { bits_ &= ~unsigned(state); }
    unsigned Bits() const { return bits_; }
    friend bool operator==(const TVirtualKeyboardStates&, const TVirtualKeyboardStates&) = default;

private:
    unsigned bits_ = 0;
};

enum class TVKAutoShowMode { DefinedBySystem, Never, Always };

// Whether text controls bring the on-screen keyboard up by themselves.
extern TVKAutoShowMode VKAutoShowMode;

// Announces that the on-screen keyboard was shown or hidden, and where it is.
class TVKStateChangeMessage : public TMessageBase {
public:
    TVKStateChangeMessage(bool AKeyboardShown, const TRect& Bounds) : shown_(AKeyboardShown), bounds_(Bounds) {}
    bool KeyboardVisible() const { return shown_; }
    TRect KeyboardBounds() const { return bounds_; }

private:
    bool shown_;
    TRect bounds_;
};

// An object of the framework's trees, as far as the keyboard service needs it.
class TFmxObject {
public:
    virtual ~TFmxObject() = default;
    virtual TFmxObject* ParentObject() const = 0;
    // The native window when this object is a form.
    virtual std::optional<TWindowHandle> FormHandle() const { return std::nullopt; }
    // The object at the top of this one's tree.
    TFmxObject* RootObject();
};

class IFMXVirtualKeyboardService : public virtual IInterface {
public:
    static inline const QUuid IID{QStringLiteral("{BB6F6668-C582-42E4-A766-863C1B9139D2}")};
    virtual bool ShowVirtualKeyboard(TFmxObject* AControl) = 0;
    virtual bool HideVirtualKeyboard() = 0;
    virtual void SetTransientState(bool Value) = 0;
    virtual TVirtualKeyboardStates GetVirtualKeyboardState() = 0;
};

}  // namespace fmx
