#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The Facebook SDK as the game uses it: initialisation with a callback and a notification when the SDK
// covers or uncovers the game, login with read permissions, the access token, Graph requests, app
// requests to friends, the share-link dialog and logout. Every callback runs on the main thread inside
// Pump.
class FacebookService {
public:
    struct AccessToken {
        std::string userId;
        std::string tokenString; // never logged
        std::vector<std::string> permissions;
    };

    struct LoginResult {
        bool cancelled = false;
        std::string error; // empty unless the login failed
    };

    struct GraphResult {
        std::string error; // empty on success
        std::string rawResult;
        nlohmann::json dictionary; // the answer's fields; an object on success
    };

    struct AppRequest {
        std::string message;
        std::vector<std::string> to;
        std::vector<std::string> filters; // e.g. "app_non_users"
        std::vector<std::string> excludeIds;
        int maxRecipients = 0;
        std::string data;
        std::string title;
    };

    struct AppRequestResult {
        bool cancelled = false;
        std::string error;
        std::string requestId;
    };

    using InitCallback = std::function<void()>;
    // true when the game is visible again, false while the SDK covers it.
    using HideCallback = std::function<void(bool gameShown)>;
    using LoginCallback = std::function<void(const LoginResult&)>;
    using GraphCallback = std::function<void(const GraphResult&)>;
    using AppRequestCallback = std::function<void(const AppRequestResult&)>;

    virtual ~FacebookService() = default;

    virtual void Initialize(InitCallback onInitComplete, HideCallback onHideGame) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ActivateApp() = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback onResult) = 0;
    virtual void LogOut() = 0;
    virtual std::optional<AccessToken> CurrentAccessToken() const = 0;
    // A GET request of a Graph path such as "me?fields=first_name,last_name,email".
    virtual void GraphRequest(std::string_view path, GraphCallback onResult) = 0;
    virtual void SendAppRequest(const AppRequest& request, AppRequestCallback onResult) = 0;
    virtual void ShareLink(std::string_view link, std::string_view title, std::string_view description,
                           std::string_view picture) = 0;
    // Delivers waiting answers; the main loop calls it once a frame.
    virtual void Pump() = 0;
};

} // namespace eng
