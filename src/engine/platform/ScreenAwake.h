#pragma once

namespace eng {

// Keeps the display from sleeping while the game runs. A desktop has nothing to hold, so the request is
// only remembered and logged. Owned by Platform.
class ScreenAwake {
public:
    void SetKeepAwake(bool keepAwake);
    bool IsKeptAwake() const { return keptAwake; }

private:
    bool keptAwake = false;
};

} // namespace eng
