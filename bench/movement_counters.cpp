// 1,000 simultaneous object movements and 100 rolling counters stepped together for 600 frames of 1/60 s;
// reports the median time of one frame's step (movements and counters) in microseconds. Movements and
// counters that end start again from their callbacks, so the load stays constant and the end paths run.

#include "core/ObjectMovementHelper.h"
#include "core/RollingNumberManager.h"
#include "core/TimerPool.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Builds a fixed load of movements and counters, then times their two steppers directly, frame by
// frame, without stepping the app itself. Scene holds the targets and labels, and its end
// callbacks call back into it by index, so whatever ends is started again under the same number.
// Both kinds of restart add to one count. The shared timer pool and rolling manager are reset
// before the load is built and again once the figures have been read.
constexpr int Movements = 1000;
constexpr int Counters = 100;
constexpr int Frames = 600;
constexpr float FrameStep = 1.0f / 60;

struct Scene {
    ObjectMovementHelper* helper = nullptr;
    std::vector<eng::Object*> targets;
    std::vector<eng::Text*> labels;
    int restarts = 0;

    // Durations run from 2.0 to 5.9 and delays from 0 to 0.3, so the ends are spread over many
    // frames. For i = 47 the duration is 2.7, the delay 0.25, the start (8, 0, 0) and the end (0,
    // 13, 5), and 47 % 4 = 3 takes the multi-point path. targets[i] must be filled before the
    // call.
    void StartMovement(int i)
    {
        eng::Object& target = *targets[static_cast<std::size_t>(i)];
        const float duration = 2.0f + static_cast<float>(i % 40) * 0.1f;
        const float delay = static_cast<float>(i % 7) * 0.05f;
        const eng::Vec3 start{static_cast<float>(i % 13), 0, 0};
        const eng::Vec3 end{0, static_cast<float>(i % 17), 5};
        // Holds the scene's address, so the Scene must neither move nor be copied while a movement
        // can still end.
        auto again = [this, i](IObjectMovementEndCallbackData*) {
            ++restarts;
            StartMovement(i);
        };
        switch (i % 4) {
        case 0: helper->Linear(target, start, end, delay, duration, false, again); break;
        case 1: helper->LinearEaseOut(target, start, end, delay, duration, false, again); break;
        case 2: helper->Bezier(target, start, end, {3, 9, 0}, delay, duration, false, again); break;
        default:
            helper->LinearMultiplePoints(target, {start, {1, 1, 1}, {4, 2, 0}, end}, delay, duration, false, {},
                                         again);
            break;
        }
    }

    // The end value grows by 977 per label: label 2 rolls from 0 to 1,001,954. labels[i] must
    // exist first.
    void StartCounter(int i)
    {
        RollingNumberManager::Instance().StartRolling(labels[static_cast<std::size_t>(i)], 0,
                                                      1000000 + static_cast<std::int64_t>(i) * 977,
                                                      1.0f + static_cast<float>(i % 5) * 0.5f, 0, [this, i] {
                                                          ++restarts;
                                                          StartCounter(i);
                                                      });
    }
};

void MovementsAndCounters(benchmark::State& state)
{
    eng::Log::SetConsoleEnabled(false);
    eng::App::Options options;
    options.fixedStep = FrameStep;
    eng::App app(options);
    TimerPool::ResetInstance();
    RollingNumberManager::ResetInstance();

    Scene scene;
    scene.helper = &eng::Object::Create("Mover").AddComponent<ObjectMovementHelper>();
    for (int i = 0; i < Movements; ++i) {
        scene.targets.push_back(&eng::Object::Create("Chip"));
        scene.StartMovement(i);
    }
    for (int i = 0; i < Counters; ++i) {
        scene.labels.push_back(&eng::Object::Create("Label").AddComponent<eng::Text>());
        scene.StartCounter(i);
    }

    std::vector<double> frameMicros;
    frameMicros.reserve(Frames);
    for (auto _ : state) {
        // Only the two steps lie between the clock readings; storing the sample is not timed.
        const auto start = std::chrono::steady_clock::now();
        scene.helper->Step(FrameStep);
        RollingNumberManager::Instance().Step(FrameStep);
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        frameMicros.push_back(seconds * 1e6);
        state.SetIterationTime(seconds);
    }
    std::sort(frameMicros.begin(), frameMicros.end());
    // With 600 sorted samples this is index 300, the upper of the two middle ones.
    state.counters["median_frame_us"] = frameMicros[frameMicros.size() / 2];
    state.counters["max_frame_us"] = frameMicros.back();
    state.counters["restarts"] = scene.restarts;
    state.counters["movements"] = static_cast<double>(scene.helper->MovementCount());
    state.counters["counters"] = static_cast<double>(RollingNumberManager::Instance().CounterCount());
    // The counters' callbacks point into the local scene, so they are dropped before it goes out
    // of scope.
    RollingNumberManager::ResetInstance();
    TimerPool::ResetInstance();
}

} // namespace

// The fixed iteration count makes the loop run exactly once per reserved sample, and manual time
// reports what SetIterationTime was given.
BENCHMARK(MovementsAndCounters)->Iterations(Frames)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
