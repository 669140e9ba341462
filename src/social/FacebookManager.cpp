/*
 * Connects the game to the Facebook service. A login runs from Login through OnLoginResult and a
 * Graph request to OnGraphResult, and a login started by the player ends in FinishPlayerLogin,
 * which gets the lobby connection replaced. Since answers arrive later, loginSerial marks which
 * attempt they belong to and loginFinished lets an attempt finish once. Pictures take a separate
 * path through DeliverPicture, which caches the player's own sprite and shares one download among
 * those waiting for it.
 */
#include "social/FacebookManager.h"

#include "core/CustomEventManager.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/UserDetails.h"
#include "net/LobbyServerRequest.h"
#include "net/SocketManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SecretMask.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/platform/HttpPicture.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"

#include <map>

ENG_REGISTER_COMPONENT(FacebookManager);

// Set in OnCreate and cleared in OnDestroyed, so it is null outside that span and callers check
// it. It does not own the component.
FacebookManager* FacebookManager::instance = nullptr;

namespace {

// Asks for the same three fields that OnGraphResult stores; a new field has to be added in both
// places.
constexpr const char* ProfileRequest = "me?fields=first_name,last_name,email";
constexpr std::size_t MinFacebookIdLength = 3;
constexpr std::size_t MaxFacebookIdLength = 32;

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

} // namespace

// Looked up on each call and null when there are no services, so every caller tests the result.
eng::FacebookService* FacebookManager::Service()
{
    eng::Services* services = eng::Services::Current();
    return services == nullptr ? nullptr : &services->Facebook();
}

void FacebookManager::OnCreate()
{
    instance = this;
    gameModel = &GameModelFactory::Instance();
    AppFriends.clear();
    if (GameManager* manager = GameManager::Existing()) {
        // The hook captures nothing and reads instance when it is called, so it is harmless after
        // this component is gone.
        manager->services.sendFacebookInvite = [] {
            if (instance != nullptr) {
                instance->SendAppRequest();
            }
        };
    }
    eng::FacebookService* service = Service();
    if (service == nullptr) {
        return;
    }
    // A service that is already running is just activated. OnInitComplete is not reached on this
    // path, and neither is its automatic login.
    if (service->IsInitialized()) {
        service->ActivateApp();
        return;
    }
    eng::Ref<FacebookManager> self(this);
    service->Initialize(
        [self] {
            if (FacebookManager* manager = self.Get()) {
                manager->OnInitComplete();
            }
        },
        [self](bool gameShown) {
            if (FacebookManager* manager = self.Get()) {
                manager->OnHideGame(gameShown);
            }
        });
}

void FacebookManager::OnDestroyed()
{
    // Another component may have taken over instance since; its pointer must not be cleared by the
    // old one.
    if (instance == this) {
        instance = nullptr;
    }
    ownPictureWaiters.clear();
}

void FacebookManager::OnInitComplete()
{
    eng::FacebookService* service = Service();
    if (service == nullptr || !service->IsInitialized()) {
        eng::Log::Info("Failed to Initialize the Facebook SDK");
        return;
    }
    service->ActivateApp();
    // A stored id without a live session means the player linked the account earlier, so the login
    // is renewed. Passing false leaves the lobby connection open.
    if (User().fbId.size() > 3 && !service->IsLoggedIn()) {
        Login(false);
    }
}

void FacebookManager::OnHideGame(bool gameShown)
{
    // Scale 0 freezes game time while the game is hidden, and scale 1 lets it run again.
    eng::Time::SetTimeScale(gameShown ? 1.0f : 0.0f);
}

// The exit message has to go out before the close, as it travels over the same socket.
void FacebookManager::SendExitAndClose()
{
    if (auto& lobby = SocketManager::Instance().lobbySocket) {
        lobby->ExitLobby();
        lobby->CloseSocketConnection();
    }
}

// True means the player asked for the login: the lobby connection is closed first and reopened at
// the end. False is the silent renewal, which does not touch the connection.
void FacebookManager::Login(bool closeConnection)
{
    isFirstLogin = closeConnection;
    // If login 1 is still open when login 2 starts, the answer and time-out of login 1 find serial
    // 2 and do nothing.
    const int serial = ++loginSerial;
    loginFinished = false;
    if (closeConnection) {
        // From here the player has no lobby connection, so every outcome of this attempt has to
        // reach FinishPlayerLogin.
        SendExitAndClose();
        // The dialog stops game time while it covers the game, so the time-out counts real time.
        eng::Ref<FacebookManager> self(this);
        // The lambda captures nothing and takes its state as parameters. Parameters are copied
        // into the coroutine frame, whereas captures would die with the temporary lambda while the
        // routine is still waiting.
        StartRoutine([](eng::Ref<FacebookManager> me, int login) -> eng::Routine {
            co_await eng::WaitRealSeconds(LoginTimeout);
            FacebookManager* manager = me.Get();
            if (manager != nullptr && manager->loginSerial == login && !manager->loginFinished) {
                eng::Log::Info("Facebook login did not answer in time; signing in again as before");
                manager->FinishPlayerLogin(false);
            }
        }(self, serial));
    }
    eng::FacebookService* service = Service();
    if (service == nullptr) {
        eng::Log::Info("Facebook login is not available on this device");
        // Finishes at once, so the player does not wait out the time-out for a login that cannot
        // happen.
        if (closeConnection) {
            FinishPlayerLogin(false);
        }
        return;
    }
    eng::Ref<FacebookManager> self(this);
    service->LogInWithReadPermissions({"public_profile", "email"},
                                      [self, serial](const eng::FacebookService::LoginResult& result) {
                                          FacebookManager* manager = self.Get();
                                          if (manager != nullptr && manager->loginSerial == serial) {
                                              manager->OnLoginResult(result);
                                          }
                                      });
}

