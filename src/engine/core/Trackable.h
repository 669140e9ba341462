#pragma once

#include <memory>

namespace eng {

// The base of everything an eng::Ref can point at: it owns the anchor that weak handles watch, and drops it
// when the engine destroys the object, so every handle reads null from then on.
class Trackable {
public:
    Trackable() = default;
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;

    // What handles watch; expired once this is destroyed.
    std::weak_ptr<const void> Anchor() const { return anchor; }
    bool IsAlive() const { return anchor != nullptr; }

protected:
    ~Trackable() = default;
    // Called by the engine when destruction begins, before any destructor body runs, so that handles read
    // null even from callbacks made during the teardown.
    void ReleaseRefs() { anchor.reset(); }

private:
    std::shared_ptr<const int> anchor = std::make_shared<const int>(0);
};

} // namespace eng
