/*
 * Runs a state machine over named clips and writes the sampled scale, position and alpha to the
 * object. States, transitions and parameters come from ReadProperties or the Add and Set methods;
 * a late-frame hook then calls Step, which takes transitions, drops leftover triggers, advances
 * the time and applies the tracks. The active state is held by name in `current` and looked up
 * through Find each time, so growing the state list does not leave it dangling. Hiding the object
 * returns it to the default state but keeps its bools and floats.
 */
#include "engine/anim/Animator.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/JsonMath.h"
#include "engine/assets/Properties.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

namespace eng {

ENG_REGISTER_COMPONENT(Animator);

namespace {

constexpr int kMaxTransitionsPerStep = 8; // guards against states that hand over to each other forever

// Parses one track. A single value fills all three components, so [0.5, 2] becomes (2, 2, 2) at
// 0.5 seconds; two values leave z at 1, so [0.5, 3, 4] becomes (3, 4, 1). `hasZ` turns true as
// soon as one key gives a z, and keys in that track without one then contribute 1.
std::vector<Animator::Key> ReadKeys(const nlohmann::json& j, const std::string& what, bool* hasZ = nullptr)
{
    if (!j.is_array()) {
        throw Properties::Error(what + " must be a list of [time, value...] keys");
    }
    std::vector<Animator::Key> keys;
    for (const auto& k : j) {
        if (!k.is_array() || k.size() < 2 || k.size() > 4) {
            throw Properties::Error(what + " key must be [time, value] or [time, x, y(, z)] (" + k.dump() + ")");
        }
        for (const auto& n : k) {
            if (!n.is_number()) {
                throw Properties::Error(what + " key values must be numbers (" + k.dump() + ")");
            }
        }
        Animator::Key key;
        key.time = JsonNumber<float>(k[0]);
        if (k.size() == 2) {
            float v = JsonNumber<float>(k[1]);
            key.value = {v, v, v};
        } else {
            key.value = {JsonNumber<float>(k[1]), JsonNumber<float>(k[2]), k.size() == 4 ? JsonNumber<float>(k[3]) : 1.0f};
            if (hasZ && k.size() == 4) {
                *hasZ = true;
            }
        }
        keys.push_back(key);
    }
    // Sample relies on ascending times. The stable sort keeps keys of equal time in file order, so
    // such a pair makes a jump: the first value holds at that exact time, and the second is where
    // interpolation continues.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return keys;
}

// Needs at least one key, since front() on an empty list is undefined; Apply checks each track
// before calling. Times outside the keys give the first or last value. With 0 at 0 seconds and 10
// at 2 seconds, t = 0.5 gives f = 0.25 and the value 2.5.
Vec3 Sample(const std::vector<Animator::Key>& keys, float t)
{
    if (t <= keys.front().time) {
        return keys.front().value;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            float span = b.time - a.time;
            float f = span > 0 ? (t - a.time) / span : 1;
            return Vec3::Lerp(a.value, b.value, f);
        }
    }
    return keys.back().value;
}

std::string RequireString(const nlohmann::json& j, const char* key, const std::string& what)
{
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) {
        throw Properties::Error(what + " needs a \"" + key + "\" string (" + j.dump() + ")");
    }
    return it->get<std::string>();
}

} // namespace

void Animator::SetTrigger(std::string_view name)
{
    // A set holds each name once, so setting a trigger twice before a step fires it only once.
    triggers.emplace(name);
}

void Animator::ResetTrigger(std::string_view name)
{
    if (auto it = triggers.find(name); it != triggers.end()) {
        triggers.erase(it);
    }
}

bool Animator::IsTriggerSet(std::string_view name) const
{
    return triggers.find(name) != triggers.end();
}

void Animator::SetBool(std::string_view name, bool value)
{
    bools[std::string(name)] = value;
}

bool Animator::GetBool(std::string_view name) const
{
    auto it = bools.find(name);
    // A bool that was never set reads as false, so an IfNot condition on it holds.
    return it != bools.end() && it->second;
}

void Animator::SetFloat(std::string_view name, float value)
{
    floats[std::string(name)] = value;
}

float Animator::GetFloat(std::string_view name) const
{
    auto it = floats.find(name);
    // A float that was never set reads as 0, so a Less condition with a positive threshold holds
    // from the start.
    return it == floats.end() ? 0.0f : it->second;
}

