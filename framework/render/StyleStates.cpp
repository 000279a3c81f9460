/*
 * Decides which style triggers hold for a control's TDrawState and what values animations leave
 * their properties at when the control is drawn still. TriggerHolds splits a trigger at ';' and
 * checks each "Name=value" against stateNamed. endValue picks StopValue when an animation's
 * Trigger holds and StartValue when its TriggerInverse holds. forEachRunningAnimation walks an
 * object's Animation children in order and feeds both AnimatedBitmap, which keeps the last bitmap
 * end, and TStateLook, which writes each non-bitmap end into a lazily made copy of the object's
 * properties.
 */
#include "StyleStates.h"

#include "StyleValues.h"

#include "framework/style/ClassRegistry.h"

namespace fmx {

namespace {

// A state a trigger names; unknown ones (IsOpen, IsDragOver) are false while
// the window is still.
bool stateNamed(QStringView name, const TDrawState& state)
{
    // IsActive reads the same flag as IsSelected. Names match without regard to case, so
    // "ismouseover" finds state.hot.
    const std::pair<const char16_t*, bool> kStates[] = {
        {u"IsMouseOver", state.hot}, {u"IsPressed", state.pressed},   {u"IsFocused", state.focused},
        {u"IsChecked", state.checked}, {u"IsSelected", state.selected}, {u"IsActive", state.selected},
        {u"IsEnabled", state.enabled},
    };
    for (const auto& [text, value] : kStates) {
        if (name.compare(QStringView(text), Qt::CaseInsensitive) == 0)
            return value;
    }
    return false;
}

// The value the animation leaves its property at, or none while it does not run.
const Value* endValue(const StyleObject& animation, const TDrawState& state)
{
    // Trigger is checked first, so StopValue wins when both triggers hold. An animation with
    // neither trigger yields nullptr, because an empty trigger never holds.
    if (TriggerHolds(StyleIdent(animation, QStringLiteral("Trigger")), state))
        return animation.property(QStringLiteral("StopValue"));
    if (TriggerHolds(StyleIdent(animation, QStringLiteral("TriggerInverse")), state))
        return animation.property(QStringLiteral("StartValue"));
    return nullptr;
}

// Whether an animation's end is a bitmap.
bool isBitmapValue(const Value& value)
{
    // Any collection counts as a bitmap end, whatever its items hold.
    if (value.is<CollectionValue>())
        return true;
    const auto* bitmap = value.as<SubObject>();
    // A sub-object counts only when its PNG property is binary data; one without PNG, or with PNG
    // as text, is not a bitmap.
    const Value* png = bitmap ? findProperty(bitmap->properties, QStringLiteral("PNG")) : nullptr;
    return png && png->is<BinaryValue>();
}

// Calls use(property, value) for each animation child of object that runs in
// state, in child order.
template <typename Use>
void forEachRunningAnimation(const StyleObject& object, const TDrawState& state, Use use)
{
    for (const auto& child : object.children()) {
        if (StyleClassOf(*child) != TStyleClass::Animation)
            continue;
        const QString property = StyleIdent(*child, QStringLiteral("PropertyName"));
        // Animations without a PropertyName are skipped before their triggers are evaluated.
        if (const Value* value = property.isEmpty() ? nullptr : endValue(*child, state))
            use(property, *value);
    }
}

}  // namespace

bool TriggerHolds(const QString& trigger, const TDrawState& state)
{
    // A trigger of only whitespace counts as empty and fails, just like "".
    if (trigger.trimmed().isEmpty())
        return false;
    for (const QStringView condition : QStringView(trigger).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = condition.indexOf(u'=');
        // A condition without '=' makes the whole trigger fail.
        if (equals < 0)
            return false;
        // Only "true" (trimmed, any case) asks for the state to be set. Any other value asks for
        // it to be clear, so "IsPressed=yes" holds only when the control is not pressed.
        const bool wanted = condition.mid(equals + 1).trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
        // Example: with hot=true and pressed=false, "IsMouseOver=true;IsPressed=false" passes both
        // checks and holds. "IsMouseOver=false" alone would fail at its first condition.
        if (stateNamed(condition.left(equals).trimmed(), state) != wanted)
            return false;
    }
    return true;
}

bool EffectShown(const StyleObject& effect, const TDrawState& state)
{
    const QString trigger = StyleIdent(effect, QStringLiteral("Trigger"));
    // A non-blank trigger decides on its own. Enabled is read only when there is no trigger, and
    // it defaults to true when absent.
    if (!trigger.trimmed().isEmpty())
        return TriggerHolds(trigger, state);
    return StyleFlag(effect, QStringLiteral("Enabled"), true);
}

const Value* AnimatedBitmap(const StyleObject& object, const TDrawState& state)
{
    const Value* shown = nullptr;
    // Each later bitmap end replaces the one before it, so with two running bitmap animations the
    // second child's end is returned.
    forEachRunningAnimation(object, state, [&](const QString&, const Value& value) {
        if (isBitmapValue(value))
            shown = &value;
    });
    return shown;
}

TStateLook::TStateLook(const StyleObject& object, const TDrawState& state) : object_(&object)
{
    forEachRunningAnimation(object, state, [&](const QString& property, const Value& value) {
        if (isBitmapValue(value))
            return;
        // The copy is made on the first non-bitmap end only, so an object with no running value
        // animation costs nothing and operator* returns the object itself. Only the class name and
        // properties are set on the copy.
        if (!copy_) {
            copy_ = std::make_unique<StyleObject>(object.className);
            copy_->properties = object.properties;
        }
        // Writing at the registry's storage path puts an aliased property where the class keeps
        // it. Two animations of the same property leave the later child's value.
        copy_->setProperty(ClassRegistry::instance().storagePath(*copy_, property), value);
    });
}

}  // namespace fmx
