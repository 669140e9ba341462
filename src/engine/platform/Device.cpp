#include "engine/platform/Device.h"

#include "engine/core/Log.h"
#include "engine/platform/SetAsideName.h"

#include <array>
#include <cctype>
#include <fstream>
#include <optional>
#include <random>
#include <sys/utsname.h>
#include <system_error>
#include <utility>
#include <unistd.h>

namespace eng {

namespace {

constexpr std::size_t identifierLength = 32;

bool IsIdentifier(const std::string& text)
{
    if (text.size() != identifierLength) {
        return false;
    }
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

std::string NewIdentifier()
{
    std::random_device source;
    std::string text;
    const char* digits = "0123456789abcdef";
    while (text.size() < identifierLength) {
        unsigned value = source();
        for (int i = 0; i < 8 && text.size() < identifierLength; ++i) {
            text += digits[value & 0xF];
            value >>= 4;
        }
    }
    return text;
}

// Something other than a file in the identifier's place (a folder) would take every new identifier's
// rename, so each start would be a new device: it is moved aside, as a settings store that is no file is.
void SetAsideWhenNoFile(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!IsThereButNoFile(file)) {
        return;
    }
    const std::optional<std::filesystem::path> aside = SetAsideName(file, "foreign");
    if (aside) {
        std::filesystem::rename(file, *aside, ec);
    }
    if (!aside || ec) {
        Log::Warning("Device: " + file.string() + " is not a file and cannot be moved aside");
        return;
    }
    Log::Warning("Device: " + file.string() + " is not a file; moved it to " + aside->string());
}

// The identifier lives in its own small file so that clearing the settings store keeps the device's
// identity, as a phone's identifier survives clearing the application's preferences.
std::string LoadOrCreateIdentifier(const std::filesystem::path& dataFolder)
{
    std::filesystem::path file = dataFolder / Device::IdentifierFileName;
    SetAsideWhenNoFile(file);
    {
        std::ifstream in(file);
        std::string stored;
        if (in && std::getline(in, stored) && IsIdentifier(stored)) {
            return stored;
        }
    }
    std::string identifier = NewIdentifier();
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    // Written beside and renamed into place, so a crash never leaves a half-written identifier.
    std::filesystem::path temporary = file;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << identifier << '\n';
        out.flush();
        if (!out) {
            Log::Warning("Device: cannot store the device identifier in " + file.string() + "; it lasts this run only");
            return identifier;
        }
    }
    // The identifier names the guest account to the lobby, so only the owner may read it.
    std::filesystem::permissions(temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        Log::Warning("Device: cannot store the device identifier in " + file.string() + ": " + ec.message());
    }
    return identifier;
}

} // namespace

std::string Device::Clean(std::string_view text)
{
    std::string cleaned;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (c == ',' || c == ':' || c == '#' || c == '$' || u < 0x20 || u == 0x7F) {
            continue;
        }
        cleaned += c;
    }
    std::size_t first = cleaned.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "Unknown";
    }
    std::size_t last = cleaned.find_last_not_of(' ');
    return cleaned.substr(first, last - first + 1);
}

Device::Device(const std::filesystem::path& dataFolder, std::string appVersion, std::string appIdentifier)
    : uniqueIdentifier(LoadOrCreateIdentifier(dataFolder)),
      applicationVersion(std::move(appVersion)),
      applicationIdentifier(std::move(appIdentifier))
{
    std::array<char, 256> host{};
    name = Clean(::gethostname(host.data(), host.size() - 1) == 0 ? std::string_view(host.data()) : "Desktop");
    struct utsname system {};
    model = Clean(::uname(&system) == 0 ? std::string(system.sysname) + " " + system.machine : "Desktop");
}

} // namespace eng
