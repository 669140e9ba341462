/*
 * Keeps a list of references to toggles and enforces that turning one on turns the others off.
 * Toggle::Set calls NotifyToggleOn, which writes the other toggles' state directly as a friend and
 * does not go back through Set. EnsureValidState repairs the group when it shows.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace eng {

ENG_REGISTER_COMPONENT(ToggleGroup);

void ToggleGroup::RegisterToggle(Toggle& toggle)
{
    // References whose toggle is gone are swept out whenever the list is edited; the readers skip
    // them.
    std::erase_if(toggles, [](const Ref<Toggle>& t) { return !t; });
    if (std::none_of(toggles.begin(), toggles.end(), [&toggle](const Ref<Toggle>& t) { return t.Get() == &toggle; })) {
        toggles.emplace_back(&toggle);
    }
}

void ToggleGroup::UnregisterToggle(Toggle& toggle)
{
    std::erase_if(toggles, [&toggle](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

std::vector<Toggle*> ToggleGroup::Toggles() const
{
    std::vector<Toggle*> out;
    for (const auto& t : toggles) {
        if (Toggle* p = t.Get()) {
            out.push_back(p);
        }
    }
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify)
{
    // Listeners may change the group while it is walked; walk a copy.
    for (Toggle* t : Toggles()) {
        // The state is read at this step, since a listener called earlier in the walk may have
        // changed it.
        if (t != &toggle && t->IsOn()) {
            t->isOn = false;
            t->ShowGraphic();
            if (notify) {
                t->onValueChanged.Invoke(false);
            }
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const
{
    for (const auto& t : toggles) {
        if (t && t->IsOn()) {
            return true;
        }
    }
    return false;
}

// Active here means switched on; whether the toggle's object is shown is not considered.
std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles()) {
        if (t->IsOn()) {
            out.push_back(t);
        }
    }
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify)
{
    for (Toggle* t : Toggles()) {
        if (t->IsOn()) {
            // Toggle::Set would switch the last one back on when allowSwitchOff is false, so the
            // state is written directly.
            t->isOn = false;
            t->ShowGraphic();
            if (notify) {
                t->onValueChanged.Invoke(false);
            }
        }
    }
}

void ToggleGroup::EnsureValidState()
{
    std::vector<Toggle*> on = ActiveToggles();
    if (!allowSwitchOff && on.empty()) {
        for (Toggle* t : Toggles()) {
            // Hidden toggles are passed over; if none is active, the group stays without a toggle
            // on.
            if (t->GetObject().ActiveInHierarchy()) {
                t->SetIsOn(true);
                return;
            }
        }
        return;
    }
    // Applies with allowSwitchOff too: the earliest registered toggle that is on wins.
    if (on.size() > 1) {
        NotifyToggleOn(*on.front());
    }
}

void ToggleGroup::OnShow()
{
    EnsureValidState();
}

void ToggleGroup::ReadProperties(Properties& properties)
{
    properties.Read("allowSwitchOff", allowSwitchOff);
}

} // namespace eng
