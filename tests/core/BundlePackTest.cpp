/*
 * Builds packs from folders, reads them back from bytes and loads them through the cache, checking
 * both the content and the refusals. A pack is a text header with a format number and an index
 * length, a JSON index of that length, then the payload; Build writes this form and FromBytes
 * accepts or refuses it as a whole. The tests take a small sample pack and damage one part at a
 * time. The cache adds addresses and versions on top, and tells a failed request from an unusable
 * pack.
 */
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Makes missing folders and replaces an existing file; binary mode keeps the bytes exactly as
// given on every platform.
void WriteFile(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// An unreadable file gives an empty string, so a missing pack shows up as a mismatch in the
// comparison.
std::string ReadAll(const fs::path& file)
{
    return eng::Resources::ReadFile(file).value_or("");
}

// A small pack folder with one asset of each kind.
std::string SamplePack(const TempDir& dir)
{
    WriteFile(dir / "src/Audio/beep.wav", "RIFF....WAVEfmt beep");
    WriteFile(dir / "src/Art/chip.png", std::string("\x89PNG\r\n\x1a\n", 8) + "chip");
    WriteFile(dir / "src/Data.json", "{\"a\": 1}");
    std::string error;
    std::string pack = eng::AssetBundle::Build(dir / "src", "sample", error);
    EXPECT_EQ(error, "");
    return pack;
}

} // namespace

// The committed packs are exactly what their folders make. CASINO_UPDATE_PACKS=1 rewrites them.
TEST(BundlePack, CommittedPacksMatchTheirFolders)
{
    const fs::path assets = testpaths::AssetsDir();
    const bool update = std::getenv("CASINO_UPDATE_PACKS") != nullptr;
    int packs = 0;
    for (const auto& entry : fs::directory_iterator(assets / "bundles")) {
        if (!entry.is_directory()) {
            continue;
        }
        const std::string name = entry.path().filename().string();
        std::string error;
        // The folder's name serves both as the name inside the pack and as the name of the pack
        // file.
        const std::string built = eng::AssetBundle::Build(entry.path(), name, error);
        ASSERT_EQ(error, "") << name;
        const fs::path packFile = assets / "StreamingAssets" / name;
        // Writing comes before the comparison, so an update run also checks that the new file
        // reads back as built.
        if (update) {
            WriteFile(packFile, built);
        }
        // Comparing inside EXPECT_TRUE keeps the binary content of the packs out of a failure
        // message.
        EXPECT_TRUE(ReadAll(packFile) == built)
            << packFile << " is out of date; rebuild with CASINO_UPDATE_PACKS=1 tests_core --gtest_filter=BundlePack.*";
        ++packs;
    }
    // Without a lower bound, a bundles folder with no subfolders would pass without comparing
    // anything.
    EXPECT_GE(packs, 2);
}

TEST(BundlePack, BuildsAndReadsBackEveryKind)
{
    TempDir dir;
    std::string error;
    auto bundle = eng::AssetBundle::FromBytes(SamplePack(dir), error);
    ASSERT_NE(bundle, nullptr) << error;
    EXPECT_EQ(bundle->Name(), "sample");
    // Names are paths below the source folder without their extension, here in alphabetical order
    // although the sound was written first.
    EXPECT_EQ(bundle->AssetNames(), (std::vector<std::string>{"Art/chip", "Audio/beep", "Data"}));
    auto beep = bundle->Find("Audio/beep", "AudioClip");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->bytes, "RIFF....WAVEfmt beep");
    EXPECT_EQ(bundle->Find("Art/chip")->type, "Sprite");
    EXPECT_EQ(bundle->Find("Data")->type, "TextAsset");
    EXPECT_EQ(bundle->Find("Audio/beep", "Sprite"), nullptr);
    EXPECT_EQ(bundle->Find("Audio/missing"), nullptr);
}

TEST(BundlePack, RefusesFoldersWithFilesOfNoDataKind)
{
    // One file of an unknown kind is enough to refuse the whole folder, even beside a valid sound.
    for (const char* file : {"Audio/plugin.so", "Scripts/run.lua", "setup.sh"}) {
        TempDir dir;
        WriteFile(dir / "src/Audio/beep.wav", "beep");
        WriteFile(dir / "src" / file, "code");
        std::string error;
        EXPECT_EQ(eng::AssetBundle::Build(dir / "src", "bad", error), "") << file;
        EXPECT_NE(error.find("no asset kind"), std::string::npos) << error;
    }
    TempDir dir;
    WriteFile(dir / "src/Audio/beep.wav", "a");
    // With the extension dropped, both files would be "Audio/beep", and a lookup could not tell
    // them apart.
    WriteFile(dir / "src/Audio/beep.ogg", "b");
    std::string error;
    EXPECT_EQ(eng::AssetBundle::Build(dir / "src", "twice", error), "");
    EXPECT_NE(error.find("two files give the asset name"), std::string::npos) << error;
}

