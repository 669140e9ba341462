/*
 * Flips an on/off state and keeps a check graphic and an optional group in step with it. Clicks
 * and setters go through Set, which lets the group object before the graphic and listeners learn
 * the result.
 */
#include "engine/ui/Toggle.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace eng {

ENG_REGISTER_COMPONENT(Toggle);

void Toggle::SetIsOn(bool value)
{
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value)
{
    Set(value, false);
}

void Toggle::Set(bool value, bool notify)
{
    if (isOn == value) {
        return;
    }
    // Stored before the group is asked, because AnyTogglesOn counts this toggle too.
    isOn = value;
    ToggleGroup* g = group.Get();
    if (g && g->IsActiveAndEnabled() && GetObject().ActiveInHierarchy()) {
        // Turning off the last toggle that is on, where that is not allowed, sets isOn back to
        // true; isOn then differs from value and no event is raised below.
        if (isOn || (!g->AnyTogglesOn() && !g->AllowSwitchOff())) {
            isOn = true;
            g->NotifyToggleOn(*this, notify);
        }
    }
    ShowGraphic();
    if (notify && isOn == value) {
        onValueChanged.Invoke(isOn);
    }
}

void Toggle::SetGroup(ToggleGroup* newGroup)
{
    if (ToggleGroup* old = group.Get()) {
        old->UnregisterToggle(*this);
    }
    group = Ref<ToggleGroup>(newGroup);
    if (newGroup) {
        newGroup->RegisterToggle(*this);
        if (isOn && newGroup->IsActiveAndEnabled() && GetObject().ActiveInHierarchy()) {
            newGroup->NotifyToggleOn(*this);
        }
    }
}

void Toggle::SetCheckGraphic(Graphic* value)
{
    graphic = Ref<Graphic>(value);
    ShowGraphic();
}

void Toggle::ShowGraphic()
{
    if (Graphic* g = graphic.Get()) {
        g->SetEnabled(isOn);
    }
}

bool Toggle::Press()
{
    if (!IsUsable()) {
        return false;
    }
    SetIsOn(!isOn);
    return true;
}

void Toggle::OnPointerClick(const PointerEventData&)
{
    Press();
}

void Toggle::OnCreate()
{
    // ReadProperties fills the reference without registering, so that happens here; registering
    // twice adds no second entry.
    if (ToggleGroup* g = group.Get()) {
        g->RegisterToggle(*this);
    }
    ShowGraphic();
}

void Toggle::OnDestroyed()
{
    if (ToggleGroup* g = group.Get()) {
        g->UnregisterToggle(*this);
    }
}

void Toggle::ReadProperties(Properties& properties)
{
    Selectable::ReadProperties(properties);
    properties.Read("isOn", isOn);
    properties.Reference("group", group);
    properties.Reference("graphic", graphic);
}

} // namespace eng
