#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class Graphic;
class ToggleGroup;

// An on/off switch (check box, tab, chip choice): a click flips it; in a toggle group turning one on
// turns the others off. onValueChanged gets the new state each time it changes.
//
// Its graphic (the check mark) is enabled exactly while it is on.
class Toggle : public Selectable {
public:
    UiEvent<bool> onValueChanged;

    bool IsOn() const { return isOn; }
    // Sets the state and raises onValueChanged when it changed. In a group that does not allow switching
    // off, turning off the only toggle that is on leaves it on.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    ToggleGroup* Group() const { return group.Get(); }
    // Joins (or with null leaves) a group; turning on in the group turns the others off.
    void SetGroup(ToggleGroup* newGroup);
    Graphic* CheckGraphic() const { return graphic.Get(); }
    void SetCheckGraphic(Graphic* value);

    // Clicks the toggle as the player would; false when it is not usable.
    bool Press();

    void OnPointerClick(const PointerEventData& event) override;
    void OnCreate() override;
    void OnDestroyed() override;
    void ReadProperties(Properties& properties) override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowGraphic();

    bool isOn = false;
    Ref<ToggleGroup> group;
    Ref<Graphic> graphic;
};

} // namespace eng
