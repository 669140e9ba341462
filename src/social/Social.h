#pragma once

#include "engine/render/Picture.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The share service of the whole run: builds the link and the picture address of each target and share
// type on the game's web site ("web.host" setting), and shares through Facebook's share-link dialog,
// WhatsApp or the device's share sheet with the picture attached.
//
// Contract: one share with a picture at a time; isSharing is cleared on every way out. The picture
// download is bounded by the downloader's time-out, so a share never stays pending for ever.
class Social {
public:
    enum class Platform : std::int32_t { WhatsApp = 0, Facebook = 1, Others = 2 };
    enum class ShareType : std::int32_t { Referral = 0, PrivateTable = 1, Leaderboard = 2, LevelUp = 3, LeagueUp = 4 };

    static constexpr const char* WhatsAppPackage = "com.whatsapp";
    static constexpr const char* ShareTitle = "Vantrel Casino";
    static constexpr const char* SharedFileName = "shared img.png";
    static constexpr const char* DefaultWebHost = "www.vantrelcasino.com";

    // The target of a popup's share button: "FBShare" Facebook, "WhatsApp" WhatsApp, "Share" the share
    // sheet; nothing for any other button.
    static std::optional<Platform> PlatformOfButton(std::string_view buttonName);

    static Social& Instance();
    static void ResetInstance();

    // data fills the Facebook links' "param"; every other link takes its value from the user's data.
    void Share(Platform platform, ShareType type, const std::optional<std::string>& data = std::nullopt);
    void LoadImage(Platform platform, ShareType type);
    static std::string GetImageUrl(Platform platform, ShareType type);
    // The link of a target and share type with its value inserted percent-encoded.
    static std::string GetShareLink(Platform platform, ShareType type, std::string_view value);
    // RFC 3986: letters, digits and "-._~" stay; every other byte as %XX.
    static std::string PercentEncode(std::string_view text);
    // Writes a PNG into the folder through a temporary file and a rename, owner-only, never through a
    // link; returns the file, or nothing on failure (logged).
    static std::optional<std::filesystem::path> WriteSharedPicture(const std::filesystem::path& folder,
                                                                   const std::string& png);

    bool isSharing = false;
    // Downloaded share pictures by address; never removed.
    std::map<std::string, std::shared_ptr<const eng::Picture>> images;

private:
    void Download(const std::string& address, std::function<void(bool)> done);
    void ShareWithPicture(const std::string& address, const std::string& link, const std::string& target);
    void OpenShareSheet(const std::string& address, const std::string& link, const std::string& target);
};
