/*
 * Turns a share request into a link and a picture address and hands them to Facebook or to the
 * device's share sheet. Share picks the value for the link and splits the paths: Facebook gets
 * both addresses and is done, while the other targets go through ShareWithPicture, Download and
 * OpenShareSheet, which writes the picture to a file and attaches it. Downloaded pictures stay in
 * images, so LoadImage can fetch one ahead of time and a later share finds it there. isSharing
 * covers the time from the start of the download to the end of its callback.
 */
#include "social/Social.h"

#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "core/UserDetails.h"
#include "social/FacebookManager.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/HttpPicture.h"
#include "engine/platform/Platform.h"
#include "engine/render/PngWriter.h"
#include "engine/services/Services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

using Platform = Social::Platform;
using ShareType = Social::ShareType;

// Holds the one instance. Instance fills it on first use and again after ResetInstance, which
// destroys the service together with its downloaded pictures.
std::unique_ptr<Social>& Slot()
{
    static std::unique_ptr<Social> social;
    return social;
}

std::string Site()
{
    return "https://" + eng::Settings::Get("web.host", Social::DefaultWebHost);
}

// The path of a link, with "{0}" where the value goes (none for the plain Facebook page).
std::string LinkPath(Platform platform, ShareType type)
{
    if (platform == Platform::Facebook) {
        switch (type) {
        case ShareType::Referral:
        case ShareType::PrivateTable: return "/VantrelCasino/vldl.html";
        case ShareType::Leaderboard: return "/VantrelCasino/lbshare.php?param={0}";
        case ShareType::LevelUp: return "/VantrelCasino/levelup.php?param={0}";
        case ShareType::LeagueUp: return "/VantrelCasino/leagueup.php?param={0}";
        }
    }
    switch (type) {
    case ShareType::Referral: return "/VantrelCasino/vldl.html?req_type=RE&val={0}";
    case ShareType::PrivateTable: return "/VantrelCasino/vldl.html?req_type=PT&val={0}";
    case ShareType::Leaderboard: return "/VantrelCasino/lbshare.php?req_type=RE&val={0}";
    case ShareType::LevelUp: return "/VantrelCasino/levelup.php?req_type=RE&val={0}";
    case ShareType::LeagueUp: return "/VantrelCasino/leagueup.php?req_type=RE&val={0}";
    }
    // Reached only by a ShareType value outside the enum, since both switches return for each
    // named one.
    return "/VantrelCasino/vldl.html";
}

void Toast(float seconds, const std::string& message)
{
    if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
        popups->SetToast(seconds, message);
    }
}

} // namespace

Social& Social::Instance()
{
    if (!Slot()) {
        Slot() = std::make_unique<Social>();
    }
    return *Slot();
}

std::optional<Platform> Social::PlatformOfButton(std::string_view buttonName)
{
    if (buttonName == "FBShare") {
        return Platform::Facebook;
    }
    if (buttonName == "WhatsApp") {
        return Platform::WhatsApp;
    }
    if (buttonName == "Share") {
        return Platform::Others;
    }
    return std::nullopt;
}

void Social::ResetInstance()
{
    Slot().reset();
}

std::string Social::PercentEncode(std::string_view text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The ranges are plain ASCII, so a UTF-8 letter is escaped byte by byte: "é" is C3 A9 and
        // becomes "%C3%A9", where C3 gives Hex[12] and Hex[3].
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
        }
    }
    return out;
}

std::string Social::GetShareLink(Platform platform, ShareType type, std::string_view value)
{
    std::string path = LinkPath(platform, type);
    // Encoding before insertion keeps a '&' or '#' in the value from ending the parameter: "A&1"
    // for a WhatsApp table link ends in "val=A%261". The Facebook referral and table links have no
    // slot, so the value is ignored there.
    if (const std::size_t slot = path.find("{0}"); slot != std::string::npos) {
        path.replace(slot, 3, PercentEncode(value));
    }
    return Site() + path;
}

std::string Social::GetImageUrl(Platform platform, ShareType type)
{
    (void)platform;
    switch (type) {
    case ShareType::PrivateTable: return Site() + "/VantrelCasino/PTinvitation.jpg";
    case ShareType::Leaderboard: return Site() + "/VantrelCasino/LBtopper.JPG";
    case ShareType::LevelUp: return Site() + "/VantrelCasino/LevelUP.JPG";
    case ShareType::LeagueUp: return Site() + "/VantrelCasino/LeagueUP.jpg";
    // Leaves the switch for the referral picture below, which also serves as the fallback for a
    // value outside the enum.
    case ShareType::Referral: break;
    }
    return Site() + "/VantrelCasino/ReferFriend.jpg";
}

