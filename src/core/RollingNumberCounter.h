#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Trackable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Object;
class Text;
}

// One count of a displayed amount from one value to another over a duration, into a text (in the short
// "K" form) or as a row of digit pictures.
//
// A duration of 0 or less shows the target at once; values are clamped to the 64-bit range before they
// are converted, and the digit form shows negative values as 0. A counter whose text or digit parent is
// gone stops at its next step without touching it and never runs its callback.
class RollingNumberCounter : public eng::Trackable {
public:
    using Callback = std::function<void(RollingNumberCounter&)>;

    RollingNumberCounter() = default;
    ~RollingNumberCounter() { ReleaseRefs(); }

    void StartRolling(eng::Text* text, std::int64_t fromValue, std::int64_t toValue, float rollDuration,
                      float delayOfCallback, Callback onEnd);
    // The digit parent is activated and all its children deactivated; its first child is the template for
    // more digits. `sprites` holds the ten digit pictures, digit 0 first.
    void StartRolling(eng::Object* transform, std::int64_t fromValue, std::int64_t toValue, float rollDuration,
                      float delayOfCallback, bool sprite, std::vector<std::string> sprites, Callback onEnd);
    void CancelRolling();
    // One step by deltaTime seconds.
    void Update(float deltaTime);
    void UpdateCounter(std::int64_t chips);
    void UpdateChipsInSprite(std::int64_t chips);
    // Runs the callback with this counter.
    void CallbackDelay();

    // The value shown at a progress (capped at 1), computed in single precision as the display does.
    static std::int64_t ValueAt(std::int64_t fromValue, std::int64_t toValue, float progress);

    float currentRollingTime = 0;
    bool isRollingNumberCounter = false;
    eng::Ref<eng::Text> userChips;
    float duration = 0;
    std::int64_t from = 0;
    std::int64_t to = 0;
    Callback callback;
    float callbackDelay = 0;
    bool isSprite = false;
    std::vector<std::string> numberSprites;
    eng::Ref<eng::Object> spriteTransform;

private:
    // What both forms set to start a count from the beginning.
    void Begin(std::int64_t fromValue, std::int64_t toValue, float rollDuration, float delayOfCallback,
               Callback onEnd);
};
