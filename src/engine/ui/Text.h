#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

#include <string>
#include <vector>

namespace eng {

// A label on a canvas: its text (with rich-text tags unless richText is off), font size, colour,
// alignment inside its rect, bold, and whether long lines wrap. With bestFit on, a text too big for its rect
// is drawn smaller (down to minFontSize), so a number that grows stays inside its box.
class Text : public Graphic {
public:
    enum class Alignment {
        UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
    };

    const std::string& GetText() const { return text; }
    void SetText(std::string value);
    int FontSize() const { return fontSize; }
    void SetFontSize(int value) { fontSize = value; }
    Alignment GetAlignment() const { return alignment; }
    void SetAlignment(Alignment value) { alignment = value; }
    bool Bold() const { return bold; }
    void SetBold(bool value) { bold = value; }
    bool Wrap() const { return wrap; }
    void SetWrap(bool value) { wrap = value; }
    bool BestFit() const { return bestFit; }
    void SetBestFit(bool value) { bestFit = value; }
    bool RichTextEnabled() const { return richText; }
    void SetRichTextEnabled(bool value);

    // The styled runs to draw (one plain run when rich text is off).
    const std::vector<RichText::Run>& Runs() const;
    // What the player reads: the text without tags.
    std::string PlainText() const;

    // The size the text wants within a width (0: unbounded), from the renderer's measurer when UiSystem
    // has one, else a rough estimate from the font size.
    Vec2 PreferredSize(float width = 0) const;
    // The font size the text is drawn at in a box of that size (canvas units): its own size, or with
    // bestFit the largest size from minFontSize up that fits the box.
    int FontSizeToFit(Vec2 box) const;

    void ReadProperties(Properties& properties) override;

private:
    std::string text;
    int fontSize = 32;
    Alignment alignment = Alignment::MiddleCenter;
    bool bold = false;
    bool wrap = true;
    bool bestFit = false;
    int minFontSize = 10;
    bool richText = true;
    mutable std::vector<RichText::Run> runs;
    mutable bool runsValid = false;
};

} // namespace eng
