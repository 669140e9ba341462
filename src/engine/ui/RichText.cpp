/*
 * Turns marked-up text into runs of uniform style. Parse scans the bytes once, asks ReadTag about
 * each '<' and keeps a stack of open tags; text collects in a buffer that is flushed as a run just
 * before the stack changes. ReadTag uses ParseColor for colour arguments, and Strip joins the runs
 * that Parse returns.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace eng {

namespace {

std::string Lower(std::string_view s)
{
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // UTF-8 bytes would be where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::optional<int> HexByte(std::string_view two)
{
    int v = 0;
    auto [end, ec] = std::from_chars(two.data(), two.data() + two.size(), v, 16);
    // Both characters must be consumed, so "1g" yields nothing rather than 1.
    if (ec != std::errc() || end != two.data() + two.size()) {
        return std::nullopt;
    }
    return v;
}

enum class TagKind { Bold, Italic, Size, Color };

// The size and colour are meaningful only for the kind that carries them.
struct Style {
    TagKind kind;
    int size = 0;
    std::optional<Color> color;
};

// One recognised tag at text[pos] ('<'): its kind, whether it closes, its argument and its length.
struct Tag {
    TagKind kind;
    bool closing = false;
    int size = 0;
    std::optional<Color> color;
    std::size_t length = 0;
};

// Reads a tag without changing any state. An empty result tells Parse to keep the '<' as text.
std::optional<Tag> ReadTag(std::string_view text, std::size_t pos)
{
    // The first '>' ends the candidate, so in "<b <i>" the body is "b <i" and no tag is found;
    // Parse then goes on and still recognises "<i>".
    std::size_t end = text.find('>', pos);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view body = text.substr(pos + 1, end - pos - 1);
    // The kind has no default, so each path that returns the tag must set it first.
    Tag tag;
    tag.length = end - pos + 1;
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        std::string name = Lower(body.substr(1));
        if (name == "b") tag.kind = TagKind::Bold;
        else if (name == "i") tag.kind = TagKind::Italic;
        else if (name == "size") tag.kind = TagKind::Size;
        else if (name == "color") tag.kind = TagKind::Color;
        else return std::nullopt;
        return tag;
    }
    std::string lower = Lower(body);
    if (lower == "b") {
        tag.kind = TagKind::Bold;
        return tag;
    }
    if (lower == "i") {
        tag.kind = TagKind::Italic;
        return tag;
    }
    std::size_t eq = body.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    std::string name = Lower(body.substr(0, eq));
    std::string_view value = body.substr(eq + 1);
    // Quotes are dropped only as a matching pair. The length check keeps a lone quote from
    // counting as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    if (name == "size") {
        int n = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        // Rejects trailing characters ("12px"), zero, negative numbers and values too large for
        // int.
        if (ec != std::errc() || p != value.data() + value.size() || n <= 0) {
            return std::nullopt;
        }
        tag.kind = TagKind::Size;
        tag.size = n;
        return tag;
    }
    if (name == "color") {
        tag.color = RichText::ParseColor(value);
        if (!tag.color) {
            return std::nullopt;
        }
        tag.kind = TagKind::Color;
        return tag;
    }
    return std::nullopt;
}

} // namespace

std::optional<Color> RichText::ParseColor(std::string_view value)
{
    if (!value.empty() && value.front() == '#') {
        std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) {
            return std::nullopt;
        }
        // Alpha stays 1 when only six digits are given. For "#FF800080" the bytes 255, 128, 0 and
        // 128 become 1, 0.502, 0 and 0.502.
        float parts[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i * 2 < hex.size(); ++i) {
            auto b = HexByte(hex.substr(i * 2, 2));
            if (!b) {
                return std::nullopt;
            }
            parts[i] = static_cast<float>(*b) / 255.0f;
        }
        return Color{parts[0], parts[1], parts[2], parts[3]};
    }
    // Keys must be lower case, because the lookup lowers the requested name first.
    static const std::map<std::string, Color, std::less<>> names = {
        {"aqua", {0, 1, 1, 1}}, {"black", {0, 0, 0, 1}}, {"blue", {0, 0, 1, 1}},
        {"brown", {0.647f, 0.165f, 0.165f, 1}}, {"cyan", {0, 1, 1, 1}}, {"darkblue", {0, 0, 0.627f, 1}},
        {"fuchsia", {1, 0, 1, 1}}, {"green", {0, 0.502f, 0, 1}}, {"grey", {0.502f, 0.502f, 0.502f, 1}},
        {"gray", {0.502f, 0.502f, 0.502f, 1}}, {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
        {"lime", {0, 1, 0, 1}}, {"magenta", {1, 0, 1, 1}}, {"maroon", {0.502f, 0, 0, 1}},
        {"navy", {0, 0, 0.502f, 1}}, {"olive", {0.502f, 0.502f, 0, 1}}, {"orange", {1, 0.647f, 0, 1}},
        {"purple", {0.502f, 0, 0.502f, 1}}, {"red", {1, 0, 0, 1}}, {"silver", {0.753f, 0.753f, 0.753f, 1}},
        {"teal", {0, 0.502f, 0.502f, 1}}, {"white", {1, 1, 1, 1}}, {"yellow", {1, 1, 0, 1}},
    };
    auto it = names.find(Lower(value));
    if (it == names.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::vector<RichText::Run> RichText::Parse(std::string_view markup)
{
    std::vector<Run> runs;
    std::vector<Style> stack;
    std::string pending;
    // Walks from the outermost tag to the innermost, so an inner size or colour overrides an outer
    // one, which applies again once the inner tag closes.
    auto currentStyle = [&stack]() {
        Run r;
        for (const Style& s : stack) {
            switch (s.kind) {
            case TagKind::Bold: r.bold = true; break;
            case TagKind::Italic: r.italic = true; break;
            case TagKind::Size: r.size = s.size; break;
            case TagKind::Color: r.color = s.color; break;
            }
        }
        return r;
    };
    // Must run before the stack is changed, since the pending text takes the style that is open at
    // this moment.
    auto flush = [&]() {
        if (pending.empty()) {
            return;
        }
        Run r = currentStyle();
        r.text = std::move(pending);
        // A moved-from string has an unspecified value, so it is cleared before being filled
        // again.
        pending.clear();
        if (!runs.empty()) {
            Run& last = runs.back();
            // Joins neighbours of equal style: "a<b></b>c" gives the single run "ac".
            if (last.bold == r.bold && last.italic == r.italic && last.size == r.size && last.color == r.color) {
                last.text += r.text;
                return;
            }
        }
        runs.push_back(std::move(r));
    };
    std::size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] == '<') {
            if (auto tag = ReadTag(markup, i)) {
                if (!tag->closing) {
                    flush();
                    stack.push_back({tag->kind, tag->size, tag->color});
                    i += tag->length;
                    continue;
                }
                // A closing tag ends the innermost open tag of its kind; without one it is plain text.
                auto open = std::find_if(stack.rbegin(), stack.rend(), [&](const Style& s) { return s.kind == tag->kind; });
                if (open != stack.rend()) {
                    flush();
                    // The base() of a reverse iterator is one past its element, so it is advanced
                    // first to erase the matched tag itself. Tags opened inside it stay: in
                    // "<b><i>x</b>y</i>", y is still italic.
                    stack.erase(std::next(open).base());
                    i += tag->length;
                    continue;
                }
            }
        }
        // Copies a single byte, so a rejected '<' does not hide a valid tag that starts after it.
        // Multi-byte UTF-8 characters pass through unchanged, as they cannot contain '<'.
        pending += markup[i];
        ++i;
    }
    // Text after the last tag is still pending here; tags left open simply apply up to the end.
    flush();
    return runs;
}

std::string RichText::Strip(std::string_view markup)
{
    std::string out;
    for (const Run& r : Parse(markup)) {
        out += r.text;
    }
    return out;
}

} // namespace eng
