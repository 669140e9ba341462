#pragma once

#include <string>
#include <string_view>

namespace eng {

// The run's settings (--set KEY=VALUE): hosts, switches and stand-in behaviour that game code reads, e.g.
// Settings::Get("lobby.host", "127.0.0.1"). Held by the running App; without one every read is its default.
class Settings {
public:
    static std::string Get(std::string_view key, std::string_view defaultValue = "");
    static bool Has(std::string_view key);
    // "on", "true", "yes", "1" are true; "off", "false", "no", "0" false; anything else the default.
    static bool GetBool(std::string_view key, bool defaultValue);
    static int GetInt(std::string_view key, int defaultValue);
    static void Set(std::string_view key, std::string_view value);
    // Splits "KEY=VALUE"; false when there is no '=' or the key is empty.
    static bool ParseAssignment(std::string_view text, std::string& key, std::string& value);
};

} // namespace eng
