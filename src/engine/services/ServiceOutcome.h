#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng {

// What a desktop stand-in answers a request with, as a setting or a test chooses it.
enum class ServiceOutcome { Success, Fail, Cancel };

// "success", "fail" or "cancel"; nullopt for anything else.
std::optional<ServiceOutcome> ParseServiceOutcome(std::string_view text);
std::string_view ServiceOutcomeName(ServiceOutcome outcome);

// Reads "on" or "off"; nullopt for anything else.
std::optional<bool> ParseOnOff(std::string_view text);

// The message for a setting whose value is not one of the accepted ones.
std::string BadSettingMessage(std::string_view key, std::string_view value, std::string_view accepted);

} // namespace eng
