#pragma once

// How long the lobby's sign-in at start-up has waited for the server's next step. A lobby that answers
// heartbeats and nothing else keeps its connection alive, so without this count the loader would wait for
// good; once the wait reaches StallSeconds of game time the loader gives the connection up, as a silent
// lobby's missed heartbeats do.
class SignInStallWatch {
public:
    static constexpr float StallSeconds = 30.0f;

    // The sign-in moved on (or started): the wait starts again from 0.
    void Progress();
    // Nothing is awaited from the server: the player has a dialog to answer, or the sign-in is done.
    void Stop();
    // Counts `deltaTime` seconds of waiting; true once, in the step that reaches StallSeconds.
    bool Step(float deltaTime);
    bool Watching() const { return watching; }

private:
    bool watching = false;
    float waited = 0.0f;
};
