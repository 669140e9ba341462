/*
 * Input turns events fed at arbitrary moments into one stable state per frame. The Feed methods
 * only append to a queue; BeginFrame replays it in arrival order into the public fields, and the
 * static readers fetch those fields from the current App. Held states carry over between frames,
 * while pressed, released, back and text last for a single frame.
 */
#include "engine/core/Input.h"

#include "engine/core/App.h"

namespace eng {

namespace {

const Input* Reader()
{
    App* app = App::Current();
    return app ? &app->GetInput() : nullptr;
}

// Maps a key to its array slot. Values outside the enum's range, including Count itself, fall back
// to slot 0, shared with Unknown, so indexing stays within the arrays.
int Index(Input::Key key)
{
    int i = static_cast<int>(key);
    return (i >= 0 && i < static_cast<int>(Input::Key::Count)) ? i : 0;
}

} // namespace

void Input::FeedPointerMove(Vec2 position) { pending.push_back({Event::Kind::Move, position}); }
void Input::FeedPointerDown(Vec2 position) { pending.push_back({Event::Kind::Down, position}); }
void Input::FeedPointerUp(Vec2 position) { pending.push_back({Event::Kind::Up, position}); }
void Input::FeedBack() { pending.push_back({Event::Kind::Back}); }
void Input::FeedKeyDown(Key key) { pending.push_back({Event::Kind::KeyDown, {}, key}); }
void Input::FeedKeyUp(Key key) { pending.push_back({Event::Kind::KeyUp, {}, key}); }
void Input::FeedText(const std::string& utf8) { pending.push_back({Event::Kind::Text, {}, Key::Unknown, utf8}); }

void Input::BeginFrame()
{
    // One-frame flags are reset before the replay; pointerHeld and keyHeld are left alone because
    // only a release event ends them.
    pointerPressed = false;
    pointerReleased = false;
    backPressed = false;
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
        keyDown[i] = false;
        keyUp[i] = false;
    }
    text.clear();
    // A down and an up fed between the same two frames leave pressed and released both true but
    // held false, so a quick tap is still seen by readers that check the press. Of several moves,
    // only the last position remains.
    for (const Event& e : pending) {
        switch (e.kind) {
        case Event::Kind::Move:
            pointerPosition = e.position;
            break;
        case Event::Kind::Down:
            pointerPosition = e.position;
            pointerHeld = true;
            pointerPressed = true;
            break;
        case Event::Kind::Up:
            pointerPosition = e.position;
            pointerHeld = false;
            pointerReleased = true;
            break;
        case Event::Kind::Back:
            backPressed = true;
            break;
        case Event::Kind::KeyDown:
            keyHeld[Index(e.key)] = true;
            keyDown[Index(e.key)] = true;
            if (e.key == Key::Escape) {
                backPressed = true;
            }
            break;
        case Event::Kind::KeyUp:
            keyHeld[Index(e.key)] = false;
            keyUp[Index(e.key)] = true;
            break;
        case Event::Kind::Text:
            text += e.text;
            break;
        }
    }
    // Without this, the same events would be applied again next frame.
    pending.clear();
}

Vec2 Input::PointerPosition()
{
    const Input* in = Reader();
    return in ? in->pointerPosition : Vec2{};
}

bool Input::PointerHeld()
{
    const Input* in = Reader();
    return in && in->pointerHeld;
}

bool Input::PointerPressedThisFrame()
{
    const Input* in = Reader();
    return in && in->pointerPressed;
}

bool Input::PointerReleasedThisFrame()
{
    const Input* in = Reader();
    return in && in->pointerReleased;
}

bool Input::BackPressedThisFrame()
{
    const Input* in = Reader();
    return in && in->backPressed;
}

bool Input::GetKey(Key key)
{
    const Input* in = Reader();
    return in && in->keyHeld[Index(key)];
}

bool Input::GetKeyDown(Key key)
{
    const Input* in = Reader();
    return in && in->keyDown[Index(key)];
}

bool Input::GetKeyUp(Key key)
{
    const Input* in = Reader();
    return in && in->keyUp[Index(key)];
}

const std::string& Input::TextThisFrame()
{
    // Gives the returned reference something lasting to point at when no App exists. With an App,
    // it refers to the live text, which the next BeginFrame clears, so callers keeping it need a
    // copy.
    static const std::string empty;
    const Input* in = Reader();
    return in ? in->text : empty;
}

Input* Input::Current()
{
    App* app = App::Current();
    return app ? &app->GetInput() : nullptr;
}

} // namespace eng
