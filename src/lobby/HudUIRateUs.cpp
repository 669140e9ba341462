// The header bar's rating rule: after a won round, at most once every DaysToPrompt days.

#include "lobby/HudUI.h"

#include "core/PlayerPrefData.h"

#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <exception>

namespace {

std::time_t Now()
{
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

} // namespace

// The text is in the device's local time and 19 characters long for a four-digit year, the one
// form ParseDate accepts, so a date written by ShowRateus can be read back.
std::string HudUI::DateText(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    char buffer[80];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 print as "2024-03"; ParseDate
    // undoes both offsets.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

std::optional<std::time_t> HudUI::ParseDate(std::string_view text)
{
    // Exactly "YYYY-MM-DDTHH:MM:SS": the stored form never depends on the device's language.
    if (text.size() != 19) {
        return std::nullopt;
    }
    // sscanf needs a terminated string, which a string_view does not guarantee.
    const std::string copy(text);
    std::tm local{};
    char separator = 0;
    int consumed = 0;
    // The %n result is not part of the returned count, hence seven. The field widths are only
    // upper limits, so "2024-3-05T10:20:30x" fills all seven in 18 characters and is refused by
    // the check on consumed.
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &local.tm_year, &local.tm_mon, &local.tm_mday,
                    &separator, &local.tm_hour, &local.tm_min, &local.tm_sec, &consumed) != 7 ||
        consumed != 19 || separator != 'T') {
        return std::nullopt;
    }
    if (local.tm_mon < 1 || local.tm_mon > 12 || local.tm_mday < 1 || local.tm_mday > 31 || local.tm_hour > 23 ||
        local.tm_min > 59 || local.tm_sec > 60) {
        return std::nullopt;
    }
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    // A negative value lets mktime work out daylight saving for that date; 0 would read summer
    // times an hour off.
    local.tm_isdst = -1;
    const std::time_t time = std::mktime(&local);
    if (time == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return time;
}

// The elapsed time must exceed the interval: with days 3 the limit is 259200 seconds, and exactly
// that much is not yet due. A last date in the future gives a negative difference and is not due
// either.
bool HudUI::IsRateUsDue(std::string_view shown, std::string_view win, std::time_t now, std::int32_t days)
{
    if (win == NotAvailable) {
        return false;
    }
    // Never shown (or a date this build cannot read): due at once.
    const std::optional<std::time_t> last = shown == NotAvailable ? std::nullopt : ParseDate(shown);
    if (!last) {
        return true;
    }
    const double elapsed = std::difftime(now, *last);
    return elapsed > static_cast<double>(days) * 24.0 * 3600.0;
}

void HudUI::showRateuspopUp()
{
    try {
        const std::string shownAt = PlayerPrefData::GetStringValue(RateUsShownKey, NotAvailable);
        const std::string win = PlayerPrefData::GetStringValue(WinInfoKey, NotAvailable);
        if (IsRateUsDue(shownAt, win, Now(), DaysToPrompt)) {
            ShowRateus();
        }
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Exception is::") + e.what());
    }
}

void HudUI::ShowRateus()
{
    try {
        // IsRateUsDue lets through any stored value other than NotAvailable, so this check is what
        // limits the popup to "win".
        if (PlayerPrefData::GetStringValue(WinInfoKey, NotAvailable) != "win") {
            return;
        }
        if (!OpenScreen(ScreenManager::UIScreens::RateUs)) {
            // Asked again at a later lobby start, once the rating popup exists.
            return;
        }
        // Both values change only after the screen has opened. Clearing the win makes the next
        // prompt wait for a new one, and the date starts the next interval.
        PlayerPrefData::SetStringValue(WinInfoKey, NotAvailable);
        PlayerPrefData::SetStringValue(RateUsShownKey, DateText(Now()));
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Exception is::") + e.what());
    }
}
