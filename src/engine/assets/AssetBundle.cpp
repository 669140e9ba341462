/*
 * Packs a folder of data files into one byte string, reads such a string back, and caches loaded
 * packs. Build writes a header line, a JSON index and the joined file bytes; FromBytes takes them
 * apart in that order and returns a bundle only if each entry passes its checks.
 * AssetBundleCache::Load turns an address into a path, reads the file, hands the bytes to
 * FromBytes and keeps the result under the address. Building and reading share Checksum and Hex64,
 * so a change to the hash or its text form makes packs built earlier fail to load.
 */
#include "engine/assets/AssetBundle.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>
#include <set>
#include <system_error>

namespace eng {

namespace {

std::string Hex64(std::uint64_t value)
{
    // Room for sixteen digits and the terminator. Zero padding fixes the width, so 255 becomes
    // fourteen zeros and ff, and the text can be compared directly with the one in the index.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string KindOfExtension(std::string extension)
{
    // Lower-casing lets .PNG match .png. The parameter is unsigned char because std::tolower is
    // undefined for negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [kind, extensions] : AssetBundle::AssetKinds()) {
        if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
            return kind;
        }
    }
    return {};
}

} // namespace

const std::map<std::string, std::vector<std::string>, std::less<>>& AssetBundle::AssetKinds()
{
    static const std::map<std::string, std::vector<std::string>, std::less<>> kinds = {
        {"AudioClip", {".wav", ".ogg"}},
        {"Sprite", {".png"}},
        {"TextAsset", {".json", ".txt"}},
    };
    return kinds;
}

std::uint64_t AssetBundle::Checksum(std::string_view bytes)
{
    // 64-bit FNV-1a: each byte is XORed in before the multiplication, which wraps modulo 2^64.
    // Empty input returns this starting value.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::unique_ptr<AssetBundle> AssetBundle::FromBytes(std::string_view bytes, std::string& error)
{
    auto fail = [&](std::string why) -> std::unique_ptr<AssetBundle> {
        error = "damaged pack: " + std::move(why);
        return nullptr;
    };
    const std::size_t headerEnd = bytes.find('\n');
    // A first newline more than 64 characters in counts as no header line at all.
    if (headerEnd == std::string_view::npos || headerEnd > 64) {
        return fail("no header line");
    }
    const std::string_view header = bytes.substr(0, headerEnd);
    const std::string expectedStart = std::string(Magic) + " " + std::to_string(FormatVersion) + " ";
    if (header.substr(0, expectedStart.size()) != expectedStart) {
        return fail("not a pack of format " + std::to_string(FormatVersion));
    }
    // In "CASINOPACK 1 1234" the expected start is 13 characters long, which leaves "1234" as the
    // index length.
    const std::string_view lengthText = header.substr(expectedStart.size());
    std::size_t indexLength = 0;
    auto [end, ec] = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), indexLength);
    // from_chars accepts no leading blank or sign and stops at the first non-digit, so comparing
    // end with the end of the text refuses "12x", while an empty length sets ec.
    if (ec != std::errc() || end != lengthText.data() + lengthText.size()) {
        return fail("bad index length");
    }
    const std::string_view rest = bytes.substr(headerEnd + 1);
    if (indexLength > rest.size()) {
        return fail("index runs past the end of the file");
    }
    // The final false switches exceptions off: malformed JSON gives a discarded value, which is
    // tested below.
    const nlohmann::json index = nlohmann::json::parse(rest.substr(0, indexLength), nullptr, false);
    const std::string_view payload = rest.substr(indexLength);
    if (index.is_discarded() || !index.is_object()) {
        return fail("index is not a JSON object");
    }
    auto bundle = std::make_unique<AssetBundle>();
    const auto nameIt = index.find("name");
    const auto assetsIt = index.find("assets");
    if (nameIt == index.end() || !nameIt->is_string() || assetsIt == index.end() || !assetsIt->is_array()) {
        return fail("index lacks its name or asset list");
    }
    bundle->name = nameIt->get<std::string>();
    for (const nlohmann::json& entry : *assetsIt) {
        if (!entry.is_object()) {
            return fail("asset entry is not an object");
        }
        // Returns a pointer into the index, valid while index lives. A missing field and one of
        // the wrong type both give null, so a single test below covers both.
        auto text = [&](const char* key) -> const std::string* {
            auto it = entry.find(key);
            return it != entry.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
        };
        // The parser stores non-negative integers as unsigned, so negative numbers and fractions
        // end up as a missing field.
        auto number = [&](const char* key) -> std::optional<std::uint64_t> {
            auto it = entry.find(key);
            if (it == entry.end() || !it->is_number_unsigned()) {
                return std::nullopt;
            }
            return it->get<std::uint64_t>();
        };
        const std::string* assetName = text("name");
        const std::string* type = text("type");
        const std::string* checksum = text("fnv1a64");
        const std::optional<std::uint64_t> offset = number("offset");
        const std::optional<std::uint64_t> size = number("size");
        if (!assetName || assetName->empty() || !type || !checksum || !offset || !size) {
            return fail("asset entry lacks a field");
        }
        if (!AssetKinds().contains(*type)) {
            return fail("asset " + *assetName + " is of the unknown kind " + *type);
        }
        // Testing the offset first keeps the subtraction from wrapping, and no sum of two large
        // numbers is formed that could overflow. With a payload of 100 bytes, offset 90 and size
        // 20 fail because 20 is more than the 10 left.
        if (*offset > payload.size() || *size > payload.size() - *offset) {
            return fail("asset " + *assetName + " runs past the end of the file");
        }
        std::string data(payload.substr(static_cast<std::size_t>(*offset), static_cast<std::size_t>(*size)));
        // The copy is hashed, so the bytes stored are the bytes that were checked. The comparison
        // is between texts: the index must use lower-case digits with leading zeros.
        if (Hex64(Checksum(data)) != *checksum) {
            return fail("asset " + *assetName + " does not match its checksum");
        }
        auto asset = std::make_shared<Asset>(Asset{*assetName, *type, std::move(data)});
        // emplace leaves an existing entry alone and reports false, which is how a repeated name
        // is noticed.
        if (!bundle->assets.emplace(*assetName, std::move(asset)).second) {
            return fail("asset " + *assetName + " is listed twice");
        }
    }
    return bundle;
}

