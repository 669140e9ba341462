#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// One asset-bundle pack held in memory: named data assets (sound clips, pictures, texts) read from a pack
// file. A pack is our own format, made at build time from a folder (Build) and never holding code:
//
//   "CASINOPACK 1 <index bytes>\n", then a JSON index
//   {"name": "lobby", "assets": [{"name": "Audio/select_sound", "type": "AudioClip", "offset": 0,
//                                 "size": 1234, "fnv1a64": "<16 hex digits>"}, ...]},
//   then the assets' bytes, each at its offset from the end of the index.
//
// An asset's name is its path inside the pack folder without the extension, with '/' separators. Only the
// kinds in AssetKinds exist; a pack naming any other kind, or whose sizes, offsets or checksums do not
// match, is damaged and is refused as a whole.
//
// Assets are shared: an asset taken from a bundle stays valid after the bundle is unloaded.
class AssetBundle {
public:
    struct Asset {
        std::string name;
        std::string type;
        std::string bytes;
    };

    static constexpr std::string_view Magic = "CASINOPACK";
    static constexpr int FormatVersion = 1;
    // Packs are small local data files; anything larger is refused instead of read into memory.
    static constexpr std::uintmax_t MaxPackBytes = 256u * 1024u * 1024u;

    // The data kinds a pack may hold: the kind named in the index and the file extensions it is made from.
    static const std::map<std::string, std::vector<std::string>, std::less<>>& AssetKinds();

    // Reads a pack from its bytes; null with the reason in `error` when it is damaged.
    static std::unique_ptr<AssetBundle> FromBytes(std::string_view bytes, std::string& error);
    // Makes the pack of a folder (every regular file below it, in name order). Empty with the reason in
    // `error` when a file has no known kind, two files give the same asset name, or the folder is unreadable.
    static std::string Build(const std::filesystem::path& folder, std::string_view bundleName, std::string& error);

    static std::uint64_t Checksum(std::string_view bytes);

    const std::string& Name() const { return name; }
    // The named asset; null when the pack has none of that name (or of that kind when `type` is given).
    std::shared_ptr<const Asset> Find(std::string_view assetName, std::string_view type = {}) const;
    std::vector<std::string> AssetNames() const;

private:
    std::string name;
    std::map<std::string, std::shared_ptr<const Asset>, std::less<>> assets;
};

// The engine's bundle cache and loader: loads packs by a file address ("file://" and a path, or a plain
// path) and keeps each loaded pack under its address and cache version, so a second request with the same
// version takes the kept pack without reading the file; another version reads the file again and replaces
// the kept one. Only local files are addresses; any other scheme is an error. Main thread only.
class AssetBundleCache {
public:
    // The outcome of one request: an error text (the file could not be read) or a bundle, which is null
    // when the file was read but is not a valid pack (the reason is in `error` as well).
    struct Result {
        std::string error;
        std::shared_ptr<const AssetBundle> bundle;
        bool requestFailed = false;
    };

    static AssetBundleCache& Instance();

    // Always ready: the packs are local files.
    bool Ready() const { return true; }
    Result Load(std::string_view address, std::uint32_t version);
    void Clear() { kept.clear(); }

    // The file a "file://" or plain address names; empty for any other scheme.
    static std::filesystem::path FileOf(std::string_view address);

private:
    struct Kept {
        std::uint32_t version = 0;
        std::shared_ptr<const AssetBundle> bundle;
    };
    std::map<std::string, Kept, std::less<>> kept;
};

} // namespace eng
