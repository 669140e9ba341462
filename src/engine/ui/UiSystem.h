#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiLayout.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class App;
class Canvas;
class Graphic;
class InputField;
class Object;
class ScrollRect;
class Slider;
class Text;

// The UI runtime of one App: lays out the canvases, hit-tests the pointer and delivers pointer, drag and
// typed-text events to the widgets. It is made for an App the first time a canvas is created (or it is
// asked for) and lives as long as that App.
//
// Once a frame, in the App's late-frame step (after OnFrame and the routines): layout, then the frame's
// pointer press, drag and release and the typed text. The renderer calls UpdateLayout again before it
// draws; that pass lays out only what animators changed after the frame's layout (usually nothing), so it
// is drawn in place.
//
// Hit testing: among active graphics with raycastTarget under active canvases, not clipped away by a Mask
// or scroll view and not under a canvas group that blocks raycasts, the last one drawn under the pointer
// wins (canvas order first, then tree order: later siblings on top). From it the event goes up the tree to
// the nearest control (Button, Toggle, Slider, InputField) or EventTrigger.
class UiSystem {
public:
    explicit UiSystem(App& app);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The running App's UI system (made on first use); null without an App.
    static UiSystem* Current();
    static UiSystem& For(App& app);

    App& GetApp() const { return app; }

    // --- layout ---
    void UpdateLayout();
    // Lays out one subtree now (after code changed its children), see LayoutRebuilder.
    void RebuildLayout(Object& object);
    const UiLayout& Layout() const { return layout; }

    // --- for the renderer ---
    // Active root canvases in drawing order (first drawn first).
    std::vector<Canvas*> CanvasesInDrawOrder() const;
    // Active objects of one drawing group (a root canvas's tree without nested sorting canvases), in
    // drawing order: parents before children, earlier siblings first.
    std::vector<Object*> DrawOrder(Canvas& canvas) const;
    // The screen rectangle that clips an object (the intersection of Masks and scroll views above it), or
    // nullopt when nothing clips it.
    static std::optional<Rect> ClipRectOf(const Object& object);
    void SetWorldProjector(UiLayout::Projector projector);
    // Sprite name -> its pixel size (for Image::SetNativeSize).
    void SetSpriteSizeResolver(std::function<std::optional<Vec2>(const std::string&)> resolver)
    {
        spriteSize = std::move(resolver);
    }
    std::optional<Vec2> SpriteSize(const std::string& sprite) const;
    // Sprite name and a point in its own pixels (from the top-left) -> how opaque it is there (0 to 1), for
    // images that take taps only where they are opaque enough; nullopt when the picture cannot tell.
    using SpriteAlphaResolver = std::function<std::optional<float>(const std::string&, Vec2)>;
    void SetSpriteAlphaResolver(SpriteAlphaResolver resolver) { spriteAlpha = std::move(resolver); }
    // Text -> its size within a width (0: unbounded), for Text::PreferredSize.
    void SetTextMeasurer(std::function<Vec2(const Text&, float width)> measurer) { textMeasurer = std::move(measurer); }
    const std::function<Vec2(const Text&, float)>& TextMeasurer() const { return textMeasurer; }

    // --- hit testing and events ---
    // The topmost raycast target under the point (screen pixels), or null. An image with an alpha hit
    // threshold is a target only where its picture is at least that opaque (when the picture can tell).
    Object* Raycast(Vec2 screenPoint) const;
    // The frame's pointer and keyboard step (the late-frame hook calls it after UpdateLayout).
    void ProcessInput();

    // The focused input field, if any; focusing another ends the edit of the previous one.
    InputField* Focused() const { return focused.Get(); }
    void SetFocus(InputField* field);

    // Clicks an object as the player would, without the pointer: pointer down, up and click on the
    // nearest control or trigger at or above it. False with a reason when nothing there can be clicked.
    bool Click(Object& object, std::string& error);
    // True when an active text element under an active canvas shows text (contains it, tags removed).
    bool AnyTextShows(std::string_view text) const;
    // The active, interactable button whose label (a Text at or below it) shows text, topmost first:
    // an exact label wins over one that only contains text. Null when there is none.
    Object* FindButtonByLabel(std::string_view text) const;

private:
    void BeginPress(Object* hit, const PointerEventData& event);
    void EndPress(Object* hit, const PointerEventData& event);
    // Withdraws the running press's click once its control is hidden or unusable.
    void WatchPress();
    bool PressInterrupted() const;
    void UpdateHover(Object* hit, const PointerEventData& event);
    void ProcessText();
    Vec2 ScreenSize() const;
    bool OpaqueEnoughAt(const Graphic& graphic, Vec2 point) const;

    App& app;
    int hookId = 0;
    UiLayout layout;
    UiLayout::Projector worldProjector;
    std::function<std::optional<Vec2>(const std::string&)> spriteSize;
    SpriteAlphaResolver spriteAlpha;
    std::function<Vec2(const Text&, float)> textMeasurer;

    Ref<InputField> focused;
    // The press in progress.
    bool pressing = false;
    bool eligibleForClick = false;
    bool dragging = false;
    Vec2 pressPosition{};
    Vec2 lastPosition{};
    Ref<Object> pressTarget;
    Ref<Object> clickTarget;
    Ref<Object> dragTarget;
    std::vector<Ref<Object>> hovered;
    bool hoverValid = false;
};

} // namespace eng