std::string AssetBundle::Build(const std::filesystem::path& folder, std::string_view bundleName, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "no pack folder " + folder.string();
        return {};
    }
    std::vector<std::filesystem::path> files;
    // The error_code overloads report through ec instead of throwing. A failed step ends the loop
    // early, so ec has to be tested afterwards, before the file list is used.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            files.push_back(it->path());
        }
    }
    if (ec) {
        error = "cannot read " + folder.string() + ": " + ec.message();
        return {};
    }
    // Directory iteration has no specified order; sorting makes the order of entries and payload
    // repeatable.
    std::sort(files.begin(), files.end());
    nlohmann::json entries = nlohmann::json::array();
    std::set<std::string> names;
    std::string payload;
    for (const auto& file : files) {
        const std::string kind = KindOfExtension(file.extension().string());
        std::filesystem::path relative = std::filesystem::relative(file, folder, ec);
        // replace_extension changes relative in place: Audio/select_sound.wav becomes
        // Audio/select_sound, and the error below has to add the extension again.
        const std::string assetName = relative.replace_extension().generic_string();
        if (kind.empty()) {
            error = "no asset kind for " + relative.generic_string() + file.extension().string();
            return {};
        }
        // Names are unique across kinds, so lobby.png beside lobby.txt is refused, just like
        // lobby.wav beside lobby.ogg.
        if (!names.insert(assetName).second) {
            error = "two files give the asset name " + assetName;
            return {};
        }
        std::optional<std::string> bytes = Resources::ReadFile(file);
        if (!bytes) {
            error = "cannot read " + file.string();
            return {};
        }
        // The offset is the payload size before this file is appended: after a first file of 1234
        // bytes, the second entry gets offset 1234.
        entries.push_back({{"name", assetName},
                           {"type", kind},
                           {"offset", payload.size()},
                           {"size", bytes->size()},
                           {"fnv1a64", Hex64(Checksum(*bytes))}});
        payload += *bytes;
    }
    const std::string index = nlohmann::json{{"name", bundleName}, {"assets", entries}}.dump();
    return std::string(Magic) + " " + std::to_string(FormatVersion) + " " + std::to_string(index.size()) + "\n" +
           index + payload;
}

std::shared_ptr<const AssetBundle::Asset> AssetBundle::Find(std::string_view assetName, std::string_view type) const
{
    auto it = assets.find(assetName);
    if (it == assets.end() || (!type.empty() && it->second->type != type)) {
        return nullptr;
    }
    return it->second;
}

std::vector<std::string> AssetBundle::AssetNames() const
{
    std::vector<std::string> out;
    out.reserve(assets.size());
    for (const auto& [assetName, asset] : assets) {
        out.push_back(assetName);
    }
    return out;
}

AssetBundleCache& AssetBundleCache::Instance()
{
    static AssetBundleCache cache;
    return cache;
}

std::filesystem::path AssetBundleCache::FileOf(std::string_view address)
{
    constexpr std::string_view fileScheme = "file://";
    if (address.substr(0, fileScheme.size()) == fileScheme) {
        return std::filesystem::path(address.substr(fileScheme.size()));
    }
    if (address.find("://") != std::string_view::npos || address.empty()) {
        return {};
    }
    return std::filesystem::path(address);
}

AssetBundleCache::Result AssetBundleCache::Load(std::string_view address, std::uint32_t version)
{
    Result result;
    if (auto it = kept.find(address); it != kept.end() && it->second.version == version) {
        result.bundle = it->second.bundle;
        return result;
    }
    const std::filesystem::path file = FileOf(address);
    if (file.empty()) {
        result.requestFailed = true;
        result.error = "Cannot connect to destination host: only local pack files can be loaded (" +
                       std::string(address) + ")";
        return result;
    }
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        result.requestFailed = true;
        result.error = "Cannot open pack file " + file.string();
        return result;
    }
    if (size > AssetBundle::MaxPackBytes) {
        result.requestFailed = true;
        result.error = "Pack file " + file.string() + " is larger than a pack may be";
        return result;
    }
    std::optional<std::string> bytes = Resources::ReadFile(file);
    if (!bytes) {
        result.requestFailed = true;
        result.error = "Cannot read pack file " + file.string();
        return result;
    }
    // The file was readable by this point, so requestFailed stays false; a damaged pack shows as a
    // null bundle with an error text.
    std::unique_ptr<AssetBundle> bundle = AssetBundle::FromBytes(*bytes, result.error);
    if (!bundle) {
        result.error = file.string() + ": " + result.error;
        return result;
    }
    result.bundle = std::shared_ptr<const AssetBundle>(std::move(bundle));
    // Stored only after a successful parse, so a failed load leaves an earlier entry in place.
    // Replacing an entry gives up the cache's share of the old bundle, while callers that hold it
    // keep it alive.
    kept[std::string(address)] = Kept{version, result.bundle};
    return result;
}

} // namespace eng
