#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

// What the game knows about the machine it runs on: a unique identifier kept in the data folder, the
// device's name and model, and the application's version and identifier. Owned by Platform.
class Device {
public:
    // Reads the identifier from the data folder, or creates and stores a new one on the first run.
    Device(const std::filesystem::path& dataFolder, std::string applicationVersion, std::string applicationIdentifier);

    const std::string& UniqueIdentifier() const { return uniqueIdentifier; }
    // Name and model go into request lines, so they never contain ',' ':' '#' '$' or control characters.
    const std::string& Name() const { return name; }
    const std::string& Model() const { return model; }
    const std::string& ApplicationVersion() const { return applicationVersion; }
    const std::string& ApplicationIdentifier() const { return applicationIdentifier; }

    // The text with every character that would break a request line's fields removed; "Unknown" when
    // nothing is left.
    static std::string Clean(std::string_view text);

    static constexpr const char* IdentifierFileName = "device-id";

private:
    std::string uniqueIdentifier;
    std::string name;
    std::string model;
    std::string applicationVersion;
    std::string applicationIdentifier;
};

} // namespace eng