TEST(BundlePack, DamagedPacksAreRefusedAsAWhole)
{
    TempDir dir;
    const std::string good = SamplePack(dir);
    // Splits the pack into its three parts. "CASINOPACK 1 " is 13 characters, so the index length
    // stands between there and the line end: with "CASINOPACK 1 250" the line end is at 16, the 3
    // digits read 250, and the index starts at 17.
    const std::size_t headerEnd = good.find('\n');
    const std::string header = good.substr(0, headerEnd + 1);
    const std::string index = good.substr(headerEnd + 1, std::stoul(good.substr(13, headerEnd - 13)));
    const std::string payload = good.substr(header.size() + index.size());
    // Writes a matching length for the new index, so a case fails for what the index says and not
    // for a wrong header.
    auto withIndex = [&](std::string newIndex) {
        return "CASINOPACK 1 " + std::to_string(newIndex.size()) + "\n" + newIndex + payload;
    };
    // Changes the first occurrence. The text must be in the index: a failed find gives npos, and
    // replace then throws.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string changed = index;
        changed.replace(changed.find(from), from.size(), to);
        return withIndex(changed);
    };
    std::string flipped = good;
    // One bit changes and the length stays the same, so the damage shows only in the content
    // itself.
    flipped.back() = static_cast<char>(flipped.back() ^ 0x20);

    // Each entry breaks one thing. The huge offset is 2^64 - 1, to which adding a size wraps round
    // in 64 bits to a small number, so a bounds check on the plain sum would accept it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"other format", "CASINOPACK 2 " + good.substr(13)},
        {"not a pack", "PK\x03\x04 zip file"},
        {"truncated payload", good.substr(0, good.size() - 3)},
        {"truncated index", good.substr(0, header.size() + index.size() / 2)},
        {"flipped byte", flipped},
        {"index length past the end", "CASINOPACK 1 999999\n" + index},
        {"index length not a number", "CASINOPACK 1 -5\n" + index + payload},
        {"index not JSON", withIndex("{\"name\": \"x\", \"assets\": [")},
        {"executable kind", replaced("\"TextAsset\"", "\"NativeLibrary\"")},
        {"offset past the end", replaced("\"offset\":0", "\"offset\":18446744073709551615")},
        {"negative size", replaced("\"size\":", "\"size\":-")},
        {"no asset list", withIndex("{\"name\": \"x\"}")},
    };
    for (const auto& [what, bytes] : cases) {
        std::string error;
        EXPECT_EQ(eng::AssetBundle::FromBytes(bytes, error), nullptr) << what;
        // rfind with start 0 can match only at the beginning, so this tests the prefix of the
        // message.
        EXPECT_EQ(error.rfind("damaged pack: ", 0), 0u) << what << ": " << error;
    }
}

TEST(BundlePack, CacheKeepsAPackPerAddressAndVersion)
{
    TempDir dir;
    const fs::path file = dir / "packs/sample";
    WriteFile(file, SamplePack(dir));
    eng::AssetBundleCache& cache = eng::AssetBundleCache::Instance();
    const std::string address = "file://" + file.string();

    auto first = cache.Load(address, 0);
    ASSERT_NE(first.bundle, nullptr) << first.error;
    // Source and pack file both change under the same address, so the bytes found below tell which
    // build was read.
    WriteFile(dir / "src/Audio/beep.wav", "changed");
    std::string error;
    WriteFile(file, eng::AssetBundle::Build(dir / "src", "sample", error));

    // The same version takes the kept pack without reading the file again; a new version reads it.
    EXPECT_EQ(cache.Load(address, 0).bundle, first.bundle);
    auto second = cache.Load(address, 1);
    ASSERT_NE(second.bundle, nullptr);
    EXPECT_NE(second.bundle, first.bundle);
    EXPECT_EQ(second.bundle->Find("Audio/beep")->bytes, "changed");
    // Assets taken before stay valid whatever the cache does.
    auto kept = first.bundle->Find("Audio/beep");
    // Drops the cache's hold and then the test's own, so the asset must keep its bytes without its
    // bundle.
    cache.Clear();
    first.bundle.reset();
    EXPECT_EQ(kept->bytes, "RIFF....WAVEfmt beep");
}

TEST(BundlePack, AddressesOtherThanLocalFilesFailTheRequest)
{
    TempDir dir;
    // The index length of 3 covers "{}x", which is not valid JSON: the file can be read, but it is
    // no usable pack.
    WriteFile(dir / "broken", "CASINOPACK 1 3\n{}x");
    eng::AssetBundleCache& cache = eng::AssetBundleCache::Instance();
    // requestFailed is true when no file could be fetched from the address and false when a file
    // was read but refused as a pack. An error text is expected either way.
    struct Case {
        std::string address;
        bool requestFailed;
    };
    const std::vector<Case> cases = {
        {"http://example.com/lobby", true},
        {"", true},
        {(dir / "missing").string(), true},
        {dir.Path().string(), true},
        {(dir / "broken").string(), false},
    };
    for (const Case& c : cases) {
        auto result = cache.Load(c.address, 0);
        EXPECT_EQ(result.bundle, nullptr) << c.address;
        EXPECT_EQ(result.requestFailed, c.requestFailed) << c.address;
        EXPECT_FALSE(result.error.empty()) << c.address;
    }
}
