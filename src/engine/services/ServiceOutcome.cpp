/*
 * Matches setting texts exactly and case-sensitively, so "Success" or an empty text gives nullopt,
 * and words the message for a rejected value.
 */
#include "engine/services/ServiceOutcome.h"

namespace eng {

std::optional<ServiceOutcome> ParseServiceOutcome(std::string_view text)
{
    if (text == "success") {
        return ServiceOutcome::Success;
    }
    if (text == "fail") {
        return ServiceOutcome::Fail;
    }
    if (text == "cancel") {
        return ServiceOutcome::Cancel;
    }
    return std::nullopt;
}

std::string_view ServiceOutcomeName(ServiceOutcome outcome)
{
    switch (outcome) {
    case ServiceOutcome::Success: return "success";
    case ServiceOutcome::Fail: return "fail";
    case ServiceOutcome::Cancel: return "cancel";
    }
    // Reached only by a value outside the three enumerators, such as a cast integer; without a
    // default label in the switch, compilers can warn when a new outcome has no name.
    return "fail";
}

std::optional<bool> ParseOnOff(std::string_view text)
{
    if (text == "on") {
        return true;
    }
    if (text == "off") {
        return false;
    }
    return std::nullopt;
}

std::string BadSettingMessage(std::string_view key, std::string_view value, std::string_view accepted)
{
    return "setting " + std::string(key) + "=" + std::string(value) + " is not valid; expected " +
           std::string(accepted);
}

} // namespace eng