// The passed result is not consulted. Whether the service is logged in and holds a token decides,
// so cancel and failure take the same path.
void FacebookManager::OnLoginResult(const eng::FacebookService::LoginResult& result)
{
    (void)result;
    eng::FacebookService* service = Service();
    std::optional<eng::FacebookService::AccessToken> token;
    if (service != nullptr && service->IsLoggedIn()) {
        token = service->CurrentAccessToken();
    }
    if (!token) {
        if (isFirstLogin) {
            eng::Log::Info("User cancelled login");
            // False signs the player in again with the identity held before.
            FinishPlayerLogin(false);
        } else {
            loginFinished = true;
        }
        return;
    }
    // Stored before the profile is requested, so the account can be linked even if that request
    // fails.
    User().SetFBID(token->userId);
    eng::Log::Info("Facebook login for user id " + eng::MaskSecret(token->userId));
    User().SetFBImageURL(PictureAddress(token->userId));
    for (const std::string& permission : token->permissions) {
        eng::Log::Info("Facebook permission granted: " + permission);
    }
    // Keeps the serial of the running login instead of drawing a new one, so the time-out started
    // in Login also covers the Graph request.
    const int serial = loginSerial;
    eng::Ref<FacebookManager> self(this);
    service->GraphRequest(ProfileRequest, [self, serial](const eng::FacebookService::GraphResult& graph) {
        FacebookManager* manager = self.Get();
        if (manager != nullptr && manager->loginSerial == serial) {
            manager->OnGraphResult(graph);
        }
    });
}

void FacebookManager::OnGraphResult(const eng::FacebookService::GraphResult& result)
{
    if (!result.error.empty() || !result.dictionary.is_object()) {
        // No profile: the id is stored, so the new connection still links the accounts.
        eng::Log::Info("Facebook UserDetails Result  none");
        FinishPlayerLogin(true);
        return;
    }
    // The profile's values are personal data: the log names the fields that came, not what they hold.
    std::string fields;
    for (const auto& [key, value] : result.dictionary.items()) {
        (void)value;
        fields += fields.empty() ? key : ", " + key;
    }
    eng::Log::Info("Facebook UserDetails Result  fields: " + fields);
    // Pairs a profile key with the setter that stores its value, so one loop handles all the
    // fields.
    struct Field {
        const char* key;
        void (UserDetails::*store)(std::string_view);
    };
    static constexpr Field fieldsInOrder[] = {{"first_name", &UserDetails::SetFBFirstName},
                                              {"last_name", &UserDetails::SetFBLastName},
                                              {"email", &UserDetails::SetFBEmail}};
    bool complete = true;
    // Stops at the first field that is absent or not a string. Without last_name, for example, the
    // first name is stored, the email is not looked at and no FacebookPic event is raised; the
    // login still finishes as a success.
    for (const Field& field : fieldsInOrder) {
        const auto entry = result.dictionary.find(field.key);
        if (entry == result.dictionary.end() || !entry->is_string()) {
            eng::Log::Info(std::string("<FacebookManager> GetUserDetail Exception : the profile has no ") + field.key);
            complete = false;
            break;
        }
        (User().*field.store)(entry->get<std::string>());
    }
    if (complete) {
        CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::FacebookPic);
    }
    FinishPlayerLogin(true);
}

void FacebookManager::FinishPlayerLogin(bool signInAnew)
{
    // Both an answer and the time-out can get here; the first one acts and the later one returns.
    if (loginFinished) {
        return;
    }
    loginFinished = true;
    // A silent login did not close the lobby connection, so there is nothing to replace.
    if (!isFirstLogin) {
        return;
    }
    // With a GameManager the new sign-in is handed to it. Without one, the code falls through and
    // replaces the connection directly.
    if (signInAnew) {
        if (GameManager* manager = GameManager::Existing()) {
            manager->OnFBLoginOrLogoutSuccess(true);
            return;
        }
    }
    ReplaceLobbyConnection();
}

// Prefers the hook in the game's services and falls back to the socket manager when the hook is
// not set or there is no GameManager.
void FacebookManager::ReplaceLobbyConnection()
{
    if (GameManager* manager = GameManager::Existing(); manager != nullptr && manager->services.connectNewLobby) {
        manager->services.connectNewLobby();
    } else {
        SocketManager::Instance().ConnectToNewSocket();
    }
}

