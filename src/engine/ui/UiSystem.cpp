/*
 * Runs the UI of an App once a frame: lays out the canvases, hit-tests the pointer, and turns
 * presses, movement and typed text into calls on widgets. UpdateLayout fills the screen rects that
 * Raycast reads, so it has to come before ProcessInput. Raycast walks the drawing order backwards,
 * and the object it finds feeds hover, press and release handling. A press spans frames:
 * BeginPress picks its targets, ProcessInput watches and drags them, and EndPress decides on the
 * click and clears them. Targets are kept as Ref and fetched again before use, because handlers
 * can run code that changes the tree.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/App.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/RenderBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace eng {

namespace {

// Applies to scroll views only, measured from the press point rather than per frame; a slider
// needs no threshold.
constexpr float kDragThreshold = 10; // pixels the pointer moves before a press becomes a drag

// The UI system of each live App. Entries are added and removed by the systems themselves.
std::map<const App*, UiSystem*>& Systems()
{
    static std::map<const App*, UiSystem*> systems;
    return systems;
}

// Skips disabled components instead of stopping at the first one, so a disabled T does not hide an
// enabled T on the same object.
template <class T>
T* EnabledOn(const Object& o)
{
    for (T* c : o.GetComponents<T>()) {
        if (c->Enabled()) {
            return c;
        }
    }
    return nullptr;
}

// The nearest object at or above o that carries an enabled component of one of the types.
template <class... T>
Object* FindUp(Object* o)
{
    // The walk starts at o itself, and a null o gives null. The types are alternatives of equal
    // rank: the nearest object wins whichever of them it carries, so callers look up the component
    // they need on the result.
    for (; o; o = o->Parent()) {
        if (((EnabledOn<T>(*o) != nullptr) || ...)) {
            return o;
        }
    }
    return nullptr;
}

// Rects that do not overlap give a zero size, never a negative one: x 0 width 10 against x 20
// width 5 gives x0 = 20 and x1 = 10, so the width is max(0, -10) = 0.
Rect Intersect(const Rect& a, const Rect& b)
{
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Pre-order walk, so a parent comes before its children. An inactive object ends the walk for its
// whole subtree. isRoot exempts the starting canvas from the sorting test; without it, a starting
// canvas that overrides sorting would give an empty list.
void CollectDrawOrder(Object& o, std::vector<Object*>& out, bool isRoot)
{
    if (!o.ActiveInHierarchy()) {
        return;
    }
    if (!isRoot) {
        if (auto* c = EnabledOn<Canvas>(o); c && c->OverrideSorting()) {
            return; // a drawing group of its own
        }
    }
    out.push_back(&o);
    for (const auto& child : o.Children()) {
        CollectDrawOrder(*child, out, false);
    }
}

void SendDown(Object& target, const PointerEventData& event)
{
    Ref<Object> keep(&target);
    for (Selectable* s : target.GetComponents<Selectable>()) {
        if (s->Enabled() && keep) {
            s->OnPointerDown(event);
        }
    }
    // Looked up only after the selectables have run, and only if the target still exists, since
    // their handlers may have removed it or disabled its trigger.
    if (EventTrigger* t = keep ? EnabledOn<EventTrigger>(target) : nullptr) {
        t->Raise(EventTrigger::Type::PointerDown, event);
    }
}

void SendUp(Object& target, const PointerEventData& event)
{
    Ref<Object> keep(&target);
    for (Selectable* s : target.GetComponents<Selectable>()) {
        if (s->Enabled() && keep) {
            s->OnPointerUp(event);
        }
    }
    if (EventTrigger* t = keep ? EnabledOn<EventTrigger>(target) : nullptr) {
        t->Raise(EventTrigger::Type::PointerUp, event);
    }
}

// One click reaches the button, the toggle and the trigger of the same object, in that order. Each
// later one is looked up after the earlier handler has run, so a component disabled by that
// handler is skipped.
void SendClick(Object& target, const PointerEventData& event)
{
    Ref<Object> keep(&target);
    if (Button* b = EnabledOn<Button>(target)) {
        b->OnPointerClick(event);
    }
    if (Toggle* t = keep ? EnabledOn<Toggle>(target) : nullptr) {
        t->OnPointerClick(event);
    }
    if (EventTrigger* t = keep ? EnabledOn<EventTrigger>(target) : nullptr) {
        t->Raise(EventTrigger::Type::PointerClick, event);
    }
}

} // namespace

UiSystem::UiSystem(App& owner)
    : app(owner)
{
    Systems()[&app] = this;
}

UiSystem::~UiSystem()
{
    auto& systems = Systems();
    // The constructor overwrites any entry for the same App, so the entry may belong to another
    // system by now; only this system's own entry is removed.
    if (auto it = systems.find(&app); it != systems.end() && it->second == this) {
        systems.erase(it);
    }
}

UiSystem* UiSystem::Current()
{
    App* a = App::Current();
    return a ? &For(*a) : nullptr;
}

UiSystem& UiSystem::For(App& a)
{
    auto& systems = Systems();
    if (auto it = systems.find(&a); it != systems.end()) {
        return *it->second;
    }
    // The App's hook list owns the system, so it lives exactly as long as the App.
    auto system = std::make_shared<UiSystem>(a);
    // The local shared_ptr ends with this call. The reference stays valid through the copy
    // captured by the hook below.
    UiSystem& result = *system;
    result.hookId = a.AddLateFrameHook([system] {
        // Layout goes first so that hit testing uses this frame's rects and not those of the
        // previous frame.
        system->UpdateLayout();
        system->ProcessInput();
    });
    return result;
}

Vec2 UiSystem::ScreenSize() const
{
    return app.Renderer().ScreenSize();
}

void UiSystem::UpdateLayout()
{
    layout.Run(app.Scenes(), ScreenSize(), worldProjector);
}

void UiSystem::RebuildLayout(Object& object)
{
    layout.RunSubtree(object, worldProjector);
}

void UiSystem::SetWorldProjector(UiLayout::Projector projector)
{
    worldProjector = std::move(projector);
    // Rects already laid out may come from the previous projector, and a pass otherwise touches
    // only what changed, so everything has to be laid out again.
    layout.InvalidateAll();
}

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder() const
{
    std::vector<Canvas*> result;
    for (Canvas* c : Object::FindObjectsOfType<Canvas>(false)) {
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) {
            result.push_back(c);
        }
    }
    // World-space canvases come first, under all the others, whatever their sort order: a
    // world-space canvas with order 5 is still drawn before another kind with order 0. The stable
    // sort keeps canvases of equal rank in the order they were found.
    std::stable_sort(result.begin(), result.end(), [](const Canvas* a, const Canvas* b) {
        int ka = a->GetRenderMode() == Canvas::RenderMode::WorldSpace ? 0 : 1;
        int kb = b->GetRenderMode() == Canvas::RenderMode::WorldSpace ? 0 : 1;
        if (ka != kb) {
            return ka < kb;
        }
        return a->SortOrder() < b->SortOrder();
    });
    return result;
}

std::vector<Object*> UiSystem::DrawOrder(Canvas& canvas) const
{
    std::vector<Object*> out;
    CollectDrawOrder(canvas.GetObject(), out, true);
    return out;
}

std::optional<Rect> UiSystem::ClipRectOf(const Object& object)
{
    std::optional<Rect> clip;
    auto add = [&clip](const Rect& r) { clip = clip ? Intersect(*clip, r) : r; };
    // Starts at the parent, so an object's own Mask or scroll view does not clip the object
    // itself.
    for (const Object* o = object.Parent(); o; o = o->Parent()) {
        if (EnabledOn<Mask>(*o)) {
            add(o->Rect().screenRect);
        }
        if (ScrollRect* s = EnabledOn<ScrollRect>(*o)) {
            Object* view = s->Viewport();
            // A scroll view clips what lies under its viewport. An object elsewhere in the scroll
            // view, such as one beside the viewport, is left unclipped by it.
            if (view == o || object.IsChildOf(*view)) {
                add(view->Rect().screenRect);
            }
        }
    }
    return clip;
}

std::optional<Vec2> UiSystem::SpriteSize(const std::string& sprite) const
{
    return spriteSize ? spriteSize(sprite) : std::nullopt;
}

bool UiSystem::OpaqueEnoughAt(const Graphic& graphic, Vec2 point) const
{
    const auto* image = dynamic_cast<const Image*>(&graphic);
    // Whatever cannot be tested counts as opaque: a graphic that is no Image, no threshold, no
    // sprite or no resolver here, and further down an unknown size, an empty rect or no alpha
    // answer. The graphic then takes taps over its whole rect.
    if (image == nullptr || image->AlphaHitTestMinimumThreshold() <= 0 || image->Sprite().empty() || !spriteAlpha) {
        return true;
    }
    const Rect& rect = std::as_const(graphic.GetObject()).Rect().screenRect;
    // The size scales the point from screen to sprite pixels: with a rect at x 100 and 200 wide
    // and a sprite 50 wide, a point at x 150 becomes (150 - 100) / 200 * 50 = 12.5. Raycast asks
    // before it checks the rect, so the resolver can also be given points outside the picture.
    const std::optional<Vec2> size = SpriteSize(image->Sprite());
    if (!size || rect.width <= 0 || rect.height <= 0) {
        return true;
    }
    // The picture stretched over the rect.
    const Vec2 pixel{(point.x - rect.x) / rect.width * size->x, (point.y - rect.y) / rect.height * size->y};
    const std::optional<float> alpha = spriteAlpha(image->Sprite(), pixel);
    return !alpha || *alpha >= image->AlphaHitTestMinimumThreshold();
}

Object* UiSystem::Raycast(Vec2 point) const
{
    std::vector<Canvas*> canvases = CanvasesInDrawOrder();
    // Both loops run against the drawing order, so the first object that passes every test is the
    // topmost. One that fails a test is skipped and does not stop the search, so objects below it
    // can still be hit.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        std::vector<Object*> order = DrawOrder(**c);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            Object& o = **it;
            bool target = false;
            for (Graphic* g : o.GetComponents<Graphic>()) {
                // One suitable graphic is enough to make the object a target.
                target = target || (g->Enabled() && g->RaycastTarget() && OpaqueEnoughAt(*g, point));
            }
            if (!target || !std::as_const(o).Rect().screenRect.Contains(point)) {
                continue;
            }
            if (auto clip = ClipRectOf(o); clip && !clip->Contains(point)) {
                continue;
            }
            if (!CanvasGroup::BlocksRaycastsAt(o)) {
                continue;
            }
            return &o;
        }
    }
    return nullptr;
}

void UiSystem::SetFocus(InputField* field)
{
    InputField* previous = focused.Get();
    if (previous == field) {
        return;
    }
    // Changed before the previous field is deactivated, so code run by that deactivation already
    // sees the new focus.
    focused = Ref<InputField>(field);
    if (previous && previous->focused) {
        previous->DeactivateInputField();
    }
    if (field) {
        field->focused = true;
    }
}

void UiSystem::UpdateHover(Object* hit, const PointerEventData& event)
{
    // Holds every control or trigger from the hit object up to the root, so nested ones are
    // hovered together. Moving from a button to the bare panel around it exits the button, while a
    // panel with its own trigger stays hovered and gets no event.
    std::vector<Ref<Object>> now;
    for (Object* o = hit; o; o = o->Parent()) {
        if (EnabledOn<Selectable>(*o) || EnabledOn<EventTrigger>(*o)) {
            now.emplace_back(o);
        }
    }
    auto contains = [](const std::vector<Ref<Object>>& list, const Ref<Object>& r) {
        return std::find(list.begin(), list.end(), r) != list.end();
    };
    // The member is replaced before any handler runs; the loops below work on the two local lists,
    // exits first and then enters.
    std::vector<Ref<Object>> before = std::move(hovered);
    hovered = now;
    for (const Ref<Object>& r : before) {
        if (Object* o = r.Get(); o && !contains(now, r)) {
            // Disabled selectables are told as well: an object also drops out of the list when its
            // last enabled control or trigger is disabled, and it still has to get its exit.
            for (Selectable* s : o->GetComponents<Selectable>()) {
                s->OnPointerExit(event);
            }
            if (EventTrigger* t = EnabledOn<EventTrigger>(*o)) {
                t->Raise(EventTrigger::Type::PointerExit, event);
            }
        }
    }
    for (const Ref<Object>& r : now) {
        if (Object* o = r.Get(); o && !contains(before, r)) {
            for (Selectable* s : o->GetComponents<Selectable>()) {
                s->OnPointerEnter(event);
            }
            if (EventTrigger* t = EnabledOn<EventTrigger>(*o)) {
                t->Raise(EventTrigger::Type::PointerEnter, event);
            }
        }
    }
}

void UiSystem::BeginPress(Object* hit, const PointerEventData& event)
{
    pressing = true;
    dragging = false;
    eligibleForClick = true;
    pressPosition = event.position;
    Object* down = FindUp<Selectable, EventTrigger>(hit);
    // The three targets are searched separately because they can differ. Pressing a button inside
    // a scroll view gives the button as press and click target and the scroll view as drag target;
    // pressing a slider gives a press target that the click search passes over.
    pressTarget = Ref<Object>(down);
    clickTarget = Ref<Object>(FindUp<Button, Toggle, EventTrigger>(hit));
    dragTarget = Ref<Object>(FindUp<Slider, ScrollRect>(hit));
    InputField* field = down ? EnabledOn<InputField>(*down) : nullptr;
    // A press anywhere but on the focused field ends its edit, including a press on empty space,
    // where down is null.
    if (focused && focused.Get() != field) {
        SetFocus(nullptr);
    }
    if (down) {
        SendDown(*down, event);
    }
}

bool UiSystem::PressInterrupted() const
{
    Object* click = clickTarget.Get();
    if (click == nullptr) {
        // A target that is gone does not count as interrupted; EndPress tests for null itself.
        return false;
    }
    for (Selectable* s : click->GetComponents<Selectable>()) {
        if (s->PressInterrupted()) {
            return true;
        }
    }
    return false;
}

// Runs on each frame of a press and once more at its release. It only ever clears
// eligibleForClick, and only BeginPress sets it, so a spoiled press stays spoiled.
void UiSystem::WatchPress()
{
    Object* click = clickTarget.Get();
    if (click == nullptr) {
        return;
    }
    // Hidden or made unusable between frames (a canvas group, a parent switched off): the press is
    // spoiled even if the control is back by the release.
    for (Selectable* s : click->GetComponents<Selectable>()) {
        if (!click->ActiveInHierarchy() || !s->IsUsable()) {
            s->InterruptPress();
            eligibleForClick = false;
        }
    }
    // Covers a target that has just an EventTrigger, for which the loop above has no selectable to
    // look at.
    if (!click->ActiveInHierarchy()) {
        eligibleForClick = false;
    }
}

void UiSystem::EndPress(Object* hit, const PointerEventData& event)
{
    pressing = false;
    if (Object* down = pressTarget.Get()) {
        SendUp(*down, event);
    }
    // The release's own handlers may hide the control (a hold gesture that took over): check after them.
    WatchPress();
    Object* click = clickTarget.Get();
    // The release must lead up to the same clickable object as the press, not hit the same
    // graphic: pressing a button's label and releasing on its icon still clicks.
    if (eligibleForClick && !PressInterrupted() && click && FindUp<Button, Toggle, EventTrigger>(hit) == click) {
        SendClick(*click, event);
    }
    if (dragging) {
        if (Object* d = dragTarget.Get()) {
            if (ScrollRect* s = EnabledOn<ScrollRect>(*d)) {
                s->OnEndDrag(event);
            }
        }
    }
    dragging = false;
    pressTarget.Reset();
    clickTarget.Reset();
    dragTarget.Reset();
}

void UiSystem::ProcessInput()
{
    Input& input = app.GetInput();
    PointerEventData event;
    event.position = input.pointerPosition;
    // BeginPress has not stored the new position yet when this event is built, so on the frame of
    // a press the current position is used.
    event.pressPosition = input.pointerPressed ? input.pointerPosition : pressPosition;
    event.delta = input.pointerPosition - lastPosition;
    // Hit testing walks every canvas; without pointer news there is nothing to learn from it.
    bool pointerNews = input.pointerPressed || input.pointerReleased || pressing ||
                       !(input.pointerPosition == lastPosition) || !hoverValid;
    // A running press counts as news even with the pointer at rest, so WatchPress still notices a
    // control that gets hidden. Typed text does not depend on the pointer and is handled on both
    // paths.
    if (!pointerNews) {
        ProcessText();
        return;
    }
    hoverValid = true;
    Object* hit = Raycast(input.pointerPosition);
    UpdateHover(hit, event);
    // A press and a release in the same frame are both handled, in that order and with the same
    // hit, so a quick tap still clicks.
    if (input.pointerPressed) {
        BeginPress(hit, event);
        event.pressPosition = pressPosition;
    }
    if (pressing) {
        WatchPress();
        if (Object* d = dragTarget.Get()) {
            if (Slider* slider = EnabledOn<Slider>(*d)) {
                // A slider follows the pointer from the first movement.
                if (event.delta.x != 0 || event.delta.y != 0) {
                    event.dragging = true;
                    slider->OnDrag(event);
                }
            } else if (ScrollRect* scroll = EnabledOn<ScrollRect>(*d)) {
                Vec2 moved = input.pointerPosition - pressPosition;
                if (!dragging && moved.Length() >= kDragThreshold) {
                    dragging = true;
                    event.dragging = true;
                    // A drag takes the press away from a control inside the scroll view.
                    if (Object* down = pressTarget.Get(); down && down != d) {
                        SendUp(*down, event);
                        // Cleared so that EndPress does not send this control a second pointer-up.
                        pressTarget.Reset();
                    }
                    eligibleForClick = false;
                    // The drag starts where the press did, so the distance to the threshold is not lost.
                    PointerEventData begin = event;
                    begin.position = pressPosition;
                    scroll->OnBeginDrag(begin);
                }
                // Also runs on the frame that starts the drag. With a press at x 100 and the
                // pointer next seen at x 130, the scroll view gets its begin at 100 and then a
                // drag at 130.
                if (dragging && (event.delta.x != 0 || event.delta.y != 0)) {
                    event.dragging = true;
                    scroll->OnDrag(event);
                }
            }
        }
    }
    if (input.pointerReleased && pressing) {
        EndPress(hit, event);
    }
    lastPosition = input.pointerPosition;
    ProcessText();
}

void UiSystem::ProcessText()
{
    InputField* field = focused.Get();
    if (!field) {
        return;
    }
    // A field that became unusable loses the focus, and this frame's text does not reach it.
    if (!field->IsUsable()) {
        SetFocus(nullptr);
        return;
    }
    Ref<InputField> keep(field);
    // Text is added before the keys are looked at, so characters arriving in the same frame as
    // Return still belong to the edit. The Ref is tested again before each key because the step
    // before may have removed the field.
    if (!Input::TextThisFrame().empty()) {
        field->Append(Input::TextThisFrame());
    }
    if (keep && Input::GetKeyDown(Input::Key::Backspace)) {
        field->Backspace();
    }
    if (keep && Input::GetKeyDown(Input::Key::Return)) {
        field->DeactivateInputField();
    }
}

// Does no hit test, so an object that is covered or clipped can be clicked too. True means that
// the pointer events were sent; the click itself is still withheld if the down or up handlers hide
// or disable the control.
bool UiSystem::Click(Object& object, std::string& error)
{
    if (!object.ActiveInHierarchy()) {
        error = "'" + object.Path() + "' is not active";
        return false;
    }
    Object* down = FindUp<Selectable, EventTrigger>(&object);
    Object* click = FindUp<Button, Toggle, EventTrigger>(&object);
    if (!down && !click) {
        error = "'" + object.Path() + "' has no button, toggle or pointer trigger";
        return false;
    }
    if (click) {
        if (Selectable* s = EnabledOn<Selectable>(*click); s && !s->IsInteractable()) {
            error = "'" + click->Path() + "' is not interactable";
            return false;
        }
    }
    PointerEventData event;
    event.position = event.pressPosition = std::as_const(object).Rect().screenRect.Center();
    Ref<Object> keepDown(down), keepClick(click);
    if (focused && (!down || focused.Get() != EnabledOn<InputField>(*down))) {
        SetFocus(nullptr);
    }
    if (Object* d = keepDown.Get()) {
        SendDown(*d, event);
    }
    if (Object* d = keepDown.Get()) {
        SendUp(*d, event);
    }
    if (Object* c = keepClick.Get(); c && c->ActiveInHierarchy()) {
        bool spoiled = false;
        for (Selectable* s : c->GetComponents<Selectable>()) {
            // Checked again after down and up, since their handlers may have changed what was
            // tested at the start.
            spoiled = spoiled || s->PressInterrupted() || !s->IsUsable();
        }
        if (!spoiled) {
            SendClick(*c, event);
        }
    }
    return true;
}

bool UiSystem::AnyTextShows(std::string_view text) const
{
    for (Text* t : Object::FindObjectsOfType<Text>(false)) {
        if (t->IsActiveAndEnabled() && t->PlainText().find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

Object* UiSystem::FindButtonByLabel(std::string_view text) const
{
    auto trim = [](std::string s) {
        // Takes unsigned char because std::isspace is undefined for negative values, which the
        // bytes of non-ASCII text can be where char is signed.
        auto notSpace = [](unsigned char c) { return !std::isspace(c); };
        s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
        s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
        return s;
    };
    Object* best = nullptr;
    int bestScore = 0;
    std::vector<Canvas*> canvases = CanvasesInDrawOrder();
    // Topmost first, so the first of equal score wins.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        std::vector<Object*> order = DrawOrder(**c);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            Button* b = EnabledOn<Button>(**it);
            if (!b) {
                continue;
            }
            // 2 for an exact label, 1 for one that contains the text, 0 for none. The best of all
            // enabled texts below the button counts. Only the label is trimmed, not the text
            // searched for.
            int match = 0;
            for (Text* t : (*it)->GetComponentsInChildren<Text>(false)) {
                if (!t->Enabled()) {
                    continue;
                }
                std::string shown = trim(t->PlainText());
                if (shown == text) {
                    match = 2;
                } else if (match == 0 && shown.find(text) != std::string::npos) {
                    match = 1;
                }
            }
            if (match == 0) {
                continue;
            }
            // Being interactable outweighs the match: an interactable button with a partial label
            // scores 5, a non-interactable one with the exact label 2. The latter is therefore
            // returned only when no interactable button matches.
            int score = match + (b->IsInteractable() ? 4 : 0);
            if (score > bestScore) {
                best = *it;
                bestScore = score;
            }
        }
    }
    return best;
}

} // namespace eng
