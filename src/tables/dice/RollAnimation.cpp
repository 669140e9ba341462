/*
 * Converts recorded dice throws between JSON text and entries in memory. Parse first removes the
 * commas that strict JSON would reject, then reads the frames and resting poses through the small
 * Read helpers. Structural faults reject the whole recording, while a bad entry is dropped with a
 * warning and a bad number becomes 0. FormatEntry writes entries in a form those helpers read
 * back.
 */
#include "tables/dice/RollAnimation.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

using Json = nlohmann::json;

// A position or rotation value: a JSON number, or text that reads as a number; anything else is 0.
float ReadNumber(const Json& value)
{
    if (value.is_number()) {
        double d = value.get<double>();
        // Checked while still a double, because converting a value beyond float's range is
        // undefined behaviour.
        if (!std::isfinite(d) || d > std::numeric_limits<float>::max() || d < -std::numeric_limits<float>::max()) {
            return 0.0f;
        }
        return static_cast<float>(d);
    }
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        float f = 0.0f;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), f);
        // The whole string has to be used up: "1.5" reads as 1.5, but "1.5x" and " 1.5" give 0.
        if (ec == std::errc() && end == s.data() + s.size()) {
            return f;
        }
    }
    return 0.0f;
}

eng::Vec3 ReadVector(const Json& entry, const char* key)
{
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_array()) {
        return {};
    }
    float v[3] = {0, 0, 0};
    // Short arrays are filled up with zeros and extra elements are ignored: [1,2] becomes (1, 2,
    // 0).
    for (std::size_t i = 0; i < 3 && i < it->size(); ++i) {
        v[i] = ReadNumber((*it)[i]);
    }
    return {v[0], v[1], v[2]};
}

std::optional<int> ReadId(const Json& entry)
{
    auto it = entry.find("Id");
    if (it == entry.end()) {
        return std::nullopt;
    }
    // Only JSON integers count; 2.0 or "2" is treated as no Id, and ReadEntry then drops the
    // entry.
    if (it->is_number_integer()) {
        std::int64_t id = it->get<std::int64_t>();
        if (id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max()) {
            return static_cast<int>(id);
        }
    }
    return std::nullopt;
}

// Accepts the text "true" in any letter case, which covers the "True" that FormatEntry writes. A
// JSON boolean is not text and reads as false.
bool ReadCollided(const Json& entry)
{
    auto it = entry.find("IsCollided");
    if (it == entry.end() || !it->is_string()) {
        return false;
    }
    const std::string& s = it->get_ref<const std::string&>();
    if (s.size() != 4) {
        return false;
    }
    static constexpr char word[] = "true";
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != word[i]) {
            return false;
        }
    }
    return true;
}

// Reads one entry; nothing when it names no die of the view (logged).
std::optional<RollAnimation::Entry> ReadEntry(const Json& value, int dicesCount)
{
    if (!value.is_object()) {
        eng::Log::Warning("Roll animation: an entry that is not an object was skipped");
        return std::nullopt;
    }
    std::optional<int> id = ReadId(value);
    // This check is what lets the player use an entry's id directly as an array index.
    if (!id || *id < 0 || *id >= dicesCount) {
        eng::Log::Warning("Roll animation: an entry with die id " + (id ? std::to_string(*id) : std::string("(none)")) +
                          " was skipped; the view has " + std::to_string(dicesCount) + " dice");
        return std::nullopt;
    }
    RollAnimation::Entry entry;
    entry.id = *id;
    entry.position = ReadVector(value, "Position");
    entry.rotation = ReadVector(value, "Rotation");
    entry.isCollided = ReadCollided(value);
    return entry;
}

} // namespace

// One pass with a small state machine: inString and escaped track string literals, so a comma
// inside "a,]" stays and an escaped quote does not end the literal. Elsewhere "[1, ]" becomes "[1
// ]", with the whitespace kept. Only the comma nearest the bracket goes: "[1,,]" becomes "[1,]",
// which the parser still rejects.
std::string RollAnimation::DropCommasBeforeClosingBrackets(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            out += c;
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == ',') {
            std::size_t j = i + 1;
            while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) {
                ++j;
            }
            if (j < text.size() && text[j] == ']') {
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::optional<RollAnimation> RollAnimation::Parse(std::string_view text, int dicesCount, std::string& error)
{
    Json root;
    try {
        root = Json::parse(DropCommasBeforeClosingBrackets(text));
    } catch (const Json::exception& e) {
        // For blank text the parser's message is replaced by a plainer one.
        error = text.find_first_not_of(" \t\r\n") == std::string_view::npos ? std::string("the text is empty")
                                                                             : std::string(e.what());
        return std::nullopt;
    }
    if (!root.is_object()) {
        error = "the root is not an object";
        return std::nullopt;
    }
    auto dices = root.find("Dices");
    if (dices == root.end() || !dices->is_array()) {
        error = "no \"Dices\" frame list";
        return std::nullopt;
    }
    auto last = root.find("LastFrame");
    if (last == root.end() || !last->is_array()) {
        error = "no \"LastFrame\" list";
        return std::nullopt;
    }

    RollAnimation animation;
    animation.frames.reserve(dices->size());
    for (const Json& frameValue : *dices) {
        if (!frameValue.is_array()) {
            eng::Log::Warning("Roll animation: a frame that is not an array was skipped");
            // A skipped frame takes up no tick, so the frames after it move one index forward and
            // the replay gets shorter.
            continue;
        }
        Frame frame;
        frame.reserve(frameValue.size());
        for (const Json& value : frameValue) {
            if (auto entry = ReadEntry(value, dicesCount)) {
                frame.push_back(*entry);
            }
        }
        // A frame whose entries were all dropped is still added, which keeps the timing of the
        // later ones.
        animation.frames.push_back(std::move(frame));
    }
    for (const Json& value : *last) {
        auto entry = ReadEntry(value, dicesCount);
        if (!entry) {
            continue;
        }
        // Searches the list built so far, so the first resting pose of a die wins.
        if (animation.LastPose(entry->id) != nullptr) {
            eng::Log::Warning("Roll animation: a second last pose of die " + std::to_string(entry->id) +
                              " was skipped");
            continue;
        }
        animation.lastFrame.push_back(*entry);
    }
    return animation;
}

// The pointer leads into lastFrame and becomes invalid when that vector grows or the recording is
// destroyed.
const RollAnimation::Entry* RollAnimation::LastPose(int id) const
{
    for (const Entry& entry : lastFrame) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

std::string RollAnimation::FormatNumber(float value)
{
    if (value == 0.0f || !std::isfinite(value)) {
        return "0"; // also folds -0; JSON has no infinities
    }
    char buffer[32];
    // Gives the shortest digits that read back as the same float, 0.1f as "0.1", whatever the
    // locale. The result has no terminating zero, so the string is built from the end pointer.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) {
        return "0";
    }
    return std::string(buffer, end);
}

std::string RollAnimation::FormatEntry(const Entry& entry)
{
    auto vector = [](eng::Vec3 v) {
        return "[" + FormatNumber(v.x) + "," + FormatNumber(v.y) + "," + FormatNumber(v.z) + "]";
    };
    // The collision flag is written as quoted text, not as a JSON boolean, because ReadCollided
    // accepts only strings.
    return "{\"Id\":" + std::to_string(entry.id) + ",\"Position\":" + vector(entry.position) +
           ",\"Rotation\":" + vector(entry.rotation) + ",\"IsCollided\":\"" + (entry.isCollided ? "True" : "False") +
           "\"}";
}
