/*
 * Inspects a laid-out frame for two things: what is painted over a popup, and which texts outgrow
 * their boxes. The first walks the UI system's canvases in draw order, takes the objects met after
 * the popup and keeps those whose clipped rect meets the popup's; cameras with something 3D to
 * show are added last. The second recurses through a subtree and compares each text's measured
 * size with its rect. Both name objects by their path from the root.
 */
#include "support/DrawnAbove.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/CubeRenderer.h"
#include "engine/render/QuadRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Below this alpha the renderer draws nothing.
constexpr float Invisible = 0.002f;

// Ancestors' names are put in front one by one, so the path starts at the root; the names in
// `mayCover` are matched against this form.
std::string PathOf(const eng::Object& object)
{
    std::string path = object.Name();
    for (const eng::Object* o = object.Parent(); o != nullptr; o = o->Parent()) {
        path = o->Name() + "/" + path;
    }
    return path;
}

// The overlap must exceed half a unit both ways, so rects that merely touch do not meet: x 0 to
// 100 against x 99.8 to 200 gives w = 0.2 and false.
bool Meets(const eng::Rect& a, const eng::Rect& b)
{
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f;
}

// The drawing group an object is drawn in: its nearest canvas that sorts on its own.
const eng::Canvas* GroupOf(const eng::Object& object)
{
    // The search starts at the object itself, so a popup that carries its own sorting canvas is
    // its own group. A disabled canvas is passed over and the climb goes on.
    for (const eng::Object* o = &object; o != nullptr; o = o->Parent()) {
        if (const auto* canvas = o->GetComponent<eng::Canvas>(); canvas != nullptr && canvas->Enabled() &&
                                                                  canvas->IsRootCanvas()) {
            return canvas;
        }
    }
    return nullptr;
}

// What the object draws, where it lands on the screen after clipping; nullopt when it draws nothing.
std::optional<eng::Rect> DrawnRect(const eng::Object& object)
{
    bool draws = false;
    for (const eng::Graphic* graphic : object.GetComponents<eng::Graphic>()) {
        if (!graphic->Enabled() || graphic->DrawAlpha() <= Invisible) {
            continue;
        }
        // A text counts only when it has characters; another graphic counts by its alpha alone.
        const auto* text = dynamic_cast<const eng::Text*>(graphic);
        draws = draws || text == nullptr || !text->GetText().empty();
    }
    if (!draws) {
        return std::nullopt;
    }
    eng::Rect rect = object.Rect().screenRect;
    if (const std::optional<eng::Rect> clip = eng::UiSystem::ClipRectOf(object)) {
        if (!Meets(rect, *clip)) {
            return std::nullopt;
        }
        // Cut to the clip: x 0 to 200 with a clip of 50 to 120 gives left 50 and width 70.
        const float left = std::max(rect.x, clip->x), top = std::max(rect.y, clip->y);
        rect = {left, top, std::min(rect.x + rect.width, clip->x + clip->width) - left,
                std::min(rect.y + rect.height, clip->y + clip->height) - top};
    }
    return rect;
}

