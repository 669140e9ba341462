/*
 * Keeps one reference-counted listener list per event and calls its handlers in the order they
 * were added. Adding and removing a listener go through Writable, which copies a list only while
 * something else, such as a running Invoke, still holds it, so a walk never sees its vector
 * change. An event has an entry only while it has listeners; HasListeners relies on this, as it
 * merely checks that the entry exists.
 */
#include "core/CustomEventManager.h"

#include "core/SharedObjectSlot.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <iterator>

std::unique_ptr<CustomEventManager>& CustomEventManager::InstanceSlot()
{
    return SharedObjectSlot<CustomEventManager>();
}

CustomEventManager& CustomEventManager::Instance()
{
    auto& slot = InstanceSlot();
    if (!slot) {
        slot = std::make_unique<CustomEventManager>();
    }
    return *slot;
}

void CustomEventManager::ResetInstance()
{
    // The old bus is destroyed together with its listeners, so a reference taken from Instance()
    // earlier must not be used afterwards.
    InstanceSlot() = std::make_unique<CustomEventManager>();
}

CustomEventManager::ListenerList& CustomEventManager::Writable(std::shared_ptr<ListenerList>& list)
{
    if (!list) {
        // The pointer is null when AddListener has just created the entry through operator[].
        list = std::make_shared<ListenerList>();
    } else if (list.use_count() > 1) {
        // The entry gets its own copy to change, while the walk keeps the old list alive through
        // its own pointer.
        list = std::make_shared<ListenerList>(*list);
    }
    return *list;
}

void CustomEventManager::AddListener(CustomEvents e, Listener listener)
{
    Writable(eventDictionary[e]).push_back(std::move(listener));
}

void CustomEventManager::RemoveListener(CustomEvents e, const Listener& listener)
{
    auto entry = eventDictionary.find(e);
    if (entry == eventDictionary.end()) {
        return;
    }
    const ListenerList& current = *entry->second;
    const auto found = std::find(current.rbegin(), current.rend(), listener);
    if (found != current.rend()) {
        // next(found).base() is the forward iterator to the found element: with [A, B, A] and A
        // wanted, the offset is 2. It is kept as an offset because Writable may swap in a copy,
        // where iterators into `current` do not apply.
        const auto offset = std::distance(current.begin(), std::next(found).base());
        ListenerList& listeners = Writable(entry->second);
        listeners.erase(listeners.begin() + offset);
    }
    if (entry->second->empty()) {
        eventDictionary.erase(entry);
    }
}

void CustomEventManager::RemoveListener(CustomEvents e)
{
    eventDictionary.erase(e);
}

void CustomEventManager::Invoke(CustomEvents e, const Args& args)
{
    auto entry = eventDictionary.find(e);
    if (entry == eventDictionary.end()) {
        eng::Log::Warning("No method is assigned to this event" + EventName(e));
        return;
    }
    // Held for the whole walk: a handler that adds or removes listeners of this event changes a copy.
    const std::shared_ptr<const ListenerList> walked = entry->second;
    for (const Listener& listener : *walked) {
        listener(args);
    }
}

std::size_t CustomEventManager::ListenerCount(CustomEvents e) const
{
    auto entry = eventDictionary.find(e);
    return entry == eventDictionary.end() ? 0 : entry->second->size();
}

std::string CustomEventManager::EventName(CustomEvents e)
{
    // The order must follow the enumeration, as the value is the index: ShowXP is 18 and reads
    // names[18]. A name left out still compiles and shifts the ones after it.
    static constexpr std::array<std::string_view, EventCount> names = {
        "UpdateHudDetails", "OnGameStateChanged", "SocketConnected", "ResponseReceivedFromLobby",
        "ResponseReceivedFromGame", "OnMiniGameStateChanged", "KickedFromGame", "OnPlayerLeft",
        "SixDiceHighlightDone", "OnBetTransaction", "ChangeAvatar", "FacebookPic", "ChangeDealer", "SendGift",
        "ConnectionIsBack", "ReloadLobbyGames", "OnClickButtonInSettings", "ShowChatMessage", "ShowXP",
        "LeaderboardDataReceived", "LeaderboardEnded", "ShowRewardCollection", "ShowXPOnLobby",
        "OnLevelUpClosed", "OnNativeAdLoaded", "OnScreenChanged", "UpdatePurchaseChips", "OnFBPicDownloaded",
        "UpdateBonusTimer",
    };
    const auto index = static_cast<std::int32_t>(e);
    if (index < 0 || index >= EventCount) {
        return std::to_string(index);
    }
    return std::string(names[static_cast<std::size_t>(index)]);
}

std::string CustomEventManager::TextArgument(const Args& args, std::size_t index)
{
    if (index >= args.size()) {
        return {};
    }
    const std::any& value = args[index];
    // any_cast on a pointer gives null instead of throwing when the held type differs, so the
    // forms can be tried in turn. The match is exact: a plain char* yields empty text.
    if (const auto* text = std::any_cast<std::string>(&value)) {
        return *text;
    }
    if (const auto* view = std::any_cast<std::string_view>(&value)) {
        return std::string(*view);
    }
    if (const auto* chars = std::any_cast<const char*>(&value)) {
        // A std::string must not be built from a null pointer.
        return *chars == nullptr ? std::string() : std::string(*chars);
    }
    return {};
}
