/*
 * Formats numbers and names for display, filters fast clicks, searches object trees and fetches
 * pictures. Amounts funnel through the 64-bit ToCommaSeparated, which splits off the sign before
 * Grouped places the commas. The click filter is the one piece of state kept here between calls,
 * and every delayOnClick caller shares it. Both picture routines wait on AwaitPicture, which
 * reports through a shared string that stays empty on failure, so they test that string before
 * touching anything.
 */
#include "core/MiscHelper.h"

#include "core/CustomEventManager.h"
#include "core/GameManager.h"

#include "engine/core/App.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/platform/HttpPicture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Button.h"
#include "net/WireGrammar.h"

#include <chrono>
#include <memory>
#include <cstddef>
#include <utility>

namespace {

// Takes the sign apart from the magnitude so that '-' is never counted as a digit when the commas
// are placed.
std::string Grouped(std::uint64_t magnitude, bool negative)
{
    std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) {
        out.push_back('-');
    }
    // Size of the first group, 1 to 3 digits. For 1234567 it is 1, so commas go before indexes 1
    // and 4, giving 1,234,567; for 123456 it is 3, with one comma before index 3.
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // The difference is unsigned and wraps while i is below lead; the i >= lead test discards
        // those cases.
        if (i != 0 && (i - lead) % 3 == 0 && i >= lead) {
            out.push_back(',');
        }
        out.push_back(digits[i]);
    }
    return out;
}

// The magnitude without negating, so the most negative value does not overflow.
std::uint64_t Magnitude(std::int64_t value)
{
    // Unsigned subtraction wraps modulo 2^64, so -5 gives 5 and the minimum value gives 2^63,
    // which a signed 64-bit integer can't hold.
    return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

struct ClickFilter {
    bool hasClicked = false;
    std::int64_t mLastClickTime = 0;
};

ClickFilter& Clicks()
{
    static ClickFilter filter;
    return filter;
}

// Length in bytes of the UTF-8 sequence starting at `text[i]` and the UTF-16 units it needs; a malformed
// byte counts as one byte and one unit.
std::pair<std::size_t, int> NextCharacter(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    // Length 1 remains for ASCII, stray continuation bytes and the lead bytes 0xC0 and 0xC1, which
    // valid UTF-8 never uses.
    std::size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = lead <= 0xEF ? 3 : 1;
    } else if (lead >= 0xC2) {
        length = 2;
    }
    if (length > 1) {
        // A sequence cut off by the end of the text counts as one malformed byte, which also keeps
        // the loop below within bounds.
        if (i + length > text.size()) {
            return {1, 1};
        }
        for (std::size_t k = 1; k < length; ++k) {
            // Continuation bytes have the bit pattern 10xxxxxx.
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return {1, 1};
            }
        }
    }
    // Four-byte sequences encode code points above U+FFFF, which UTF-16 writes as a surrogate
    // pair.
    return {length, length == 4 ? 2 : 1};
}

} // namespace

std::string MiscHelper::ToCommaSeparated(std::int32_t number)
{
    return ToCommaSeparated(static_cast<std::int64_t>(number));
}

std::string MiscHelper::ToCommaSeparated(std::int64_t number)
{
    return Grouped(Magnitude(number), number < 0);
}

std::string MiscHelper::ToKiloFormat(std::int32_t number)
{
    if (number < 1000) {
        return ToCommaSeparated(number);
    }
    // Integer division drops the remainder: 1999 becomes "1K".
    return ToCommaSeparated(number / 1000) + "K";
}

