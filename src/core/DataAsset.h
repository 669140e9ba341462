#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The game's data asset "Data" (assets/Resources/Data.json): the picture lists of the avatars, the table
// dealers and the league icons, by sprite name. A missing or broken file gives empty lists (logged).
class DataAsset {
public:
    static constexpr const char* ResourceName = "Data";

    static DataAsset Load();

    // The picture at a position of a list, or nullopt outside it.
    static std::optional<std::string> At(const std::vector<std::string>& list, std::int64_t index);
    // Each dealer picture's name (the sprite's last path part, lower case) and its position.
    std::map<std::string, std::int32_t> GetDealerNameIndexPair() const;

    std::vector<std::string> avatars;
    std::vector<std::string> dealers;
    std::vector<std::string> leagueIcons;
};
