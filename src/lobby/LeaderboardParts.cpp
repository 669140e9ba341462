/*
 * Finds child objects of popups by path and changes their text, sprite, visibility or Image
 * component, so callers need no null checks of their own. It also holds the shared step that pays
 * out a reward: the user's balance is changed first, and then an event carries the old and new
 * balance to whoever animates it. The functions keep no state; the balance lives in the user
 * details of GameModelFactory and the online flag in GameManager.
 */
#include "lobby/LeaderboardParts.h"

#include "core/CustomEventManager.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

eng::Object* LeaderboardParts::Find(eng::Object& root, std::string_view path)
{
    // An empty path means the root itself, which lets callers set a component on the object they
    // already hold.
    return path.empty() ? &root : root.Find(path);
}

void LeaderboardParts::SetText(eng::Object& root, std::string_view path, std::string text)
{
    eng::Object* object = Find(root, path);
    if (auto* label = object != nullptr ? object->GetComponent<eng::Text>() : nullptr) {
        label->SetText(std::move(text));
    }
}

void LeaderboardParts::SetSprite(eng::Object& root, std::string_view path, std::string sprite)
{
    eng::Object* object = Find(root, path);
    if (auto* image = object != nullptr ? object->GetComponent<eng::Image>() : nullptr) {
        image->SetSprite(std::move(sprite));
    }
}

void LeaderboardParts::SetShown(eng::Object& root, std::string_view path, bool shown)
{
    if (eng::Object* object = Find(root, path)) {
        object->SetActive(shown);
    }
}

void LeaderboardParts::SetImageEnabled(eng::Object& root, std::string_view path, bool enabled)
{
    eng::Object* object = Find(root, path);
    if (auto* image = object != nullptr ? object->GetComponent<eng::Image>() : nullptr) {
        image->SetEnabled(enabled);
    }
}

bool LeaderboardParts::IsOnline()
{
    const GameManager* manager = GameManager::Existing();
    return manager != nullptr && manager->isOnline;
}

void LeaderboardParts::CreditReward(eng::Object& popup, std::string_view flightStart, std::int64_t chips,
                                    std::int32_t coins)
{
    if (GameManager* manager = GameManager::Existing(); manager != nullptr && manager->services.playEffect) {
        manager->services.playEffect(CollectSound);
    }
    UserDetails& user = GameModelFactory::Instance().userDetails;
    // Must be read before the credit, or the event would carry the same balance twice and nothing
    // would count up.
    const std::int64_t before = user.Chips();
    user.CreditReward(chips, coins);
    user.bonusChips = 0;
    user.bonusCoins = 0;
    // Stays at the zero position when the popup has no object at flightStart; the event is still
    // raised.
    eng::Vec3 start{};
    if (eng::Object* origin = popup.Find(flightStart)) {
        start = origin->Position();
    }
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::ShowRewardCollection,
                                          {start, before, user.Chips()});
}
