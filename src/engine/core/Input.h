#pragma once

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace eng {

// The player's input for the current frame: the primary pointer (mouse or first touch), the back key,
// keyboard keys and typed text. A backend (window events) or automation feeds events at any time between
// frames; they take effect at the next frame's input step, so every reader in a frame sees the same state.
// Pointer positions are screen pixels from the top-left, y down.
class Input {
public:
    enum class Key {
        Unknown, Escape, Return, Backspace, Delete, Tab, Space, Left, Right, Up, Down, Home, End,
        A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
        Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
        Count
    };

    // --- fed by backends and automation ---
    void FeedPointerMove(Vec2 position);
    void FeedPointerDown(Vec2 position);
    void FeedPointerUp(Vec2 position);
    // The device's back key (Escape on the desktop feeds this too).
    void FeedBack();
    void FeedKeyDown(Key key);
    void FeedKeyUp(Key key);
    void FeedText(const std::string& utf8);

    // The frame's input step: applies what was fed since the previous one.
    void BeginFrame();

    // --- read by UI and game code (the running App's input; nothing pressed without one) ---
    static Vec2 PointerPosition();
    static bool PointerHeld();
    static bool PointerPressedThisFrame();
    static bool PointerReleasedThisFrame();
    static bool BackPressedThisFrame();
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // Text typed during this frame (UTF-8).
    static const std::string& TextThisFrame();

    // The running App's input; null without an App.
    static Input* Current();

    Vec2 pointerPosition{};
    bool pointerHeld = false;
    bool pointerPressed = false;
    bool pointerReleased = false;
    bool backPressed = false;
    bool keyHeld[static_cast<int>(Key::Count)] = {};
    bool keyDown[static_cast<int>(Key::Count)] = {};
    bool keyUp[static_cast<int>(Key::Count)] = {};
    std::string text;

private:
    struct Event {
        enum class Kind { Move, Down, Up, Back, KeyDown, KeyUp, Text } kind;
        Vec2 position{};
        Key key = Key::Unknown;
        std::string text;
    };
    std::vector<Event> pending;
};

} // namespace eng
