/*
 * Moves completions from the posting threads to the pumping one through a vector guarded by the
 * mutex. Pump swaps that vector out and runs the batch unlocked, so a completion may itself call
 * Post without deadlocking.
 */
#include "engine/services/CompletionQueue.h"

#include "engine/core/Log.h"

#include <exception>
#include <string>

namespace eng {

void CompletionQueue::Post(std::function<void()> completion)
{
    std::lock_guard guard(lock);
    pending.push_back(std::move(completion));
}

int CompletionQueue::Pump()
{
    std::vector<std::function<void()>> due;
    {
        std::lock_guard guard(lock);
        due.swap(pending);
    }
    for (auto& completion : due) {
        try {
            completion();
        } catch (const std::exception& e) {
            Log::Error(std::string("Service answer failed: ") + e.what());
        } catch (...) {
            Log::Error("Service answer failed with an unknown exception");
        }
    }
    // Completions that threw are counted too.
    return static_cast<int>(due.size());
}

bool CompletionQueue::Empty() const
{
    std::lock_guard guard(lock);
    return pending.empty();
}

} // namespace eng
