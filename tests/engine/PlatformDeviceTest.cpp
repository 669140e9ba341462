/*
 * Exercises the device description and the per-user folders on temporary data folders, so nothing
 * is read from or left in a real one. Identity is tested by building a second Device on the same
 * folder, which can agree with the first only through the file on disk. File modes are read back
 * with stat.
 */
#include "engine/platform/Platform.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

using eng::Device;

TEST(PlatformDeviceTest, IdentifierIsCreatedOnceAndKeptInTheDataFolder)
{
    TempDir dir;
    std::string first = Device(dir.Path(), "1.0", "com.example.casino").UniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(Device(dir.Path(), "1.0", "com.example.casino").UniqueIdentifier(), first);

    struct stat st {};
    ASSERT_EQ(::stat((dir / Device::IdentifierFileName).c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving only the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    TempDir otherMachine;
    EXPECT_NE(Device(otherMachine.Path(), "1.0", "x").UniqueIdentifier(), first);
}

TEST(PlatformDeviceTest, ADamagedIdentifierFileIsReplaced)
{
    TempDir dir;
    std::ofstream(dir / Device::IdentifierFileName) << "not-an-id,#\n";
    std::string identifier = Device(dir.Path(), "1.0", "x").UniqueIdentifier();
    EXPECT_EQ(identifier.size(), 32u);
    EXPECT_EQ(identifier.find_first_not_of("0123456789abcdef"), std::string::npos);
    // A second Device must find the replacement, which shows that it was written back to the file
    // and not just made up in memory.
    EXPECT_EQ(Device(dir.Path(), "1.0", "x").UniqueIdentifier(), identifier);
}

TEST(PlatformDeviceTest, NameAndModelCarryNoFieldSeparators)
{
    struct Case {
        const char* raw;
        const char* clean;
    };
    // Separators and control characters are removed, not replaced, and outer spaces are trimmed. A
    // name with nothing left becomes Unknown, so the field is not empty. Bytes above 0x7F stay,
    // which keeps UTF-8 letters whole.
    const Case cases[] = {
        {"my-laptop", "my-laptop"},
        {"a,b:c#d$e", "abcde"},
        {"line\nbreak\ttab", "linebreaktab"},
        {"  padded  ", "padded"},
        {",:#$", "Unknown"},
        {"", "Unknown"},
        {"Caf\xC3\xA9 PC", "Caf\xC3\xA9 PC"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Device::Clean(c.raw), c.clean) << c.raw;
    }
    TempDir dir;
    Device device(dir.Path(), "2.3.4", "com.example.casino");
    // These texts come from the machine running the test, so only their form can be checked, not
    // their value.
    for (const std::string& text : {device.Name(), device.Model()}) {
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find_first_of(",:#$\n"), std::string::npos) << text;
    }
    EXPECT_EQ(device.ApplicationVersion(), "2.3.4");
    EXPECT_EQ(device.ApplicationIdentifier(), "com.example.casino");
}

TEST(PlatformDeviceTest, CacheFolderIsCreatedOwnerOnlyAndKeepsFilesInside)
{
    TempDir dir;
    eng::Platform platform(dir.Path(), "1.0", "x");
    std::filesystem::path file = platform.cacheFolder.File("shared img.png");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.parent_path(), dir / "cache");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "cache").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Only a plain file name is accepted. These would name the folder itself, its parent,
    // something outside it or a subfolder, and the answer is an empty path.
    for (const char* bad : {"", ".", "..", "../prefs.db", "a/b"}) {
        EXPECT_TRUE(platform.cacheFolder.File(bad).empty()) << bad;
    }
}

TEST(PlatformDeviceTest, CurrentFollowsTheInstalledScope)
{
    TempDir dir;
    eng::Platform platform(dir.Path(), "1.0", "x");
    EXPECT_EQ(eng::Platform::Current(), nullptr);
    {
        eng::Platform::Scope scope(platform);
        EXPECT_EQ(eng::Platform::Current(), &platform);
    }
    EXPECT_EQ(eng::Platform::Current(), nullptr);
}

} // namespace
