#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/services/FacebookService.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Image;
struct Picture;
}
class GameModelFactory;

// One friend of the player as the game would list them; nothing fills the list yet.
struct VLFacebookFriends {
    std::string name;
    std::string id;
    std::string profilePictureURL;
    std::string PlayerLevelID;
};

// Drives the Facebook service for the game: start-up and the automatic re-login, the player's login and
// logout (each replaces the lobby connection so that the lobby server signs the new identity in), the
// profile fields of the Graph API, friend invitations, the share-link dialog and profile pictures, the
// player's own cached for the run. A component of the launch scene's whole-run object, reached through
// `instance`.
//
// Contract: a login the player started always ends in a new lobby connection, whatever the service
// answers (success, cancel, failure, a Graph error) and also when it never answers within LoginTimeout
// seconds of real time; the access token is never logged or stored.
class FacebookManager : public eng::Component {
public:
    static FacebookManager* instance;

    static constexpr double LoginTimeout = 60.0;
    static constexpr const char* DefaultInviteMessage = "Come play awesome games at Vantrel Casino with me.";
    static constexpr const char* DefaultInviteTitle = "Vantrel Casino";
    // The "graph.host" setting.
    static constexpr const char* DefaultGraphHost = "graph.facebook.com";

    void OnCreate() override;
    void OnDestroyed() override;

    void Login(bool closeConnection);
    void Logout();
    // Raises OnFBPicDownloaded with (player name, sprite name). "NA" stands for the player's own id.
    void GetFBPic(const std::string& playerName, const std::string& fbId);
    // Puts the picture into the image. "NA" stands for the player's own id.
    void GetFBPic(eng::Image& image, const std::string& fbId);
    // Either text may be empty: the defaults above are used.
    void SendAppRequest(const std::string& message = {}, const std::string& title = {});
    void FacebookShare(const std::string& title, const std::string& content, const std::string& link,
                       const std::string& picture);

    // The profile picture address of a Facebook id: https, the Graph host, digits only (3 to 32);
    // empty for anything else, which then shows the avatar instead.
    static std::string PictureAddress(std::string_view fbId);

    // The sprite of the player's own downloaded picture ("" until one arrived).
    const std::string& userProfileImg() const { return ownPictureSprite; }
    bool isFirstLogin = false;
    std::vector<VLFacebookFriends> AppFriends;
    GameModelFactory* gameModel = nullptr;

private:
    using PictureDelivery = std::function<void(const std::string& sprite)>;

    static eng::FacebookService* Service();
    void OnInitComplete();
    void OnHideGame(bool gameShown);
    void OnLoginResult(const eng::FacebookService::LoginResult& result);
    void OnGraphResult(const eng::FacebookService::GraphResult& result);
    // Closes the lobby connection of a player's login and opens a new one, once per login.
    void FinishPlayerLogin(bool signInAnew);
    void ReplaceLobbyConnection();
    void DeliverPicture(const std::string& fbId, PictureDelivery deliver);
    static void SendExitAndClose();

    std::string ownPictureSprite;
    // Deliveries waiting for the player's own picture, so that asking twice downloads once.
    std::vector<PictureDelivery> ownPictureWaiters;
    // Counts logins; an answer or time-out of an earlier login does nothing.
    int loginSerial = 0;
    bool loginFinished = true;
};