bool ShowsInThreeD(const eng::Camera& camera)
{
    // The range test must come before the shift, which is undefined for a negative count or one of
    // 32 and more. Layer 5 tests the mask against 32.
    const auto seen = [&camera](int layer) {
        return layer >= 0 && layer <= 31 && (camera.cullingMask & (1u << static_cast<unsigned>(layer))) != 0;
    };
    for (const eng::CubeRenderer* cube : eng::Object::FindObjectsOfType<eng::CubeRenderer>()) {
        if (cube->IsActiveAndEnabled() && seen(cube->layer)) {
            return true;
        }
    }
    for (const eng::QuadRenderer* quad : eng::Object::FindObjectsOfType<eng::QuadRenderer>()) {
        if (quad->IsActiveAndEnabled() && seen(quad->layer)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<std::string> ElementsDrawnAbove(const eng::Object& popup, const std::vector<std::string>& mayCover)
{
    const auto excused = [&mayCover](const std::string& path) {
        return std::any_of(mayCover.begin(), mayCover.end(), [&path](const std::string& name) {
            // The added slash keeps the match to whole names: "Notice" excuses "Notice/Text" but
            // not "NoticeBoard".
            return path == name || path.rfind(name + "/", 0) == 0;
        });
    };
    std::vector<std::string> above;
    eng::UiSystem* ui = eng::UiSystem::Current();
    const eng::Canvas* own = GroupOf(popup);
    // A popup that is not shown yields an entry instead of an empty list, so a test expecting
    // nothing above it cannot pass by accident.
    if (ui == nullptr || own == nullptr || !popup.ActiveInHierarchy()) {
        above.push_back(PathOf(popup) + " is not shown");
        return above;
    }
    const eng::Rect area = popup.Rect().screenRect;
    // Stays set once the popup is met, so the objects of later canvases count as well as the later
    // ones in its own.
    bool after = false;
    for (eng::Canvas* canvas : ui->CanvasesInDrawOrder()) {
        for (eng::Object* object : ui->DrawOrder(*canvas)) {
            if (object == &popup) {
                after = true;
                continue;
            }
            // The popup's own descendants may be drawn after it, but they are part of it.
            if (!after || object->IsChildOf(popup)) {
                continue;
            }
            if (const std::optional<eng::Rect> drawn = DrawnRect(*object);
                drawn && Meets(*drawn, area) && !excused(PathOf(*object))) {
                above.push_back(PathOf(*object));
            }
        }
    }
    // Cameras come in among the screen-space canvases by sort order, after every world-space one.
    const bool ownIsScreen = own->GetRenderMode() == eng::Canvas::RenderMode::ScreenSpace;
    for (const eng::Camera* camera : eng::Camera::AllActive()) {
        // A tie counts as above: for a screen-space canvas of order 5, a camera of order 5 is
        // reported and one of order 4 is not.
        if ((!ownIsScreen || camera->sortOrder >= own->SortOrder()) && ShowsInThreeD(*camera)) {
            above.push_back("camera " + camera->GetObject().Name());
        }
    }
    return above;
}

std::vector<std::string> TextsThatOverflow(const eng::Object& root)
{
    std::vector<std::string> overflowing;
    if (!root.ActiveInHierarchy()) {
        return overflowing;
    }
    const eng::Canvas* group = GroupOf(root);
    // Screen rects are divided by this to get canvas units: 300 wide at scale 1.5 is a box of 200.
    // Without a group or a positive factor the units are taken as equal.
    const float scale = group != nullptr && group->ScaleFactor() > 0 ? group->ScaleFactor() : 1.0f;
    // A lambda cannot name itself, so it is handed in as `self` to recurse. An inactive object
    // ends the walk for its whole subtree.
    const auto visit = [&](const auto& self, const eng::Object& object) -> void {
        if (!object.ActiveSelf()) {
            return;
        }
        if (const auto* text = object.GetComponent<eng::Text>();
            text != nullptr && text->Enabled() && !text->GetText().empty() && text->DrawAlpha() > Invisible) {
            const eng::Rect& rect = object.Rect().screenRect;
            const eng::Vec2 box{rect.width / scale, rect.height / scale};
            const int size = text->FontSizeToFit(box);
            const eng::Vec2 natural = text->PreferredSize(text->Wrap() ? box.x : 0);
            // The natural size is scaled by fitted over nominal font size: nominal 40 fitted to 30
            // turns a width of 400 into 300.
            const float shrink = text->FontSize() > 0 ? static_cast<float>(size) / static_cast<float>(text->FontSize()) : 1;
            const eng::Vec2 drawn{natural.x * shrink, natural.y * shrink};
            // A pixel of slack: glyph boxes round up.
            if (drawn.x > box.x + 1.0f || drawn.y > box.y + 1.0f) {
                const auto round = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
                overflowing.push_back(PathOf(object) + ": " + round(drawn.x) + "x" + round(drawn.y) + " in " +
                                      round(box.x) + "x" + round(box.y));
            }
        }
        for (const auto& child : object.Children()) {
            self(self, *child);
        }
    };
    visit(visit, root);
    return overflowing;
}
