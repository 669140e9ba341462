/*
 * Answers login, Graph and app requests from configured outcomes and a canned profile, through
 * completions that Pump runs later. Initialize sets the flag that a login checks; a successful
 * login fills the token, which Graph requests then need until LogOut clears it. The outcomes are
 * read when a completion runs, not when the request is made, so a change in between takes effect.
 */
#include "engine/services/DesktopFacebook.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace eng {

namespace {

// Cuts at commas and drops empty items but keeps spaces: "a,,b" gives "a" and "b".
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        // With no comma left, find returns npos, the largest size_t, so min picks the end of the
        // text; start then becomes size + 1 and the loop ends.
        std::size_t end = std::min(text.find(',', start), text.size());
        if (end > start) {
            items.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return items;
}

std::string JoinList(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items) {
        text += text.empty() ? item : "," + item;
    }
    return text;
}

} // namespace

std::string DesktopFacebook::Configure(const SettingLookup& setting)
{
    std::string problems;
    // Parses one setting into target. An unknown text, or a cancel where the key does not allow
    // it, leaves target as it was and adds to the problems.
    auto outcome = [&](const char* key, ServiceOutcome& target, bool allowCancel) {
        std::string text = setting(key, ServiceOutcomeName(target));
        std::optional<ServiceOutcome> value = ParseServiceOutcome(text);
        if (value && (allowCancel || *value != ServiceOutcome::Cancel)) {
            target = *value;
            return;
        }
        std::string problem = BadSettingMessage(key, text, allowCancel ? "success, fail or cancel" : "success or fail");
        problems += problems.empty() ? problem : "; " + problem;
    };
    outcome("facebook.init", initOutcome, false);
    outcome("facebook.result", loginOutcome, true);
    outcome("facebook.graph", graphOutcome, false);
    profile.userId = setting("facebook.user_id", profile.userId);
    profile.firstName = setting("facebook.first_name", profile.firstName);
    profile.lastName = setting("facebook.last_name", profile.lastName);
    profile.email = setting("facebook.email", profile.email);
    // The current grants are joined into the fallback text and cut apart again, so both cases pass
    // through the same parsing.
    profile.grantable = SplitList(setting("facebook.permissions", JoinList(profile.grantable)));
    return problems;
}

void DesktopFacebook::Initialize(InitCallback onInitComplete, HideCallback onHideGame)
{
    // Kept at once rather than on success, because a login covers the game even when
    // initialisation has failed.
    hideGame = std::move(onHideGame);
    Log::Info("Facebook sandbox: initialising");
    answers.Post([this, onInitComplete = std::move(onInitComplete)] {
        initialized = initOutcome == ServiceOutcome::Success;
        Log::Info(initialized ? "Facebook sandbox: initialised" : "Facebook sandbox: initialisation failed");
        // Called on failure too, and without an argument: the caller learns the outcome from
        // IsInitialized.
        if (onInitComplete) {
            onInitComplete();
        }
    });
}

void DesktopFacebook::ActivateApp()
{
    Log::Info("Facebook sandbox: app activated");
}

void DesktopFacebook::Cover(bool covered)
{
    // The handler is told whether the game is shown, hence the inversion: Cover(true) passes
    // false.
    if (hideGame) {
        hideGame(!covered);
    }
}

