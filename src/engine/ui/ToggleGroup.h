#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace eng {

class Toggle;

// Ties toggles together so that at most one is on; without allowSwitchOff exactly one stays on (when the
// group shows, the first toggle is turned on if none is).
class ToggleGroup : public Component {
public:
    bool AllowSwitchOff() const { return allowSwitchOff; }
    void SetAllowSwitchOff(bool value) { allowSwitchOff = value; }

    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    // Turns every other toggle of the group off (raising their events when notify).
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    std::vector<Toggle*> Toggles() const;
    // Turns every toggle off, whatever allowSwitchOff says.
    void SetAllTogglesOff(bool notify = true);
    // Without allowSwitchOff: one toggle on (the first active one when none is).
    void EnsureValidState();

    void OnShow() override;
    void ReadProperties(Properties& properties) override;

private:
    bool allowSwitchOff = false;
    std::vector<Ref<Toggle>> toggles;
};

} // namespace eng
