#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Button;
class Image;
class Object;
}

// Stateless helpers used all over the game: how amounts and names are written on screen, key:value lookups
// in server messages, the sort of the six dice counts, colours and rotations, the click filter, the
// picture addresses and the picture downloads.
class MiscHelper {
public:
    MiscHelper() = delete;

    // "1,234,567", "-1,234", "0", whatever the device's language.
    static std::string ToCommaSeparated(std::int32_t number);
    static std::string ToCommaSeparated(std::int64_t number);
    // Short forms: 32-bit values from 1,000 and 64-bit amounts from 10,000 are shown in thousands,
    // truncated, followed by "K"; smaller values (negative ones included) as ToCommaSeparated.
    static std::string ToKiloFormat(std::int32_t number);
    static std::string ToKiloFormat(std::int64_t number);
    // The number with thousands separators and its English ordinal suffix: "1st", "2nd", "3rd", "4th",
    // "11th" to "13th" (and "111th" to "113th"), "21st", "1,000th".
    static std::string ToOrdinal(std::int64_t number);

    // A UTF-8 name cut to its first 12 UTF-16 units; a character needing two units that would straddle the
    // cut is left out whole, so the result is always valid text.
    static std::string TruncateForDisplay(std::string_view name);

    // The value of `key` among key:value items ("NA" when no item has that key).
    static std::string GetValueForKey(std::string_view key, const std::vector<std::string>& items);
    static std::string GetValueForKey(std::string_view key, const std::vector<std::string_view>& items);

    // Sorts six counts from largest to smallest in place and returns where each sorted value came from.
    // Any other length is left as it is, with the positions in their own order.
    static std::vector<int> Sort(std::vector<int>& array);
    static int CountOccurenceOfValue(const std::vector<int>& list, int valueToFind);

    // Adds a click handler to the button (earlier handlers stay); returns its id for removal.
    static int AddListener(eng::Button& button, std::function<void()> callback);
    // The same with a handler that receives buttonName.
    static int AddListener(eng::Button& button, std::function<void(const std::string&)> callback,
                           std::string buttonName);
    // parent itself when it has that name, else the first object of its hierarchy with that name (depth
    // first; inactive ones too when asked), else null.
    static eng::Object* FindChildObject(eng::Object& parent, std::string_view childName, bool includeInactive);

    static eng::Color SetColorValue(float r, float g, float b, float a);
    static eng::Color SetColorValue(float r, float g, float b);
    static eng::Vec3 RotatePointAroundPivot(eng::Vec3 point, eng::Vec3 pivot, eng::Vec3 angles);

    // Click filter on the monotonic real clock: false while less than `duration` ms have passed since the
    // last accepted click, else records this click and returns true.
    static bool delayOnClick(std::int64_t duration);
    // The same against an explicit clock reading in milliseconds.
    static bool delayOnClick(std::int64_t duration, std::int64_t nowMilliseconds);

    // The secure address of a Facebook profile picture; empty when the id is not a Facebook id (digits
    // only), so a seat record can never steer the request elsewhere on the graph host.
    static std::string FacebookPictureAddress(std::string_view graphHost, std::string_view fbId);
    // Whether a downloaded picture may come from this address: http or https only.
    static bool IsPictureAddressAllowed(std::string_view url);

    // Frame routines (start them on the component that should own the wait). A failed download changes
    // nothing and raises nothing.
    // Downloads the picture at `url`; when it has arrived it becomes the game manager's nativeAdIcon and
    // OnNativeAdLoaded is raised.
    static eng::Routine GetSpriteFromURL(std::string url);
    // Downloads the Facebook profile picture of `fbId` (from the "graph.host" setting's host) into the image;
    // an id that is not a Facebook id asks for nothing.
    static eng::Routine GetFacebookImage(eng::Ref<eng::Image> playerImage, std::string fbId);
    static constexpr std::string_view DefaultGraphHost = "graph.facebook.com";
};
