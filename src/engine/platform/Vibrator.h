#pragma once

namespace eng {

// The device's vibration motor. A desktop has none: each request is counted and logged. Owned by Platform.
class Vibrator {
public:
    void Vibrate();
    int Count() const { return count; }

private:
    int count = 0;
};

} // namespace eng
