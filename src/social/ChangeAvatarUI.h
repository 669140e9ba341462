#pragma once

#include "core/PopupMenuBase.h"

#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Image;
class InputField;
class ScrollRect;
class Slider;
class Text;
class Toggle;
}

class UserDetails;

// The profile popup: the player's name, balances, level and experience, the avatar row (with the Facebook
// picture first for a linked player), the name editor (in the lobby only) and Facebook connect or
// disconnect. A changed avatar or name is sent to the lobby server and announced when the popup closes.
class ChangeAvatarUI : public PopupMenuBase {
public:
    void ReadProperties(eng::Properties& properties) override;
    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnFrame() override;
    void OnClick(const std::string& name) override;
    void OnToggle(bool value, const std::string& toggleName) override;
    void GoBack() override;

    // The name check at the end of editing: refused names bring the stored name back and show the error.
    void OnNameEndEdit(const std::string& typed);

    static constexpr float ExperienceSeconds = 1.0f;

    int selectedAvatarId = 1;
    int currentAvatar = 0;
    std::string currentName;
    bool isFBProfilePic = false;
    bool isLobby = false;
    bool isFirstProfileToggle = true;
    std::vector<eng::Ref<eng::Toggle>> avatarToggle;
    // The data asset's avatar pictures; avatar id n from 1 shows avatars[n - 1].
    std::vector<std::string> avatars;
    // The avatar entry template (a prefab name).
    std::string avatarElement = "AvatarEntry";

private:
    void ShowAvatars();
    void ShowOwnPicture(eng::Image* image);
    void ShowExperienceTexts(float value);
    // Offline no profile answer ever comes: the level record then holds defaults, not facts to show.
    static bool ExperienceKnown(const UserDetails& user);
    // The level the bar leads to: the server's, or the one after the current level while it sent none.
    static std::int32_t NextLevelShown(const UserDetails& user);
    // Sends the avatar and name and announces them.
    void SendChange();
    int AvatarCount() const;
    // The picture of avatar id (from 1), "" outside the data asset's list.
    std::string AvatarSprite(int id) const;

    eng::Ref<eng::Object> horizontalGrid;
    eng::Ref<eng::ScrollRect> avatarsScollRect;
    eng::Ref<eng::Image> playerIcon;
    eng::Ref<eng::InputField> nameField;
    eng::Ref<eng::Object> nameError;
    eng::Ref<eng::Slider> expBar;
    eng::Ref<eng::Object> facebookConnect;
    eng::Ref<eng::Text> facebookButtonText;
    float expFrom = 0.0f;
    float expTo = 0.0f;
    float expElapsed = ExperienceSeconds;
};
