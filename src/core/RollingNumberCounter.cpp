/*
 * Rolls a number from one value to another over time and shows it as text or as a row of digit
 * images. StartRolling picks the target, Update advances the progress each step and draws the
 * value between the two ends, and a callback runs at the end, at once or after a delay. The
 * isRollingNumberCounter flag ties the steps together: the drawing methods clear it when their
 * target is gone, and Update then stops without the callback.
 */
#include "core/RollingNumberCounter.h"

#include "core/MiscHelper.h"
#include "core/TimerPool.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

// Starting again replaces a count in progress, and the callback of the replaced count is dropped
// without running.
void RollingNumberCounter::Begin(std::int64_t fromValue, std::int64_t toValue, float rollDuration,
                                 float delayOfCallback, Callback onEnd)
{
    from = fromValue;
    to = toValue;
    duration = rollDuration;
    callbackDelay = delayOfCallback;
    callback = std::move(onEnd);
    // Holds the progress as a share of the duration, 0 at the start and 1 at the end, not seconds.
    currentRollingTime = 0;
    isRollingNumberCounter = true;
}

void RollingNumberCounter::StartRolling(eng::Text* text, std::int64_t fromValue, std::int64_t toValue,
                                        float rollDuration, float delayOfCallback, Callback onEnd)
{
    userChips = eng::Ref<eng::Text>(text);
    Begin(fromValue, toValue, rollDuration, delayOfCallback, std::move(onEnd));
}

void RollingNumberCounter::StartRolling(eng::Object* transform, std::int64_t fromValue, std::int64_t toValue,
                                        float rollDuration, float delayOfCallback, bool sprite,
                                        std::vector<std::string> sprites, Callback onEnd)
{
    Begin(fromValue, toValue, rollDuration, delayOfCallback, std::move(onEnd));
    isSprite = sprite;
    numberSprites = std::move(sprites);
    spriteTransform = eng::Ref<eng::Object>(transform);
    if (transform != nullptr) {
        transform->SetActive(true);
        // Digits left from an earlier, longer number are hidden first; UpdateChipsInSprite
        // switches on the ones it needs.
        for (const auto& child : transform->Children()) {
            child->SetActive(false);
        }
    }
}

void RollingNumberCounter::CancelRolling()
{
    isRollingNumberCounter = false;
    isSprite = false;
    // Also stops a callback already waiting in the TimerPool: the timer still fires, but
    // CallbackDelay finds nothing to run.
    callback = nullptr;
}

std::int64_t RollingNumberCounter::ValueAt(std::int64_t fromValue, std::int64_t toValue, float progress)
{
    // Progress can step past 1 on the last update, and the cap keeps the value from overshooting
    // the end. From 100 to 200 at 0.25 gives 125; fractions are cut, so 0 to 10 at 0.37 gives 3.
    const float t = std::min(progress, 1.0f);
    const float start = static_cast<float>(fromValue);
    const float value = start + (static_cast<float>(toValue) - start) * t;
    // 2^63 as a float: anything at or above it (or NaN) does not fit a 64-bit integer.
    constexpr float limit = 9223372036854775808.0f;
    // Both comparisons below are false for NaN, so it has to be caught before them. Converting it,
    // or a float out of range, to an integer is undefined in C++.
    if (std::isnan(value)) {
        return toValue;
    }
    // INT64_MAX itself rounds up to 2^63 as a float, so a count ending there lands here and gets
    // its exact value back. The lower check is strict because -2^63 does fit.
    if (value >= limit) {
        return INT64_MAX;
    }
    if (value < -limit) {
        return INT64_MIN;
    }
    return static_cast<std::int64_t>(value);
}

void RollingNumberCounter::Update(float deltaTime)
{
    if (!isRollingNumberCounter) {
        return;
    }
    // With a duration of 2, a step of 0.5 adds 0.25, so four such steps finish the count. A
    // duration of 0 or less jumps to the end on the first update and still draws the final value.
    currentRollingTime = duration > 0 ? currentRollingTime + deltaTime / duration : std::max(currentRollingTime, 1.0f);
    const std::int64_t value = ValueAt(from, to, currentRollingTime);
    if (isSprite) {
        UpdateChipsInSprite(value);
    } else {
        UpdateCounter(value);
    }
    if (!isRollingNumberCounter) {
        // The target is gone: the count stops where it is and its callback never runs.
        return;
    }
    if (currentRollingTime < 1) {
        return;
    }
    // Cleared before the callback runs, so that a callback starting a new count on this counter
    // does not have it switched off again.
    isRollingNumberCounter = false;
    isSprite = false;
    if (!callback) {
        return;
    }
    if (callbackDelay > 0) {
        // The counter may be destroyed during the delay; the timer then finds an empty reference
        // and does nothing.
        eng::Ref<RollingNumberCounter> self(this);
        TimerPool::Instance().Invoke(callbackDelay, [self] {
            if (RollingNumberCounter* counter = self.Get()) {
                counter->CallbackDelay();
            }
        });
    } else {
        CallbackDelay();
    }
}

void RollingNumberCounter::UpdateCounter(std::int64_t chips)
{
    eng::Text* text = userChips.Get();
    if (text == nullptr) {
        isRollingNumberCounter = false;
        return;
    }
    text->SetText(MiscHelper::ToKiloFormat(chips));
}

void RollingNumberCounter::UpdateChipsInSprite(std::int64_t chips)
{
    eng::Object* parent = spriteTransform.Get();
    // At least one child is needed, as it is the model for every further digit.
    if (parent == nullptr || parent->ChildCount() == 0) {
        isRollingNumberCounter = false;
        return;
    }
    // Negative values are drawn as 0, which also keeps a minus sign out of the digit lookup below.
    const std::string digits = std::to_string(std::max<std::int64_t>(chips, 0));
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const int index = static_cast<int>(i);
        // One missing child is added per digit, so the index below always exists. With 3 children
        // and the value 12345, children 3 and 4 are made from the first one; they stay for later
        // counts.
        if (parent->ChildCount() < index + 1) {
            const eng::Object& first = *parent->GetChild(0);
            eng::Object& copy = eng::Object::Create(first.Name(), parent);
            copy.SetLocalPosition(first.LocalPosition());
            copy.SetLocalRotation(first.LocalRotation());
            copy.SetLocalScale(first.LocalScale());
            copy.Rect() = first.Rect();
            if (const eng::Image* templateImage = first.GetComponent<eng::Image>()) {
                eng::Image& image = copy.AddComponent<eng::Image>();
                image.SetColor(templateImage->GetColor());
                image.SetType(templateImage->GetType());
                image.SetPreserveAspect(templateImage->PreserveAspect());
                image.SetRaycastTarget(templateImage->RaycastTarget());
            }
        }
        eng::Object& child = *parent->GetChild(index);
        if (!child.ActiveSelf()) {
            child.SetActive(true);
        }
        // The first child gets the leading digit, and numberSprites is indexed by the digit's
        // value, with the image for 0 first. A digit beyond the end of the list leaves its image
        // as it was.
        const auto digit = static_cast<std::size_t>(digits[i] - '0');
        eng::Image* image = child.GetComponent<eng::Image>();
        if (image != nullptr && digit < numberSprites.size()) {
            image->SetSprite(numberSprites[digit]);
        }
    }
}

void RollingNumberCounter::CallbackDelay()
{
    if (callback) {
        // Runs a copy because the callback may start or cancel a count on this counter, which
        // overwrites the stored one while it is running.
        Callback run = callback;
        run(*this);
    }
}
