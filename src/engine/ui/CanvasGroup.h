#pragma once

#include "engine/core/Component.h"

namespace eng {

class Object;

// Fades and locks a whole UI subtree: its alpha multiplies every graphic below it, and with interactable
// or blocksRaycasts cleared nothing below it can be used or hit. Groups multiply up the tree until one
// sets ignoreParentGroups.
class CanvasGroup : public Component {
public:
    float Alpha() const { return alpha; }
    void SetAlpha(float value);
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    bool BlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts = value; }
    bool IgnoreParentGroups() const { return ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { ignoreParentGroups = value; }

    void ReadProperties(Properties& properties) override;

    // The product of the alphas of the enabled groups on o and above it.
    static float AlphaAt(const Object& o);
    // False when an enabled group on o or above it is not interactable.
    static bool InteractableAt(const Object& o);
    static bool BlocksRaycastsAt(const Object& o);

private:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

} // namespace eng
