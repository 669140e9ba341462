/*
 * Sends named analytics events and receives push messages through a service that may answer late
 * or on another thread. A constructor starts the dependency check; a good result publishes the
 * service pointer, then the ready flag, and subscribes to push tokens and messages. Until then
 * app() returns null, and LogEvent and SetUserId drop the call. The state that callbacks touch
 * lives in the shared Published block, so they need no live manager. Wire connects the game
 * manager, the socket layer and the lobby interpreter to this path.
 */
#include "core/FirebaseManager.h"

#include "core/FtueManager.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "net/LobbyServerResponse.h"
#include "net/SocketManager.h"

#include <array>

namespace {

// The header's list makes both the enumeration and these texts, so a value indexes its own name.
// EventNameCount has to change with the list: a count too small does not compile, one too large
// leaves empty names at the end.
constexpr std::array<std::string_view, FirebaseManager::EventNameCount> EventNames = {
#define CASINO_FIREBASE_EVENT_TEXT(name) #name,
    CASINO_FIREBASE_EVENT_NAMES(CASINO_FIREBASE_EVENT_TEXT)
#undef CASINO_FIREBASE_EVENT_TEXT
};

} // namespace

std::string_view FirebaseManager::EventNameText(EventName eventName)
{
    // A negative value turns into a huge unsigned index, so one comparison rejects both ends of
    // the range.
    const auto index = static_cast<std::size_t>(static_cast<std::int32_t>(eventName));
    return index < EventNames.size() ? EventNames[index] : std::string_view();
}

std::optional<FirebaseManager::EventName> FirebaseManager::FindEventName(std::string_view text)
{
    for (std::size_t i = 0; i < EventNames.size(); ++i) {
        if (EventNames[i] == text) {
            return static_cast<EventName>(static_cast<std::int32_t>(i));
        }
    }
    return std::nullopt;
}

namespace {

// The recorded game manager's analytics channel, or null.
FirebaseManager* Channel()
{
    GameManager* gameManager = GameManager::Existing();
    return gameManager != nullptr ? gameManager->firebaseManager.get() : nullptr;
}

} // namespace

void FirebaseManager::Wire(GameManager& gameManager)
{
    eng::Ref<GameManager> owner(&gameManager);
    // Assigning firebaseManager anew destroys an earlier one, whose pending callbacks then find
    // their state gone.
    gameManager.services.createAnalytics = [owner] {
        if (GameManager* manager = owner.Get()) {
            manager->firebaseManager = std::make_unique<FirebaseManager>();
            manager->ftueManager = std::make_unique<FtueManager>(*manager);
        }
    };
    SocketManager::Hooks& hooks = SocketManager::Instance().hooks;
    // These hooks capture nothing and ask Channel() at each call, so they can be installed before
    // the manager exists and follow a replacement.
    hooks.pushToken = [] {
        const FirebaseManager* channel = Channel();
        return channel != nullptr ? channel->Token() : std::string();
    };
    hooks.logEvent = [](const std::string& eventName) {
        FirebaseManager* channel = Channel();
        if (channel == nullptr) {
            return;
        }
        // The hook receives text, so it is matched against the list first: "Guest_Login" becomes
        // value 9, while a different spelling is logged and dropped.
        if (const std::optional<EventName> value = FindEventName(eventName)) {
            channel->LogEvent(*value);
        } else {
            eng::Log::Warning("Unknown analytics event " + eventName);
        }
    };
    LobbyServerResponse::Services().setAnalyticsUserId = [] {
        if (FirebaseManager* channel = Channel()) {
            channel->SetUserId();
        }
    };
}

FirebaseManager::FirebaseManager()
{
    // Only the constructors start the check, so a manager made without services stays not ready
    // for its whole life.
    if (eng::Services* services = eng::Services::Current()) {
        StartDependencyCheck(services->Analytics());
    } else {
        eng::Log::Error("Could not resolve all Firebase dependencies: " +
                        std::string(eng::AnalyticsService::StatusName(
                            eng::AnalyticsService::DependencyStatus::UnavailableMissing)));
    }
}

FirebaseManager::FirebaseManager(eng::AnalyticsService& service)
{
    StartDependencyCheck(service);
}

