/*
 * Checks how share links, picture addresses, player texts and the shared picture file are formed,
 * without loading a scene. The tests that build addresses first create a HeadlessWorld with the
 * hosts from WebHost, and those hosts then appear in the expected results. The file test works in
 * a real temporary folder, and the last test drives the Social singleton, which it resets before
 * and after use.
 */
#include "core/GameModelFactory.h"
#include "core/UserDetails.h"
#include "social/FacebookManager.h"
#include "social/PlayerText.h"
#include "social/Social.h"
#include "support/DesktopServicesStand.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"


#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Platform = Social::Platform;
using Type = Social::ShareType;

// Two different hosts, so that a page link built on the graph host, or a profile picture on the
// web host, would fail its comparison.
HeadlessWorld::Options WebHost()
{
    HeadlessWorld::Options options;
    options.settings["web.host"] = "play.example.test";
    options.settings["graph.host"] = "graph.example.test";
    return options;
}

TEST(ShareLinks, EachTargetAndShareTypeLinksToItsPageWithItsValueEncoded)
{
    // Not used again by name; it has to live through the checks because its settings supply the
    // host.
    HeadlessWorld world(WebHost());
    struct Case {
        Platform platform;
        Type type;
        const char* value;
        const char* link;
    };
    const std::string site = "https://play.example.test/VantrelCasino/";
    for (const Case& c : {
             // Facebook links drop the value for referrals and private tables and carry it as
             // param otherwise; the other targets send a request type and val. Reserved characters
             // are percent-encoded, so "T#9&x=1" becomes T%239%26x%3D1 and cannot start a fragment
             // or a second parameter.
             Case{Platform::Facebook, Type::Referral, "ignored", "vldl.html"},
             Case{Platform::Facebook, Type::PrivateTable, "ignored", "vldl.html"},
             Case{Platform::Facebook, Type::Leaderboard, "1,234", "lbshare.php?param=1%2C234"},
             Case{Platform::Facebook, Type::LevelUp, "1,000th", "levelup.php?param=1%2C000th"},
             Case{Platform::Facebook, Type::LeagueUp, "GOLD & up", "leagueup.php?param=GOLD%20%26%20up"},
             Case{Platform::WhatsApp, Type::Referral, "UC42", "vldl.html?req_type=RE&val=UC42"},
             Case{Platform::Others, Type::PrivateTable, "T#9&x=1", "vldl.html?req_type=PT&val=T%239%26x%3D1"},
             Case{Platform::WhatsApp, Type::Leaderboard, "12K", "lbshare.php?req_type=RE&val=12K"},
             Case{Platform::Others, Type::LevelUp, "UC42", "levelup.php?req_type=RE&val=UC42"},
             Case{Platform::WhatsApp, Type::LeagueUp, "a/b", "leagueup.php?req_type=RE&val=a%2Fb"},
         }) {
        EXPECT_EQ(Social::GetShareLink(c.platform, c.type, c.value), site + c.link)
            << static_cast<int>(c.platform) << "/" << static_cast<int>(c.type);
    }
    // The picture depends on the share type alone, not on the target. The mixed upper and lower
    // case of the endings is part of the address.
    for (Platform platform : {Platform::WhatsApp, Platform::Facebook, Platform::Others}) {
        EXPECT_EQ(Social::GetImageUrl(platform, Type::Referral), site + "ReferFriend.jpg");
        EXPECT_EQ(Social::GetImageUrl(platform, Type::PrivateTable), site + "PTinvitation.jpg");
        EXPECT_EQ(Social::GetImageUrl(platform, Type::Leaderboard), site + "LBtopper.JPG");
        EXPECT_EQ(Social::GetImageUrl(platform, Type::LevelUp), site + "LevelUP.JPG");
        EXPECT_EQ(Social::GetImageUrl(platform, Type::LeagueUp), site + "LeagueUP.jpg");
    }
}