std::string MiscHelper::ToOrdinal(std::int64_t number)
{
    // The tens digit decides first: every number ending in 11, 12 or 13 takes "th".
    const std::int64_t magnitude = number < 0 ? -(number % 100) : number % 100;
    const char* suffix = "th";
    // 112 leaves 12 and keeps "th"; 122 leaves 22 and goes on to its last digit, 2, for "nd".
    if (magnitude < 11 || magnitude > 13) {
        switch (magnitude % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    return ToCommaSeparated(number) + suffix;
}

std::string MiscHelper::ToKiloFormat(std::int64_t number)
{
    if (number < 10000) {
        return ToCommaSeparated(number);
    }
    // 9999 is still written out as "9,999", while 10999 becomes "10K".
    return ToCommaSeparated(number / 1000) + "K";
}

std::string MiscHelper::TruncateForDisplay(std::string_view name)
{
    constexpr int maxUnits = 12;
    int units = 0;
    std::size_t i = 0;
    while (i < name.size()) {
        const auto [length, needed] = NextCharacter(name, i);
        // After 11 ASCII letters an emoji of two units would make 13, so the cut falls before it
        // and 11 units are returned.
        if (units + needed > maxUnits) {
            return std::string(name.substr(0, i));
        }
        units += needed;
        i += length;
    }
    return std::string(name);
}

std::string MiscHelper::GetValueForKey(std::string_view key, const std::vector<std::string_view>& items)
{
    return std::string(WireGrammar::Keyed(items, key));
}

std::string MiscHelper::GetValueForKey(std::string_view key, const std::vector<std::string>& items)
{
    // The views point into the caller's strings, which outlive this call; the result is a copy.
    return GetValueForKey(key, std::vector<std::string_view>(items.begin(), items.end()));
}

std::vector<int> MiscHelper::Sort(std::vector<int>& array)
{
    std::vector<int> positions(array.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        positions[i] = static_cast<int>(i);
    }
    if (array.size() != 6) {
        return positions;
    }
    // Selection sort that applies each swap to both arrays, keeping positions[i] the original
    // index of array[i]. {0,2,1,0,3,0} becomes {3,2,1,0,0,0} with positions {4,1,2,3,0,5}; as the
    // zeros show, equal values may lose their original order.
    for (std::size_t i = 0; i + 1 < array.size(); ++i) {
        std::size_t largest = i;
        for (std::size_t j = i + 1; j < array.size(); ++j) {
            if (array[j] > array[largest]) {
                largest = j;
            }
        }
        std::swap(array[i], array[largest]);
        std::swap(positions[i], positions[largest]);
    }
    return positions;
}

int MiscHelper::CountOccurenceOfValue(const std::vector<int>& list, int valueToFind)
{
    int count = 0;
    for (int value : list) {
        count += value == valueToFind ? 1 : 0;
    }
    return count;
}

eng::Color MiscHelper::SetColorValue(float r, float g, float b, float a)
{
    // Takes channels, alpha included, on a 0 to 255 scale and maps 255 to 1.0, without clamping
    // here.
    return eng::Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

eng::Color MiscHelper::SetColorValue(float r, float g, float b)
{
    return SetColorValue(r, g, b, 255.0f);
}

eng::Vec3 MiscHelper::RotatePointAroundPivot(eng::Vec3 point, eng::Vec3 pivot, eng::Vec3 angles)
{
    // Rotates the offset from the pivot, then moves it back: with pivot (1,0,0), point (2,0,0) has
    // offset (1,0,0), and a half turn about z brings it to the origin.
    return eng::Quat::Euler(angles) * (point - pivot) + pivot;
}

bool MiscHelper::delayOnClick(std::int64_t duration)
{
    // The engine's real clock (monotonic, runs through pauses); a steady clock when no App runs.
    if (eng::App::Current() != nullptr) {
        // Seconds to milliseconds: 2.5 becomes 2500.
        return delayOnClick(duration, static_cast<std::int64_t>(eng::Time::RealtimeSinceStartup() * 1000.0));
    }
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return delayOnClick(duration, static_cast<std::int64_t>(now.count()));
}

bool MiscHelper::delayOnClick(std::int64_t duration, std::int64_t nowMilliseconds)
{
    ClickFilter& filter = Clicks();
    // A reading before the last click (another clock, a new world) starts afresh instead of blocking.
    if (filter.hasClicked && nowMilliseconds >= filter.mLastClickTime &&
        nowMilliseconds - filter.mLastClickTime < duration) {
        // A refused click leaves the stored time alone, so steady tapping can't block forever.
        // With duration 500 and a click accepted at 1000, one at 1400 is refused and one at 1500
        // accepted.
        return false;
    }
    filter.hasClicked = true;
    filter.mLastClickTime = nowMilliseconds;
    return true;
}

std::string MiscHelper::FacebookPictureAddress(std::string_view graphHost, std::string_view fbId)
{
    // An empty result makes AwaitPicture return without a request, so callers need no check of
    // their own.
    if (fbId.empty() || fbId.size() > 32) {
        return {};
    }
    for (char c : fbId) {
        if (c < '0' || c > '9') {
            return {};
        }
    }
    return "https://" + std::string(graphHost) + "/" + std::string(fbId) + "/picture?width=100&height=100";
}

bool MiscHelper::IsPictureAddressAllowed(std::string_view url)
{
    return url.starts_with("https://") || url.starts_with("http://");
}

int MiscHelper::AddListener(eng::Button& button, std::function<void()> callback)
{
    return button.onClick.AddListener(std::move(callback));
}

int MiscHelper::AddListener(eng::Button& button, std::function<void(const std::string&)> callback,
                            std::string buttonName)
{
    // The handler owns its copies of the callback and name, so it doesn't depend on the caller's
    // variables staying alive.
    return button.onClick.AddListener(
        [callback = std::move(callback), name = std::move(buttonName)] { callback(name); });
}

eng::Object* MiscHelper::FindChildObject(eng::Object& parent, std::string_view childName, bool includeInactive)
{
    if (parent.Name() == childName) {
        return &parent;
    }
    for (const auto& child : parent.Children()) {
        // An inactive child is skipped with its whole subtree, even if active objects lie below
        // it. The starting parent is matched by name whatever its state.
        if (!includeInactive && !child->ActiveSelf()) {
            continue;
        }
        if (eng::Object* found = FindChildObject(*child, childName, includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

namespace {

// Waits in a frame routine for one download; true with the picture's sprite name once it has arrived. No
// installed downloader (a bare test world) or a refused address is a failed download.
eng::Routine AwaitPicture(std::string url, std::shared_ptr<std::string> sprite)
{
    eng::HttpPicture* downloader = eng::HttpPicture::Current();
    if (downloader == nullptr || url.empty()) {
        co_return;
    }
    // The flag and the string are shared with the callback, so both stay valid even if the routine
    // is destroyed before the download ends.
    auto finished = std::make_shared<bool>(false);
    downloader->Download(std::move(url), [finished, sprite](const eng::HttpPicture::Result& result) {
        *finished = true;
        // A failed download still sets the flag, so the wait ends with the string empty.
        if (result.ok) {
            *sprite = result.sprite;
        }
    });
    co_await eng::WaitUntil([finished] { return *finished; });
}

} // namespace

eng::Routine MiscHelper::GetSpriteFromURL(std::string url)
{
    auto sprite = std::make_shared<std::string>();
    co_await AwaitPicture(std::move(url), sprite);
    if (sprite->empty()) {
        co_return;
    }
    // The icon is stored before the event is raised, so listeners can already read it. The event
    // is raised even when no GameManager exists.
    if (GameManager* manager = GameManager::Existing()) {
        manager->nativeAdIcon = *sprite;
    }
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::OnNativeAdLoaded);
}

eng::Routine MiscHelper::GetFacebookImage(eng::Ref<eng::Image> playerImage, std::string fbId)
{
    auto sprite = std::make_shared<std::string>();
    co_await AwaitPicture(FacebookPictureAddress(eng::Settings::Get("graph.host", DefaultGraphHost), fbId), sprite);
    // The reference is resolved only after the wait, because the image may have been destroyed
    // during the download.
    if (eng::Image* image = playerImage.Get(); image != nullptr && !sprite->empty()) {
        image->SetSprite(*sprite);
    }
}
