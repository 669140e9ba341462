#pragma once

#include <any>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The synchronous event bus through which components that do not know each other talk: publishers raise a
// named event with an argument list and every listener registered at that moment is called.
//
// Contract: dispatch walks the listener list as it stood when Invoke began, so a listener removed by an
// earlier handler of the same dispatch is still called, and one added during it is first called on the
// next Invoke. The list is shared with the dispatches walking it and copied only when a listener is added
// or removed while one runs, so a plain dispatch copies nothing. A handler that throws ends the dispatch and the exception reaches the publisher (a line
// interpreter's caller logs and drops the line). Main thread only; no lock.
class CustomEventManager {
public:
    enum class CustomEvents : std::int32_t {
        UpdateHudDetails = 0,
        OnGameStateChanged = 1,
        SocketConnected = 2,
        ResponseReceivedFromLobby = 3,
        ResponseReceivedFromGame = 4,
        OnMiniGameStateChanged = 5,
        KickedFromGame = 6,
        OnPlayerLeft = 7,
        SixDiceHighlightDone = 8,
        OnBetTransaction = 9,
        ChangeAvatar = 10,
        FacebookPic = 11,
        ChangeDealer = 12,
        SendGift = 13,
        ConnectionIsBack = 14,
        ReloadLobbyGames = 15,
        OnClickButtonInSettings = 16,
        ShowChatMessage = 17,
        ShowXP = 18,
        LeaderboardDataReceived = 19,
        LeaderboardEnded = 20,
        ShowRewardCollection = 21,
        ShowXPOnLobby = 22,
        OnLevelUpClosed = 23,
        OnNativeAdLoaded = 24,
        OnScreenChanged = 25,
        UpdatePurchaseChips = 26,
        OnFBPicDownloaded = 27,
        UpdateBonusTimer = 28,
    };
    static constexpr int EventCount = 29;

    // The untyped argument list of an event; a handler reading a wrong type gets std::bad_any_cast.
    using Args = std::vector<std::any>;

    // One handler bound to its owner. Two listeners are equal when they have the same owner and the same
    // handler; the handler is identified by a key (a member function's identity, or a name the owner picks),
    // because function objects cannot be compared.
    class Listener {
    public:
        Listener(const void* ownerObject, std::string handlerKey, std::function<void(const Args&)> function)
            : owner(ownerObject), key(std::move(handlerKey)), handler(std::move(function))
        {
        }

        // A listener calling a member function of `object`; equal to every other listener made from the
        // same object and member function.
        template <class T>
        static Listener Of(T* object, void (T::*method)(const Args&))
        {
            std::string methodKey(sizeof(method), '\0');
            std::memcpy(methodKey.data(), &method, sizeof(method));
            return Listener(object, std::move(methodKey), [object, method](const Args& args) { (object->*method)(args); });
        }

        bool operator==(const Listener& other) const { return owner == other.owner && key == other.key; }
        void operator()(const Args& args) const
        {
            if (handler) {
                handler(args);
            }
        }
        const void* Owner() const { return owner; }

    private:
        const void* owner;
        std::string key;
        std::function<void(const Args&)> handler;
    };

    CustomEventManager() = default;
    CustomEventManager(const CustomEventManager&) = delete;
    CustomEventManager& operator=(const CustomEventManager&) = delete;

    // The shared bus, made on first use and never released.
    static CustomEventManager& Instance();
    // Replaces the shared bus by an empty one, so a fresh game world (a test, a headless run) starts clean.
    static void ResetInstance();

    void AddListener(CustomEvents e, Listener listener);
    // Removes the most recently added listener equal to `listener`; an event left without listeners loses
    // its entry.
    void RemoveListener(CustomEvents e, const Listener& listener);
    // Removes every listener of the event.
    void RemoveListener(CustomEvents e);
    void Invoke(CustomEvents e, const Args& args = {});

    bool HasListeners(CustomEvents e) const { return eventDictionary.count(e) != 0; }
    std::size_t ListenerCount(CustomEvents e) const;

    // The value's name ("ShowXP"); a value outside the list reads as its number.
    static std::string EventName(CustomEvents e);
    // Argument `index` as text (a std::string, std::string_view or const char*); empty for anything else.
    static std::string TextArgument(const Args& args, std::size_t index);

private:
    using ListenerList = std::vector<Listener>;

    static std::unique_ptr<CustomEventManager>& InstanceSlot();
    // The event's list, ready to be changed: copied first when a dispatch still walks it.
    static ListenerList& Writable(std::shared_ptr<ListenerList>& list);

    std::map<CustomEvents, std::shared_ptr<ListenerList>> eventDictionary;
};