TEST(ShareLinks, OnlyDigitIdsOfThreeToThirtyTwoMakeAPictureAddress)
{
    HeadlessWorld world(WebHost());
    EXPECT_EQ(FacebookManager::PictureAddress("1234567"), "https://graph.example.test/1234567/picture?width=300");
    EXPECT_EQ(FacebookManager::PictureAddress("123"), "https://graph.example.test/123/picture?width=300");
    // A refused id gives an empty string instead of an address. The list goes below the limit with
    // two digits and above it with 33, and "../me" or "123?x=1" would otherwise change the path or
    // the query.
    for (const char* bad : {"", "12", "5", "12a", "../me", "1 2", "123?x=1", "123456789012345678901234567890123"}) {
        EXPECT_EQ(FacebookManager::PictureAddress(bad), "") << bad;
    }
}

TEST(PlayerTexts, NamesCommentsAndCodesLoseWhatCouldBreakAWireLine)
{
    // The literal is split after \x7f because D is a hex digit and would be read as part of the
    // escape. Control characters, tab and line breaks are dropped without a space in their place.
    EXPECT_EQ(PlayerText::Clean("AB\r\nC\x01\x7f" "D\tE"), "ABCDE");
    // The colon turns into a space while the line break just disappears, hence "tableagain".
    EXPECT_EQ(PlayerText::CleanComment("slow:table\nagain"), "slow tableagain");
    struct Case {
        const char* name;
        bool accepted;
    };
    // Four letters pass and three do not. Digits alone are refused, as are signs such as the
    // colon, comma and # that divide the lines sent to the lobby; an accented letter and an inner
    // space are fine.
    for (const Case& c : {Case{"Dave", true}, Case{"Lucky Dan", true}, Case{"Élan", true}, Case{"Bob", false}, Case{"", false},
                          Case{"12345", false}, Case{"-1234", false}, Case{"Ann:1", false}, Case{"Ann,B", false},
                          Case{"Ann#B", false}, Case{"Ann@B", false}, Case{"A^nn", false}, Case{"A%nn", false},
                          Case{"A*nn", false}, Case{"A~nn", false}, Case{"A$nn", false}, Case{"A&nn", false},
                          Case{"Ann\nB", false}}) {
        EXPECT_EQ(PlayerText::IsAcceptableName(c.name), c.accepted) << c.name;
    }
}

TEST(SharePicture, IsWrittenOwnerOnlyAndReplacesAPlantedLinkWithoutWritingThroughIt)
{
    TempDir dir;
    const std::filesystem::path victim = dir.Path() / "victim.txt";
    std::ofstream(victim) << "keep";
    // The link sits at the very name the picture will take, so simply opening that path for
    // writing would overwrite victim.txt.
    std::filesystem::create_symlink(victim, dir.Path() / Social::SharedFileName);

    std::optional<std::filesystem::path> file = Social::WriteSharedPicture(dir.Path(), "PNGDATA");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->filename().string(), "shared img.png");
    // The link itself must have given way to a regular file; the two reads below show that the new
    // bytes went there and the victim kept its own.
    EXPECT_FALSE(std::filesystem::is_symlink(*file));
    std::ifstream written(*file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "PNGDATA");
    std::ifstream kept(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    struct stat info {};
    ASSERT_EQ(::stat(file->c_str(), &info), 0);
    // The mask leaves the permission bits: read and write for the owner, nothing for group or
    // others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The two entries are victim.txt and the picture.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2) << "no temporary file left";
}

// Without WhatsApp the share stops with a notice; a share whose picture cannot come never stays pending.
TEST(SharePicture, AShareThatCannotFinishClearsTheSharingFlag)
{
    HeadlessWorld world(WebHost());
    DesktopServicesStand services;
    // Starts without any stored picture, which the second share below depends on.
    Social::ResetInstance();
    Social& social = Social::Instance();
    // The flag is read right after the call, with no step of the world between, so the share must
    // have ended inside it.
    social.Share(Platform::WhatsApp, Type::Referral);
    EXPECT_FALSE(social.isSharing);
    social.Share(Platform::Others, Type::LevelUp);
    EXPECT_FALSE(social.isSharing) << "no downloader: nothing to wait for";
    EXPECT_TRUE(services.Share().Shared().empty());
    Social::ResetInstance();
}

} // namespace
