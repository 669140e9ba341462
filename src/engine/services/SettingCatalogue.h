#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Every setting a run accepts on its command line (--set KEY=VALUE): the hosts and switches the game reads
// and the behaviour of the desktop stand-ins. A key that is not here would be read by nothing, so the run
// would go on without what its caller asked for; it is refused instead.
class SettingCatalogue {
public:
    SettingCatalogue() = delete;

    static const std::vector<std::string_view>& Keys();
    // The one line that refuses KEY=VALUE (an unknown key with the known keys closest to it, or a switch
    // that is neither on nor off, an empty lobby host); nullopt when the setting is accepted. Values of the
    // stand-ins' own settings are checked by the stand-ins (Services::DesktopSettingProblems).
    static std::optional<std::string> Refusal(std::string_view key, std::string_view value);
    // The value as the run keeps it: an address without the blanks around it (" 10.0.0.2 " is 10.0.0.2, and
    // a blank one is as empty as "", which Refusal refuses); any other value as given.
    static std::string Cleaned(std::string_view key, std::string_view value);
    // The known keys nearest to `key` in spelling (fewest letters added, removed or changed), at most three;
    // within its group ("store." keys for "store.prise") when the group is known.
    static std::vector<std::string_view> Closest(std::string_view key);
};

} // namespace eng