void Social::Download(const std::string& address, std::function<void(bool)> done)
{
    // A picture already held is answered at once, before Download returns, so a caller must have
    // its state set by then.
    if (images.count(address) != 0) {
        done(true);
        return;
    }
    eng::HttpPicture* downloader = eng::HttpPicture::Current();
    if (downloader == nullptr) {
        done(false);
        return;
    }
    downloader->Download(address, [this, address, done = std::move(done)](const eng::HttpPicture::Result& result) {
        if (result.ok && result.picture && images.count(address) == 0) {
            images[address] = result.picture;
        }
        if (!result.ok) {
            eng::Log::Info("Share picture download failed: " + result.error);
        }
        // Answers by what images holds, not by result.ok: a result without a picture counts as a
        // failure, and a picture stored meanwhile by another download as a success. OpenShareSheet
        // needs this, as it dereferences images[address] without a test.
        done(images.count(address) != 0);
    });
}

void Social::LoadImage(Platform platform, ShareType type)
{
    Download(GetImageUrl(platform, type), [](bool) {});
}

void Social::Share(Platform platform, ShareType type, const std::optional<std::string>& data)
{
    // While a picture share is pending, further requests are dropped, not queued, and that
    // includes Facebook ones.
    if (isSharing) {
        return;
    }
    const UserDetails& user = GameModelFactory::Instance().userDetails;
    std::string value;
    if (platform == Platform::Facebook) {
        value = data.value_or("");
    } else {
        // The data argument is not used on this branch: a table invitation carries the table id,
        // the other types the user's code.
        value = type == ShareType::PrivateTable ? user.tableId : user.UserCode();
    }
    const std::string link = GetShareLink(platform, type, value);
    const std::string picture = GetImageUrl(platform, type);
    if (platform == Platform::Facebook) {
        if (FacebookManager* facebook = FacebookManager::instance) {
            facebook->FacebookShare(ShareTitle, "", link, picture);
        }
        return;
    }
    std::string target;
    if (platform == Platform::WhatsApp) {
        eng::Services* services = eng::Services::Current();
        // Tested before the download starts, so a share that cannot go through neither fetches a
        // picture nor sets isSharing.
        if (services == nullptr || !services->Share().IsAppInstalled(WhatsAppPackage)) {
            Toast(1.7f, "Install WhatsApp to share on it");
            return;
        }
        target = WhatsAppPackage;
    }
    ShareWithPicture(picture, link, target);
}

void Social::ShareWithPicture(const std::string& address, const std::string& link, const std::string& target)
{
    // Set before Download, which may call back at once. Set afterwards, it would overwrite the
    // callback's false and block the shares that follow.
    isSharing = true;
    Download(address, [this, address, link, target](bool ready) {
        if (ready) {
            OpenShareSheet(address, link, target);
        }
        isSharing = false;
    });
}

void Social::OpenShareSheet(const std::string& address, const std::string& link, const std::string& target)
{
    eng::Services* services = eng::Services::Current();
    eng::Platform* platform = eng::Platform::Current();
    if (services == nullptr || platform == nullptr) {
        return;
    }
    const std::filesystem::path folder = platform->cacheFolder.Path();
    if (folder.empty()) {
        return;
    }
    std::optional<std::filesystem::path> file = WriteSharedPicture(folder, eng::EncodePng(*images[address]));
    if (!file) {
        return;
    }
    eng::ShareSheet::Request request;
    request.subject = ShareTitle;
    request.title = ShareTitle;
    request.text = link;
    request.targetPackage = target;
    request.attachedFile = *file;
    services->Share().Share(request, {});
}

std::optional<std::filesystem::path> Social::WriteSharedPicture(const std::filesystem::path& folder,
                                                                const std::string& png)
{
    const std::filesystem::path target = folder / SharedFileName;
    // The temporary file lies in the target's own folder because rename works only within one file
    // system. mkstemp fills in the XXXXXX in place, so pattern then holds the real file name.
    std::string pattern = (folder / "shared-img-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        eng::Log::Error("Cannot write the share picture in " + folder.string());
        return std::nullopt;
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    std::size_t written = 0;
    // write may take fewer bytes than asked, so each pass goes on from written. An error or a 0
    // ends the loop early, and the size test below then fails.
    while (written < png.size()) {
        const ssize_t n = ::write(fd, png.data() + written, png.size() - written);
        if (n <= 0) {
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename, so the final name is not given to a picture that has
    // not reached the disk.
    const bool ok = written == png.size() && ::fsync(fd) == 0;
    ::close(fd);
    // rename replaces a planted link itself; it never writes through it.
    if (!ok || std::rename(pattern.c_str(), target.c_str()) != 0) {
        // Removes the temporary file, so failed attempts do not pile up in the folder under new
        // random names.
        std::remove(pattern.c_str());
        eng::Log::Error("Cannot write the share picture " + target.string());
        return std::nullopt;
    }
    return target;
}