const Animator::State* Animator::Find(std::string_view name) const
{
    // With duplicate names the first state wins. The pointer refers into `states`, so it must not
    // be kept across an AddState.
    for (const State& s : states) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

const Animator::State* Animator::Current() const
{
    return Find(current);
}

void Animator::Play(std::string_view stateName)
{
    if (!Find(stateName)) {
        Log::Warning("Animator on '" + GetObject().Path() + "': no state '" + std::string(stateName) + "'");
        return;
    }
    Enter(std::string(stateName));
    // Applied at once, so the new state's first values are visible without waiting for the next
    // step. Pending triggers are kept and can still move the animator on in that step.
    Apply();
}

const std::string& Animator::CurrentStateName() const
{
    return current;
}

float Animator::NormalizedTime() const
{
    const State* s = Current();
    // Can exceed 1: a non-looping state with no next keeps counting, so 3 seconds into a 2 second
    // state gives 1.5.
    return s && s->length > 0 ? stateTime / s->length : 0.0f;
}

bool Animator::Holds(const Condition& c) const
{
    switch (c.kind) {
    case Condition::Kind::Trigger: return IsTriggerSet(c.parameter);
    case Condition::Kind::If: return GetBool(c.parameter);
    case Condition::Kind::IfNot: return !GetBool(c.parameter);
    case Condition::Kind::Greater: return GetFloat(c.parameter) > c.threshold;
    case Condition::Kind::Less: return GetFloat(c.parameter) < c.threshold;
    }
    return false;
}

bool Animator::IsPlaying(int layer) const
{
    if (layer != 0) {
        return false;
    }
    const State* s = Current();
    if (s && s->length > 0 && (s->loop || stateTime < s->length)) {
        return true;
    }
    // A transition that the next step will take starts a clip.
    for (const Transition& t : transitions) {
        bool byTrigger = std::any_of(t.conditions.begin(), t.conditions.end(),
                                     [](const Condition& c) { return c.kind == Condition::Kind::Trigger; });
        // Only transitions with a trigger are considered; one that depends on bools or floats
        // alone does not count as playing before it is taken.
        if (!byTrigger || (t.from != "*" && t.from != current)) {
            continue;
        }
        bool all = std::all_of(t.conditions.begin(), t.conditions.end(), [this](const Condition& c) { return Holds(c); });
        const State* to = Find(t.to);
        // The target must have a length, because moving to an empty state starts no clip.
        if (all && to && to->length > 0) {
            return true;
        }
    }
    return false;
}

float Animator::ClipLength(std::string_view stateName) const
{
    const State* s = Find(stateName);
    return s ? s->length : 0.0f;
}

std::vector<std::pair<std::string, float>> Animator::Clips() const
{
    std::vector<std::pair<std::string, float>> out;
    for (const State& s : states) {
        out.emplace_back(s.name, s.length);
    }
    return out;
}

bool Animator::HasState(std::string_view stateName) const
{
    return Find(stateName) != nullptr;
}

void Animator::AddState(State state)
{
    // Before creation the CanvasGroup is left to OnCreate, which checks all states together.
    if (state.alpha.size() > 0 && IsCreated() && !GetObject().GetComponent<CanvasGroup>()) {
        GetObject().AddComponent<CanvasGroup>();
    }
    states.push_back(std::move(state));
    // The first state added becomes the default unless one was named before.
    if (defaultState.empty()) {
        defaultState = states.back().name;
    }
    if (current.empty()) {
        current = defaultState;
    }
}

void Animator::AddTransition(Transition transition)
{
    transitions.push_back(std::move(transition));
}

void Animator::SetDefaultState(std::string name)
{
    defaultState = std::move(name);
    // Once created, this changes only where a reset leads; the running state continues.
    if (!IsCreated()) {
        current = defaultState;
    }
}

// Does not check the name. With an unknown one Current() returns null, and Step stops before
// advancing time or touching the object.
void Animator::Enter(const std::string& name)
{
    current = name;
    stateTime = 0;
}

// Takes at most one transition, the first in list order that fits, so earlier entries have
// priority. A transition without conditions holds whenever its source matches, because all_of is
// true for an empty list.
bool Animator::TakeTransition()
{
    for (const Transition& t : transitions) {
        if (t.from != "*" && t.from != current) {
            continue;
        }
        bool byTrigger = std::any_of(t.conditions.begin(), t.conditions.end(),
                                     [](const Condition& c) { return c.kind == Condition::Kind::Trigger; });
        // From any state, a parameter-only transition does not restart the state it leads to.
        if (t.from == "*" && !byTrigger && t.to == current) {
            continue;
        }
        if (!std::all_of(t.conditions.begin(), t.conditions.end(), [this](const Condition& c) { return Holds(c); })) {
            continue;
        }
        // Triggers are consumed only after every condition has held. One whose companion bool is
        // false therefore stays available to later transitions in the same step.
        for (const Condition& c : t.conditions) {
            if (c.kind == Condition::Kind::Trigger) {
                ResetTrigger(c.parameter);
            }
        }
        Enter(t.to);
        return true;
    }
    return false;
}

void Animator::Step(float deltaTime)
{
    // Several transitions can follow each other in one step: with two triggers set, A can go to B
    // and on to C before any time passes.
    for (int i = 0; i < kMaxTransitionsPerStep && TakeTransition(); ++i) {
    }
    // Cleared before the check for a missing state, so unused triggers are dropped even when there
    // is nothing to play.
    triggers.clear();
    const State* s = Current();
    if (!s) {
        return;
    }
    // Speed scales the time, not the length: at speed 2 a frame of 0.1 seconds advances the state
    // by 0.2.
    stateTime += deltaTime * s->speed;
    // Hands over to `next` as often as the elapsed time allows, up to the cap. A zero-length state
    // with a next passes straight through, since its time of 0 already reaches its length.
    for (int i = 0; i < kMaxTransitionsPerStep && s && !s->loop && !s->next.empty() && stateTime >= s->length; ++i) {
        float over = stateTime - s->length;
        // The clip's last values stay when the next state has no tracks of its own.
        Apply(*s, s->length);
        Enter(s->next);
        s = Current();
        // Time past the end carries into the next state but is cut to its length: 1.25 in a 1
        // second state leaves 0.25, which becomes 0.1 in a state of 0.1 seconds. That state's own
        // handover then follows in the next pass.
        stateTime = s && s->length > 0 ? std::min(over, s->length) : 0.0f;
    }
    // Keeps the phase when a frame overshoots: 5 seconds in a 2 second loop becomes 1. The length
    // check also avoids fmod by zero.
    if (s && s->loop && s->length > 0 && stateTime >= s->length) {
        stateTime = std::fmod(stateTime, s->length);
    }
    Apply();
}

void Animator::Apply()
{
    if (const State* s = Current()) {
        // stateTime may run past the end of a non-looping state, so it is clamped here to hold the
        // pose at the clip's end. A zero-length state is sampled at 0.
        Apply(*s, s->length > 0 ? std::min(stateTime, s->length) : 0.0f);
    }
}

// Writes only the properties that have a track; the others keep whatever the previous state or
// other code left there.
void Animator::Apply(const State& state, float t)
{
    const State* s = &state;
    Object& o = GetObject();
    if (!s->scale.empty()) {
        o.SetLocalScale(Sample(s->scale, t));
    }
    if (!s->position.empty()) {
        Vec3 p = Sample(s->position, t);
        Vec3 local = o.LocalPosition();
        // Without an explicit z in the track, the object's own depth is kept instead of the filler
        // 1 from ReadKeys.
        o.SetLocalPosition({p.x, p.y, s->positionHasZ ? p.z : local.z});
    }
    if (!s->alpha.empty()) {
        if (auto* group = o.GetComponent<CanvasGroup>()) {
            group->SetAlpha(Sample(s->alpha, t).x);
        }
    }
}

// Resets only the state and triggers. The object keeps its last visual values until the next
// Apply.
void Animator::ResetToDefault()
{
    triggers.clear();
    current = defaultState;
    stateTime = 0;
}

void Animator::OnCreate()
{
    bool wantsAlpha = std::any_of(states.begin(), states.end(), [](const State& s) { return !s.alpha.empty(); });
    if (wantsAlpha && !GetObject().GetComponent<CanvasGroup>()) {
        GetObject().AddComponent<CanvasGroup>();
    }
    // States added before creation may already have set `current`, and a state chosen by then is
    // kept.
    if (current.empty()) {
        current = defaultState;
    }
    if (App* app = GetObject().GetApp()) {
        app->AddLateFrameHook(Ref<Component>(this), [this] {
            // A skipped step leaves triggers in place, so those set while the component is
            // disabled are still there when it steps again. Without an App no hook exists, and
            // Step has to be called by hand.
            if (IsActiveAndEnabled()) {
                Step(unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
            }
        });
    }
}

void Animator::OnHide()
{
    ResetToDefault();
}

// Entries are appended to what is already there, and names are checked only after both lists are
// read. That lets a state or transition refer to a state that appears later in the file.
void Animator::ReadProperties(Properties& properties)
{
    if (const nlohmann::json* list = properties.Value("states")) {
        if (!list->is_array()) {
            throw Properties::Error("property 'states' must be a list");
        }
        for (const auto& j : *list) {
            if (!j.is_object()) {
                throw Properties::Error("a state must be an object (" + j.dump() + ")");
            }
            State s;
            s.name = RequireString(j, "name", "a state");
            s.length = j.value("length", 0.0f);
            s.loop = j.value("loop", false);
            s.next = j.value("next", std::string());
            s.speed = j.value("speed", 1.0f);
            if (s.length < 0) {
                throw Properties::Error("state '" + s.name + "' has a negative length");
            }
            if (auto k = j.find("scale"); k != j.end()) s.scale = ReadKeys(*k, "state '" + s.name + "' scale");
            if (auto k = j.find("alpha"); k != j.end()) s.alpha = ReadKeys(*k, "state '" + s.name + "' alpha");
            if (auto k = j.find("position"); k != j.end())
                s.position = ReadKeys(*k, "state '" + s.name + "' position", &s.positionHasZ);
            states.push_back(std::move(s));
        }
    }
    if (const nlohmann::json* list = properties.Value("transitions")) {
        if (!list->is_array()) {
            throw Properties::Error("property 'transitions' must be a list");
        }
        for (const auto& j : *list) {
            if (!j.is_object()) {
                throw Properties::Error("a transition must be an object (" + j.dump() + ")");
            }
            Transition t;
            t.from = j.value("from", std::string("*"));
            t.to = RequireString(j, "to", "a transition");
            // The three kinds of condition can be combined in one transition, and all of them must
            // then hold.
            if (auto it = j.find("trigger"); it != j.end()) {
                t.conditions.push_back({Condition::Kind::Trigger, it->get<std::string>(), 0});
            }
            if (auto it = j.find("bool"); it != j.end()) {
                // "value" defaults to true; with false the condition becomes IfNot.
                bool wanted = j.value("value", true);
                t.conditions.push_back({wanted ? Condition::Kind::If : Condition::Kind::IfNot, it->get<std::string>(), 0});
            }
            // Giving both limits makes an open range: greater 1 and less 5 accepts 3 but neither 1
            // nor 5. With neither limit, the float adds no condition.
            if (auto it = j.find("float"); it != j.end()) {
                if (j.contains("greater")) {
                    t.conditions.push_back({Condition::Kind::Greater, it->get<std::string>(), JsonNumber<float>(j["greater"])});
                }
                if (j.contains("less")) {
                    t.conditions.push_back({Condition::Kind::Less, it->get<std::string>(), JsonNumber<float>(j["less"])});
                }
            }
            transitions.push_back(std::move(t));
        }
    }
    if (const nlohmann::json* b = properties.Value("bools")) {
        for (auto it = b->begin(); it != b->end(); ++it) {
            bools[it.key()] = it.value().get<bool>();
        }
    }
    if (const nlohmann::json* f = properties.Value("floats")) {
        for (auto it = f->begin(); it != f->end(); ++it) {
            floats[it.key()] = JsonNumber<float>(it.value());
        }
    }
    properties.Read("defaultState", defaultState);
    properties.Read("unscaledTime", unscaledTime);
    // Chosen before the checks below, so the first state serves as default when none is named.
    if (defaultState.empty() && !states.empty()) {
        defaultState = states.front().name;
    }
    for (const Transition& t : transitions) {
        if (!Find(t.to) || (t.from != "*" && !Find(t.from))) {
            throw Properties::Error("transition " + t.from + " -> " + t.to + " names a state that does not exist");
        }
    }
    for (const State& s : states) {
        if (!s.next.empty() && !Find(s.next)) {
            throw Properties::Error("state '" + s.name + "' moves on to unknown state '" + s.next + "'");
        }
    }
    if (!defaultState.empty() && !Find(defaultState)) {
        throw Properties::Error("default state '" + defaultState + "' does not exist");
    }
    // Starts directly in the default state, without applying its tracks yet.
    current = defaultState;
}

} // namespace eng
