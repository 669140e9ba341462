/*
 * Shows a card by turning its "ClosedCard" child: 180 degrees is face down, 0 or 360 face up. The
 * flip methods set a start and a target angle, and OnFrame eases between them. The highlight runs
 * on its own timer and moves the child's position, so it can overlap a turn.
 */
#include "tables/inbetween/InBetweenCard.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/QuadRenderer.h"

#include <algorithm>
#include <cmath>

ENG_REGISTER_COMPONENT(InBetweenCard);

namespace {

constexpr float Pi = 3.14159265f;

} // namespace

eng::Object* InBetweenCard::ClosedCard() const
{
    return GetObject().FindChild("ClosedCard");
}

void InBetweenCard::OnCreate()
{
    SetAngle(angle);
}

void InBetweenCard::SetFace(const std::string& sprite)
{
    face = sprite;
    eng::Object* closed = ClosedCard();
    eng::Object* front = closed != nullptr ? closed->GetChild(0) : nullptr;
    if (auto* quad = front != nullptr ? front->GetComponent<eng::QuadRenderer>() : nullptr) {
        quad->sprite = sprite;
    }
}

void InBetweenCard::SetAngle(float degrees)
{
    angle = degrees;
    if (eng::Object* closed = ClosedCard()) {
        closed->SetLocalEulerAngles({0, degrees, 0});
    }
}

void InBetweenCard::ResetFaceDown()
{
    turning = false;
    startAngle = targetAngle = 180.0f;
    SetAngle(180.0f);
    highlightLeft = 0.0f;
    // OnFrame writes the position only while a highlight runs, so one cut short here would
    // otherwise leave the card lifted.
    if (eng::Object* closed = ClosedCard()) {
        closed->SetLocalPosition({0, 0, 0});
    }
}

void InBetweenCard::Open()
{
    GetObject().SetActive(true);
    turning = false;
    startAngle = targetAngle = 0.0f;
    SetAngle(0.0f);
}

void InBetweenCard::FlipOpen(float blend)
{
    GetObject().SetActive(true);
    startAngle = 180.0f;
    // IsFaceUp reads the target, so it is already true while the card is still turning.
    targetAngle = blend >= 0.5f ? 360.0f : 0.0f;
    elapsed = 0.0f;
    turning = true;
    SetAngle(startAngle);
}

void InBetweenCard::FlipClose()
{
    startAngle = angle;
    // A card caught at 300 degrees on its way to 360 goes on to 540 instead of swinging back;
    // OnFrame then stores 540 as 180.
    targetAngle = angle >= 270.0f ? 540.0f : 180.0f;
    elapsed = 0.0f;
    turning = true;
}

void InBetweenCard::Exit()
{
    turning = false;
    GetObject().SetActive(false);
}

void InBetweenCard::Highlight()
{
    highlightLeft = HighlightSeconds;
}

void InBetweenCard::OnFrame()
{
    const float dt = eng::Time::DeltaTime();
    if (turning) {
        elapsed += dt;
        const float t = std::min(1.0f, elapsed / FlipSeconds);
        const float eased = t * t * (3.0f - 2.0f * t);
        SetAngle(startAngle + (targetAngle - startAngle) * eased);
        if (t >= 1.0f) {
            turning = false;
            // Kept within one turn, so the next flip starts from a known side.
            targetAngle = std::fmod(targetAngle, 360.0f);
            SetAngle(targetAngle);
        }
    }
    if (highlightLeft > 0.0f) {
        highlightLeft = std::max(0.0f, highlightLeft - dt);
        // The sine rises from 0 to 12 units at half time and returns to about 0 at the end, which
        // puts the card back in place.
        const float lift = std::sin((1.0f - highlightLeft / HighlightSeconds) * Pi) * 12.0f;
        if (eng::Object* closed = ClosedCard()) {
            closed->SetLocalPosition({0, 0, -lift});
        }
    }
}
