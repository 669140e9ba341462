#pragma once

#include "engine/core/Ref.h"

#include <string>

namespace eng {
class Object;
}

// The line a screen shows while it waits for the server: "Loading..." from the request on, a plain line
// saying the answer did not come once it is later than PatienceSeconds of game time, and nothing once the
// answer is in. The owner forwards its frame time; the line is an object with a Text (or a Text child).
class WaitingLine {
public:
    static constexpr float PatienceSeconds = 10.0f;
    static constexpr const char* LoadingText = "Loading...";

    void Bind(eng::Object* line);
    // A request went out; `failure` is what the line says if its answer does not come.
    void Await(std::string failure);
    void Arrived();
    void Advance(float seconds);
    bool Waiting() const { return waiting; }

private:
    void Show(const std::string& text);

    eng::Ref<eng::Object> line;
    std::string failureText;
    float waited = 0.0f;
    bool waiting = false;
};
