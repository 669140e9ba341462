/*
 * Holds a label's string and settings, splits the string into styled runs on demand, and estimates
 * how much room it needs. The runs are cached and rebuilt by Runs after the text or the rich-text
 * switch changes. PreferredSize asks the UiSystem's measurer when there is one, and FontSizeToFit
 * scales the font from that result.
 */
#include "engine/ui/Text.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/ui/EnumProperty.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace eng {

ENG_REGISTER_COMPONENT(Text);

void Text::SetText(std::string value)
{
    // Setting the same text again keeps the cached runs and causes no new layout.
    if (value != text) {
        text = std::move(value);
        runsValid = false;
        MarkLayoutDirty();
    }
}

void Text::SetRichTextEnabled(bool value)
{
    richText = value;
    runsValid = false;
}

const std::vector<RichText::Run>& Text::Runs() const
{
    if (!runsValid) {
        if (richText) {
            runs = RichText::Parse(text);
        } else {
            runs.clear();
            if (!text.empty()) {
                runs.push_back({text});
            }
        }
        runsValid = true;
    }
    // The reference is to the cache, so its contents change when Runs rebuilds it after a text
    // change.
    return runs;
}

std::string Text::PlainText() const
{
    if (!richText) {
        return text;
    }
    std::string out;
    for (const RichText::Run& r : Runs()) {
        out += r.text;
    }
    return out;
}

Vec2 Text::PreferredSize(float width) const
{
    if (UiSystem* ui = UiSystem::Current(); ui && ui->TextMeasurer()) {
        return ui->TextMeasurer()(*this, width);
    }
    // Without a font: about half an em per character and 1.2 em per line.
    std::string plain = PlainText();
    float em = static_cast<float>(std::max(fontSize, 1));
    float charWidth = em * 0.55f;
    float lines = 1, longest = 0, current = 0;
    for (unsigned char c : plain) {
        if ((c & 0xC0) == 0x80) {
            continue; // UTF-8 continuation byte
        }
        if (c == '\n') {
            ++lines;
            current = 0;
            continue;
        }
        current += charWidth;
        // Breaks between characters, not words: at font size 20 a character is 11 wide, so in a
        // width of 50 the fifth one (55) starts line two.
        if (wrap && width > 0 && current > width) {
            ++lines;
            current = charWidth;
        }
        longest = std::max(longest, current);
    }
    return {wrap && width > 0 ? std::min(longest, width) : longest, lines * em * 1.2f};
}

int Text::FontSizeToFit(Vec2 box) const
{
    if (!bestFit || fontSize <= minFontSize || box.x <= 0 || box.y <= 0) {
        return fontSize;
    }
    // With wrap the text is measured at the box width, so excess shows up as height; without it,
    // as width.
    const Vec2 wanted = PreferredSize(wrap ? box.x : 0);
    if (wanted.x <= box.x && wanted.y <= box.y) {
        return fontSize;
    }
    // Glyphs grow nearly in proportion to the size; the margin covers the rounding of small sizes.
    const float ratio = std::min(wanted.x > 0 ? box.x / wanted.x : 1.0f, wanted.y > 0 ? box.y / wanted.y : 1.0f);
    // Size 40 wanting 200 x 48 in a box of 100 x 60 has ratio 0.5, and 40 * 0.5 * 0.96 = 19.2
    // gives 19.
    const int fitted = static_cast<int>(std::floor(static_cast<float>(fontSize) * ratio * 0.96f));
    // The early return above ensures minFontSize < fontSize here, as std::clamp requires.
    return std::clamp(fitted, minFontSize, fontSize);
}

void Text::ReadProperties(Properties& properties)
{
    Graphic::ReadProperties(properties);
    std::string value = text;
    if (properties.Read("text", value)) {
        SetText(value);
    }
    properties.Read("fontSize", fontSize);
    ReadEnumProperty(properties, "alignment", alignment,
                     std::array{"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                                "LowerLeft", "LowerCenter", "LowerRight"});
    properties.Read("bold", bold);
    properties.Read("wrap", wrap);
    properties.Read("bestFit", bestFit);
    properties.Read("minFontSize", minFontSize);
    // This writes richText directly, so the cached runs have to be dropped here.
    if (properties.Read("richText", richText)) {
        runsValid = false;
    }
}

} // namespace eng
