#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One recorded dice throw: the poses of the moving dice in every recorded tick and the resting pose of
// every die, as the throw recorder writes them and the throw player replays them.
//
// Text form: {"Dices":[ frames ],"LastFrame":[ entries ]}; a frame is an array of entries
// {"Id":n,"Position":[x,y,z],"Rotation":[x,y,z],"IsCollided":"True"|"False"}, poses relative to the roll
// position, rotations as Euler angles in degrees. The recorder ends its frame list with a ',' directly
// before the closing bracket; such a comma adds no element.
class RollAnimation {
public:
    // Recorded ticks are 0.04 s apart.
    static constexpr float recordInterval = 0.04f;

    struct Entry {
        int id = 0;
        eng::Vec3 position;
        eng::Vec3 rotation;
        bool isCollided = false;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    using Frame = std::vector<Entry>;

    std::vector<Frame> frames;
    // In file order; at most one entry per die is kept.
    std::vector<Entry> lastFrame;

    // Reads a recording for a view of dicesCount dice. Entries whose Id is not a die of the view are
    // dropped with a warning. Returns nothing, and a one-line reason in error, for text that is not such a
    // recording (empty, truncated, not JSON, no frame list or no last frame).
    static std::optional<RollAnimation> Parse(std::string_view text, int dicesCount, std::string& error);

    // The text with every ',' that stands directly (whitespace aside) before a ']' removed; string
    // literals are left untouched.
    static std::string DropCommasBeforeClosingBrackets(std::string_view text);

    // One entry as the recorder writes it: one line, no spaces, numbers with '.' as the decimal point and
    // just enough digits to read back the same float.
    static std::string FormatEntry(const Entry& entry);
    static std::string FormatNumber(float value);

    // The last-frame entry of a die, when the recording has one.
    const Entry* LastPose(int id) const;
};