void FacebookManager::Logout()
{
    // Makes the answer and time-out of a login still in progress stale, so they cannot sign the
    // player back in after the logout.
    ++loginSerial;
    loginFinished = true;
    SendExitAndClose();
    // Without this, DeliverPicture would go on serving the previous account's picture for "NA".
    ownPictureSprite.clear();
    UserDetails& user = User();
    // "NA" marks an unlinked account: it fails the length tests on the id, and PictureAddress
    // returns an empty address for it.
    user.SetFBID("NA");
    user.SetFBImageURL("NA");
    user.SetFBEmail("NA");
    if (eng::FacebookService* service = Service()) {
        service->LogOut();
    }
    if (GameManager* manager = GameManager::Existing()) {
        manager->OnFBLoginOrLogoutSuccess(false);
    } else {
        ReplaceLobbyConnection();
    }
}

std::string FacebookManager::PictureAddress(std::string_view fbId)
{
    if (fbId.size() < MinFacebookIdLength || fbId.size() > MaxFacebookIdLength) {
        return {};
    }
    // "NA" already fails on length, and "12a4" fails here. Allowing digits alone keeps an id from
    // adding a slash or query of its own to the address.
    for (char c : fbId) {
        if (c < '0' || c > '9') {
            return {};
        }
    }
    // Digits need no percent-encoding, so the id goes in as it is.
    return "https://" + eng::Settings::Get("graph.host", DefaultGraphHost) + "/" + std::string(fbId) +
           "/picture?width=300";
}

// Delivers at once from the cache, later after a download, or not at all: an unusable id, a
// missing downloader or a failed download leaves deliver uncalled, so callers must not count on an
// answer.
void FacebookManager::DeliverPicture(const std::string& requestedId, PictureDelivery deliver)
{
    const std::string fbId = requestedId == "NA" ? User().fbId : requestedId;
    // Also true when a caller passes the player's real id instead of "NA", so both forms share the
    // cache.
    const bool own = fbId == User().fbId;
    if (own && !ownPictureSprite.empty()) {
        deliver(ownPictureSprite);
        return;
    }
    const std::string address = PictureAddress(fbId);
    eng::HttpPicture* downloader = eng::HttpPicture::Current();
    if (address.empty() || downloader == nullptr) {
        return;
    }
    if (own) {
        ownPictureWaiters.push_back(std::move(deliver));
        // The first waiter starts the download; a second finds the list at size 2 and just waits
        // for the same result.
        if (ownPictureWaiters.size() > 1) {
            return;
        }
    }
    eng::Ref<FacebookManager> self(this);
    // For the player's own picture deliver has already been moved into the waiter list, so the
    // callback uses its captured copy for other players alone.
    downloader->Download(address, eng::Ref<eng::Component>(this),
                         [self, own, deliver](const eng::HttpPicture::Result& result) {
                             FacebookManager* manager = self.Get();
                             if (manager == nullptr) {
                                 return;
                             }
                             if (!own) {
                                 if (result.ok) {
                                     deliver(result.sprite);
                                 }
                                 return;
                             }
                             // The list is emptied before the result is looked at. After a failure
                             // the next request therefore finds no waiters and starts a fresh
                             // download.
                             auto waiters = std::move(manager->ownPictureWaiters);
                             manager->ownPictureWaiters.clear();
                             if (!result.ok) {
                                 return;
                             }
                             // Cached before the waiters are called, so a waiter that asks for the
                             // picture again is served from the cache.
                             manager->ownPictureSprite = result.sprite;
                             for (auto& waiting : waiters) {
                                 waiting(result.sprite);
                             }
                         });
}

void FacebookManager::GetFBPic(const std::string& playerName, const std::string& fbId)
{
    DeliverPicture(fbId, [playerName](const std::string& sprite) {
        CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::OnFBPicDownloaded,
                                              {playerName, sprite});
        eng::Log::Info("Facebook : Profile pic is set for user == " + playerName);
    });
}

void FacebookManager::GetFBPic(eng::Image& image, const std::string& fbId)
{
    // The image may be destroyed while the download runs; the Ref then comes back empty and the
    // sprite is dropped.
    eng::Ref<eng::Image> target(&image);
    DeliverPicture(fbId, [target](const std::string& sprite) {
        if (eng::Image* picture = target.Get()) {
            picture->SetSprite(sprite);
        }
    });
}

void FacebookManager::SendAppRequest(const std::string& message, const std::string& title)
{
    eng::FacebookService* service = Service();
    if (service == nullptr) {
        return;
    }
    eng::FacebookService::AppRequest request;
    request.message = message.empty() ? DefaultInviteMessage : message;
    // Facebook's filter for people who do not use the app yet.
    request.filters = {"app_non_users"};
    request.maxRecipients = 0;
    request.title = title.empty() ? DefaultInviteTitle : title;
    service->SendAppRequest(request, {});
}

void FacebookManager::FacebookShare(const std::string& title, const std::string& content, const std::string& link,
                                    const std::string& picture)
{
    if (eng::FacebookService* service = Service()) {
        // ShareLink takes the link first, unlike this method. All four arguments are strings, so a
        // mixed-up order would still compile.
        service->ShareLink(link, title, content, picture);
    }
}
