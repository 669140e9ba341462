// Collected chips flying from a bonus popup into the header's balance, which then counts up.

#include "lobby/HudUI.h"

#include "core/ObjectMovementHelper.h"
#include "core/RollingNumberManager.h"

#include "engine/anim/ParticleEffect.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <any>

// Expects the start position, the balance before and the balance after, in that order. The pointer
// form of any_cast yields null for another type instead of throwing, so a plain int balance ends
// the method quietly.
void HudUI::ShowRewardCollection(const CustomEventManager::Args& args)
{
    if (args.size() < 3) {
        return;
    }
    const auto* start = std::any_cast<eng::Vec3>(&args[0]);
    const auto* before = std::any_cast<std::int64_t>(&args[1]);
    const auto* after = std::any_cast<std::int64_t>(&args[2]);
    if (start == nullptr || before == nullptr || after == nullptr) {
        return;
    }
    eng::Object* target = GetObject().Find("HudBG/ChipsBG/ChipsIcon");
    const eng::Vec3 end = target != nullptr ? target->Position() : *start;
    eng::Object* flyer = rewardCollectionObj.Get();
    if (flyer != nullptr && objectMovementHelper != nullptr) {
        flyer->SetActive(true);
        // The factors lie above the 0.5 of a true midpoint: x values of 100 and 300 give a control
        // x of 340 instead of 200.
        const eng::Vec3 control{(start->x + end.x) * 0.85f, (start->y + end.y) * 0.7f, start->z};
        objectMovementHelper->Bezier(*flyer, *start, end, control, 0.0f, FlightSeconds, true);
    }
    // Copied by value because before and after point into args, which the delayed callback may
    // outlive.
    const std::int64_t from = *before;
    const std::int64_t to = *after;
    Invoke(FlightSeconds, [this, from, to] {
        // The count lasts as long as the icon's particle effect, or one second without it.
        float duration = 1.0f;
        if (eng::Object* icon = GetObject().Find("HudBG/ChipsBG/ChipsIcon")) {
            if (auto* effect = icon->GetComponent<eng::ParticleEffect>()) {
                effect->Stop(true);
                effect->Play();
                duration = effect->Duration();
            }
        }
        RollUserChips(from, to, duration);
    });
}

void HudUI::RollUserChips(std::int64_t from, std::int64_t to, float duration)
{
    if (eng::Text* label = chips.Get()) {
        RollingNumberManager::Instance().StartRolling(label, from, to, duration, 0.0f, nullptr);
    }
}
