#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace eng {

// Answers of a service waiting to be delivered on the main thread. Any thread may post; Pump, called
// once a frame by the main loop, runs what was posted before it started, so an answer posted while
// answers are being delivered waits for the next frame.
class CompletionQueue {
public:
    void Post(std::function<void()> completion);
    // Returns how many completions ran. One that throws is logged; the others still run.
    int Pump();
    bool Empty() const;

private:
    mutable std::mutex lock;
    std::vector<std::function<void()>> pending;
};

} // namespace eng