void FirebaseManager::StartDependencyCheck(eng::AnalyticsService& service)
{
    // The callback captures this weak pointer and not `this`, because the manager may be destroyed
    // before the service answers.
    std::weak_ptr<Published> weak = published;
    eng::AnalyticsService* target = &service;
    // The service owns the callback, so it is alive whenever the callback runs.
    service.CheckAndFixDependencies([weak, target](eng::AnalyticsService::DependencyStatus status) {
        OnDependencyResult(weak, *target, status);
    });
}

void FirebaseManager::OnDependencyResult(const std::weak_ptr<Published>& weak, eng::AnalyticsService& service,
                                         eng::AnalyticsService::DependencyStatus status)
{
    // Locking keeps the state alive to the end of this method even if the manager goes meanwhile.
    std::shared_ptr<Published> state = weak.lock();
    if (!state) {
        return;
    }
    if (status != eng::AnalyticsService::DependencyStatus::Available) {
        eng::Log::Error("Could not resolve all Firebase dependencies: " +
                        std::string(eng::AnalyticsService::StatusName(status)));
        return;
    }
    // The pointer is stored before the flag. app() reads the flag first with acquire order, so a
    // reader that sees true also sees the pointer; with the stores swapped it could be ready with
    // a null service.
    state->app.store(&service, std::memory_order_release);
    state->isReady.store(true, std::memory_order_release);
    service.SubscribePush(
        [weak](const std::string& token) {
            if (std::shared_ptr<Published> live = weak.lock()) {
                StoreToken(*live, token);
            }
        },
        [weak](const eng::AnalyticsService::PushMessage& message) {
            // The message needs no state; the lock only tests that the manager still exists.
            if (weak.lock()) {
                LogMessage(message);
            }
        });
    service.RequestNotificationPermission();
}

bool FirebaseManager::isReady() const
{
    return published->isReady.load(std::memory_order_acquire);
}

eng::AnalyticsService* FirebaseManager::app() const
{
    return isReady() ? published->app.load(std::memory_order_acquire) : nullptr;
}

std::string FirebaseManager::Token() const
{
    // The returned copy is made under the lock, as StoreToken may replace the string on another
    // thread.
    std::lock_guard guard(published->tokenLock);
    return published->token;
}

void FirebaseManager::LogEvent(EventName eventName)
{
    const std::string_view name = EventNameText(eventName);
    eng::AnalyticsService* service = app();
    if (service == nullptr || name.empty()) {
        return;
    }
    service->LogEvent(name);
}

void FirebaseManager::LogEvent(EventName eventName, std::string_view paramName, int paramValue)
{
    const std::string_view name = EventNameText(eventName);
    eng::AnalyticsService* service = app();
    if (service == nullptr || name.empty()) {
        return;
    }
    service->LogEvent(name, paramName, paramValue);
}

void FirebaseManager::SetUserId()
{
    if (eng::AnalyticsService* service = app()) {
        // The user code is read at the moment of the call, so a later change of user needs a new
        // call.
        service->SetUserId(GameModelFactory::Instance().userDetails.UserCode());
    }
}

void FirebaseManager::OnTokenReceived(const std::string& token)
{
    StoreToken(*published, token);
}

void FirebaseManager::StoreToken(Published& state, const std::string& token)
{
    {
        // The inner block releases the lock before the log line is written, so Token() does not
        // wait for logging.
        std::lock_guard guard(state.tokenLock);
        state.token = token;
    }
    eng::Log::Info("Push registration token received");
}

void FirebaseManager::OnMessageReceived(const eng::AnalyticsService::PushMessage& message)
{
    LogMessage(message);
}

void FirebaseManager::LogMessage(const eng::AnalyticsService::PushMessage& message)
{
    eng::Log::Info("Push Received a new message from: " + message.from);
    // The notification and its channel id can each be absent, so both are tested before they are
    // read.
    if (message.notification) {
        eng::Log::Info("Push title: " + message.notification->title);
        eng::Log::Info("Push body: " + message.notification->body);
        if (message.notification->androidChannelId) {
            eng::Log::Info("Push android channel_id: " + *message.notification->androidChannelId);
        }
    }
}