void DesktopFacebook::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback onResult)
{
    Log::Info("Facebook sandbox: login dialog asking for " + JoinList(permissions));
    // The dialog covers the game on the next frame and answers on the one after.
    answers.Post([this, permissions, onResult = std::move(onResult)]() mutable {
        // The enclosing lambda is mutable so that onResult can be moved on into the second
        // completion.
        Cover(true);
        // Posted while Pump is delivering, so it waits for the next Pump and the game stays
        // covered in between.
        answers.Post([this, permissions, onResult = std::move(onResult)] {
            Cover(false);
            LoginResult result;
            // A missing initialisation comes before the configured outcome: even "success" ends in
            // this error.
            if (!initialized) {
                result.error = "the SDK is not initialised";
            } else if (loginOutcome == ServiceOutcome::Cancel) {
                result.cancelled = true;
            } else if (loginOutcome == ServiceOutcome::Fail) {
                result.error = "sandbox login failed";
            } else {
                AccessToken granted;
                granted.userId = profile.userId;
                // The count goes up before use, so the first two logins get tokens ending in 1 and
                // 2.
                granted.tokenString = "sandbox-access-token-" + std::to_string(++tokenCount);
                for (const std::string& permission : permissions) {
                    // Grants what is both requested and grantable. Asking for "email" and
                    // "user_friends" with the default profile grants "email" alone; with no match
                    // the login still succeeds, with an empty list.
                    if (std::find(profile.grantable.begin(), profile.grantable.end(), permission) !=
                        profile.grantable.end()) {
                        granted.permissions.push_back(permission);
                    }
                }
                token = std::move(granted);
            }
            Log::Info(std::string("Facebook sandbox: login ") +
                      (token ? "succeeded for sandbox user " + token->userId
                             : result.cancelled ? "cancelled" : "failed: " + result.error));
            if (onResult) {
                onResult(result);
            }
        });
    });
}

void DesktopFacebook::LogOut()
{
    token.reset();
    Log::Info("Facebook sandbox: logged out");
}

void DesktopFacebook::GraphRequest(std::string_view path, GraphCallback onResult)
{
    Log::Info("Facebook sandbox: Graph request " + std::string(path));
    // The path is a view of the caller's text, so it is copied into a string that lives until the
    // answer.
    answers.Post([this, path = std::string(path), onResult = std::move(onResult)] {
        GraphResult result;
        // The login state is read when the answer runs, so a LogOut made after the request still
        // ends in this error.
        if (!token) {
            result.error = "not logged in";
        } else if (graphOutcome != ServiceOutcome::Success) {
            result.error = "sandbox Graph request failed";
        } else if (path != ProfilePath) {
            // The path must match ProfilePath character for character; the same fields in another
            // order end up here.
            result.error = "the sandbox has no data for " + path;
        } else {
            result.dictionary = nlohmann::json::object();
            result.dictionary["id"] = token->userId;
            result.dictionary["first_name"] = profile.firstName;
            result.dictionary["last_name"] = profile.lastName;
            // Like the real Graph API, the e-mail is only there when its permission was granted.
            bool emailGranted =
                std::find(token->permissions.begin(), token->permissions.end(), "email") != token->permissions.end();
            if (emailGranted && !profile.email.empty()) {
                result.dictionary["email"] = profile.email;
            }
            result.rawResult = result.dictionary.dump();
        }
        // The error text doubles as the failure flag. The raw result then reads like
        // {"error":{"message":"not logged in"}}, and the dictionary is left as it was constructed.
        if (!result.error.empty()) {
            result.rawResult = nlohmann::json({{"error", {{"message", result.error}}}}).dump();
            Log::Info("Facebook sandbox: Graph request " + path + " failed: " + result.error);
        }
        if (onResult) {
            onResult(result);
        }
    });
}

void DesktopFacebook::SendAppRequest(const AppRequest& request, AppRequestCallback onResult)
{
    Log::Info("Facebook sandbox: app request \"" + request.message + "\" titled \"" + request.title +
              "\" not sent (the sandbox has no friends to invite)");
    // An app request ends as cancelled whatever "facebook.result" says.
    answers.Post([onResult = std::move(onResult)] {
        AppRequestResult result;
        result.cancelled = true;
        if (onResult) {
            onResult(result);
        }
    });
}

void DesktopFacebook::ShareLink(std::string_view link, std::string_view title, std::string_view description,
                                std::string_view picture)
{
    Log::Info("Facebook sandbox: would share link " + std::string(link) + " titled \"" + std::string(title) +
              "\" described \"" + std::string(description) + "\" with picture " + std::string(picture));
}

void DesktopFacebook::Pump()
{
    answers.Pump();
}

} // namespace eng
