#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A state machine of named clips on one object (popup open/close, a shaking dice holder, card flips):
// states with a length, looping or moving on to a next state at their end; transitions fired by triggers
// or by bool and float parameters; and optional visual tracks (scale, alpha, position keyframes) that it
// applies to its object while a state plays.
//
// Timing: the animator steps once a frame in the App's late-frame step, after OnFrame and the routines.
// A step first takes the first transition (in file order) from the current state, or from any state
// ("*"), whose conditions hold, consuming the triggers it used; then advances the state's time by the
// frame's game time, or its real time when unscaled (entering `next` when a non-looping state ends).
// Every trigger left unused is dropped at the end of the step. So a trigger set during OnFrame is seen in
// that frame's step and gone after it.
// While the object is inactive the animator does not step and keeps its triggers; hiding it returns it to
// its default state.
//
// Visual tracks set the object's local scale, its local position (x, y; z when given) and the alpha of a
// CanvasGroup on the object (one is added when a state has an alpha track). Keyframes are interpolated
// linearly and hold their end values.
class Animator : public Component {
public:
    struct Key {
        float time = 0;
        Vec3 value{};
    };
    struct State {
        std::string name;
        float length = 0;
        bool loop = false;
        // Entered when a non-looping state ends; empty: stay at the end.
        std::string next;
        float speed = 1;
        std::vector<Key> scale;
        std::vector<Key> alpha; // value.x
        std::vector<Key> position;
        bool positionHasZ = false;
    };
    struct Condition {
        enum class Kind { Trigger, If, IfNot, Greater, Less };
        Kind kind = Kind::Trigger;
        std::string parameter;
        float threshold = 0;
    };
    struct Transition {
        // A state name, or "*" for any state.
        std::string from = "*";
        std::string to;
        std::vector<Condition> conditions;
    };

    // --- parameters ---
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    // --- states ---
    // Jumps to a state at its start (unknown names are logged and ignored).
    void Play(std::string_view stateName);
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view stateName) const { return CurrentStateName() == stateName; }
    // Seconds into the current state, and the same as a fraction of its length (0 for an empty state).
    float StateTime() const { return stateTime; }
    float NormalizedTime() const;
    // Layer 0 plays a clip: the current state has a length and has not reached its end (or loops), or a
    // trigger set now will start a transition at the next step. An empty end state plays nothing.
    bool IsPlaying(int layer = 0) const;
    // The length of the state of that name (0 when unknown), and all states with their lengths.
    float ClipLength(std::string_view stateName) const;
    std::vector<std::pair<std::string, float>> Clips() const;
    bool HasState(std::string_view stateName) const;

    // --- building in code (scene files use ReadProperties) ---
    void AddState(State state);
    void AddTransition(Transition transition);
    void SetDefaultState(std::string name);

    // The frame step (the late-frame hook calls it); public for tools that drive time by hand.
    void Step(float deltaTime);

    // On the real clock instead of game time (property "unscaledTime"): clips that must play while the
    // game's clock is slowed or stopped, as a dialog's opening and closing.
    void SetUnscaledTime(bool unscaled) { unscaledTime = unscaled; }
    bool UnscaledTime() const { return unscaledTime; }

    void OnCreate() override;
    void OnHide() override;
    void ReadProperties(Properties& properties) override;

private:
    const State* Current() const;
    const State* Find(std::string_view name) const;
    bool Holds(const Condition& c) const;
    bool TakeTransition();
    void Enter(const std::string& name);
    void Apply();
    void Apply(const State& state, float t);
    void ResetToDefault();

    std::vector<State> states;
    std::vector<Transition> transitions;
    std::string defaultState;
    std::string current;
    float stateTime = 0;
    bool unscaledTime = false;
    std::set<std::string, std::less<>> triggers;
    std::map<std::string, bool, std::less<>> bools;
    std::map<std::string, float, std::less<>> floats;
};

} // namespace eng
