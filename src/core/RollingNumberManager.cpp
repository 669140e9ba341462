/*
 * Keeps the running counters in one list and steps them by index. Each counter carries a wrapped
 * callback that leads back into ClearCounter, so a count whose callback runs also leaves the list.
 * While a step runs, `walking` is set and removals only gather in `cleared`; the list itself
 * shrinks after the loop, which keeps the indexes and the running counter valid.
 */
#include "core/RollingNumberManager.h"

#include "core/SharedObjectSlot.h"

#include "core/GameManager.h"
#include "core/TimerPool.h"

#include <algorithm>

std::unique_ptr<RollingNumberManager>& RollingNumberManager::InstanceSlot()
{
    return SharedObjectSlot<RollingNumberManager>();
}

RollingNumberManager& RollingNumberManager::Instance()
{
    std::unique_ptr<RollingNumberManager>& slot = InstanceSlot();
    if (!slot) {
        slot = std::make_unique<RollingNumberManager>();
    }
    return *slot;
}

void RollingNumberManager::ResetInstance()
{
    InstanceSlot() = std::make_unique<RollingNumberManager>();
}

void RollingNumberManager::Wire(GameManager& gameManager)
{
    // The manager is looked up at every call, so the hook still reaches the current one after
    // ResetInstance.
    gameManager.services.rollingCountersStep = [] { RollingNumberManager::Instance().Update(); };
}

RollingNumberCounter::Callback RollingNumberManager::Wrap(std::function<void()> callback)
{
    return [this, callback = std::move(callback)](RollingNumberCounter& counter) {
        // Calling an empty std::function would throw, so it is skipped; the counter is removed
        // either way.
        if (callback) {
            callback();
        }
        ClearCounter(&counter);
    };
}

RollingNumberCounter& RollingNumberManager::StartRolling(eng::Text* text, std::int64_t from, std::int64_t to,
                                                         float duration, float callbackDelay,
                                                         std::function<void()> callback)
{
    auto counter = std::make_unique<RollingNumberCounter>();
    counter->StartRolling(text, from, to, duration, callbackDelay, Wrap(std::move(callback)));
    // The counter lives on the heap, so the returned reference stays good when the vector grows.
    rollingCounters.push_back(std::move(counter));
    return *rollingCounters.back();
}

RollingNumberCounter& RollingNumberManager::StartRolling(eng::Object* transform, std::int64_t from, std::int64_t to,
                                                         float duration, float callbackDelay, bool isSprite,
                                                         std::vector<std::string> sprites,
                                                         std::function<void()> callback)
{
    auto counter = std::make_unique<RollingNumberCounter>();
    counter->StartRolling(transform, from, to, duration, callbackDelay, isSprite, std::move(sprites),
                          Wrap(std::move(callback)));
    rollingCounters.push_back(std::move(counter));
    return *rollingCounters.back();
}

void RollingNumberManager::ClearCounter(const RollingNumberCounter* counter)
{
    // Matched by address alone: a pointer that is not in the list is ignored.
    auto it = std::find_if(rollingCounters.begin(), rollingCounters.end(),
                           [counter](const auto& entry) { return entry.get() == counter; });
    if (it == rollingCounters.end()) {
        return;
    }
    if (walking) {
        // The counter may be the one whose step is running: it leaves once the walk is over.
        if (std::find(cleared.begin(), cleared.end(), counter) == cleared.end()) {
            cleared.push_back(counter);
        }
    } else {
        rollingCounters.erase(it);
    }
}

void RollingNumberManager::ClearAllCounters()
{
    if (!walking) {
        rollingCounters.clear();
        return;
    }
    // Marks the counters present now; one started later in the same step is kept.
    for (const auto& entry : rollingCounters) {
        if (std::find(cleared.begin(), cleared.end(), entry.get()) == cleared.end()) {
            cleared.push_back(entry.get());
        }
    }
}

void RollingNumberManager::Update()
{
    Step(TimerPool::Instance().DeltaTime());
}

void RollingNumberManager::Step(float deltaTime)
{
    // A nested call from a counter's callback would advance counters twice and end the walk early.
    if (walking) {
        return;
    }
    walking = true;
    // The count is fixed before the loop: with 3 counters, a fourth added by a callback sits at
    // index 3 and waits. Indexing survives the reallocation such an append can cause, where
    // iterators would not.
    const std::size_t count = rollingCounters.size();
    for (std::size_t i = 0; i < count; ++i) {
        RollingNumberCounter* counter = rollingCounters[i].get();
        if (std::find(cleared.begin(), cleared.end(), counter) != cleared.end()) {
            continue;
        }
        counter->Update(deltaTime);
    }
    walking = false;
    if (!cleared.empty()) {
        std::erase_if(rollingCounters, [this](const auto& entry) {
            return std::find(cleared.begin(), cleared.end(), entry.get()) != cleared.end();
        });
        cleared.clear();
    }
}

std::size_t RollingNumberManager::CounterCount() const
{
    // Entries of `cleared` are unique and still in the list, so 5 listed and 2 marked give 3.
    return rollingCounters.size() - cleared.size();
}
