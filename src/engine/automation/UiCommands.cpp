// The UI's automation commands: click, clicktext, toggle, type and slide, and the text query behind
// waittext. They act between frames, on the running App's UI, the way the player would.

#include "engine/automation/Automation.h"
#include "engine/automation/AutomationArgs.h"
#include "engine/automation/AutomationCommand.h"
#include "engine/automation/AutomationRegistry.h"
#include "engine/core/App.h"
#include "engine/core/Input.h"
#include "engine/core/RenderBackend.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace eng {

namespace {

// A command that acts once: true when done, false with error set.
class UiAction : public AutomationCommand {
public:
    using Action = std::function<bool(std::string& error)>;
    explicit UiAction(Action a) : action(std::move(a)) {}
    Result Step(Automation&, std::string& error) override { return action(error) ? Result::Done : Result::Failed; }

private:
    Action action;
};

std::unique_ptr<AutomationCommand> Act(UiAction::Action action)
{
    return std::make_unique<UiAction>(std::move(action));
}

// The object at the path with a component T (on it or, for a label path, above it).
template <class T>
T* Resolve(const std::string& command, const std::string& path, const char* what, std::string& error)
{
    // The path is resolved when the command runs, so objects created after loading can be found.
    // The checks go from missing object to wrong kind, inactive and not interactable, and the
    // first that fails gives the message.
    Object* o = Automation::FindPath(path);
    if (!o) {
        error = command + ": no object at path '" + path + "'";
        return nullptr;
    }
    T* c = o->GetComponentInParent<T>();
    if (!c) {
        error = command + ": '" + path + "' is not " + what;
        return nullptr;
    }
    // Tests the object that holds the component, which may be an ancestor of the one the path
    // names.
    if (!c->GetObject().ActiveInHierarchy()) {
        error = command + ": '" + path + "' is not active";
        return nullptr;
    }
    if (!c->IsInteractable()) {
        error = command + ": '" + path + "' is not interactable";
        return nullptr;
    }
    return c;
}

// Everything after the first word, quotes removed from a single quoted word.
std::string TextAfterFirst(const AutomationArgs& args)
{
    // A quoted text arrives as one word and keeps its spacing, and "" gives an empty text.
    // Unquoted words are joined with one space each, so Ann and Lee typed with three spaces
    // between them become "Ann Lee".
    if (args.Count() == 2) {
        return args.Word(1);
    }
    std::string text;
    for (std::size_t i = 1; i < args.Count(); ++i) {
        text += (i > 1 ? " " : "") + args.Word(i);
    }
    return text;
}

std::unique_ptr<AutomationCommand> ParseClick(const AutomationArgs& args, std::string& error)
{
    if (args.Count() != 1) {
        error = "usage: click PATH";
        return nullptr;
    }
    std::string path = args.Word(0);
    return Act([path](std::string& err) {
        Object* o = Automation::FindPath(path);
        if (!o) {
            err = "click: no object at path '" + path + "'";
            return false;
        }
        UiSystem* ui = UiSystem::Current();
        std::string reason;
        // Without a UI the call to Click is skipped and reason stays empty, which the next line
        // turns into its own message.
        if (!ui || !ui->Click(*o, reason)) {
            err = "click: " + (reason.empty() ? "no UI is running" : reason);
            return false;
        }
        return true;
    });
}

std::unique_ptr<AutomationCommand> ParseClickText(const AutomationArgs& args, std::string& error)
{
    if (args.Count() == 0) {
        error = "usage: clicktext TEXT";
        return nullptr;
    }
    // A single word is taken without its quotes. With several words the raw rest is used, so the
    // spacing inside an unquoted label must match the script line.
    std::string text = args.Count() == 1 ? args.Word(0) : args.Rest();
    return Act([text](std::string& err) {
        UiSystem* ui = UiSystem::Current();
        Object* button = ui ? ui->FindButtonByLabel(text) : nullptr;
        if (!button) {
            err = "clicktext: no active button shows \"" + text + "\"";
            return false;
        }
        std::string reason;
        // ui cannot be null here, because a button is found only through it.
        if (!ui->Click(*button, reason)) {
            err = "clicktext \"" + text + "\": " + reason;
            return false;
        }
        return true;
    });
}

std::unique_ptr<AutomationCommand> ParseToggle(const AutomationArgs& args, std::string& error)
{
    if (args.Count() != 2 || (args.Word(1) != "on" && args.Word(1) != "off")) {
        error = "usage: toggle PATH on|off";
        return nullptr;
    }
    std::string path = args.Word(0);
    bool on = args.Word(1) == "on";
    return Act([path, on](std::string& err) {
        Toggle* t = Resolve<Toggle>("toggle", path, "a toggle", err);
        if (!t) {
            return false;
        }
        t->SetIsOn(on);
        // SetIsOn may be overruled, so the state is read back instead of assuming that it took
        // effect.
        if (t->IsOn() != on) {
            err = "toggle: '" + path + "' stays on: its group keeps one toggle on";
            return false;
        }
        return true;
    });
}

std::unique_ptr<AutomationCommand> ParseType(const AutomationArgs& args, std::string& error)
{
    if (args.Count() < 2) {
        error = "usage: type PATH TEXT";
        return nullptr;
    }
    std::string path = args.Word(0);
    std::string text = TextAfterFirst(args);
    return Act([path, text](std::string& err) {
        InputField* f = Resolve<InputField>("type", path, "an input field", err);
        if (!f) {
            return false;
        }
        // The Ref is asked after the text is set whether the field still exists, so that a field
        // that went away in the meantime is not touched through the raw pointer.
        Ref<InputField> keep(f);
        // The text is set between activation and deactivation, so the field goes through a whole
        // edit as it would with a player.
        f->ActivateInputField();
        f->SetText(text);
        if (keep) {
            f->DeactivateInputField();
        }
        return true;
    });
}

std::unique_ptr<AutomationCommand> ParseSlide(const AutomationArgs& args, std::string& error)
{
    float value = 0;
    if (args.Count() == 2) {
        const std::string& w = args.Word(1);
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        // The whole word has to be a number: "0.5x" is refused because parsing stops before the x.
        // Negative values pass, and no range is checked here.
        if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(value)) {
            error = "slide: '" + w + "' is not a number";
            return nullptr;
        }
    } else {
        error = "usage: slide PATH VALUE";
        return nullptr;
    }
    std::string path = args.Word(0);
    return Act([path, value](std::string& err) {
        Slider* s = Resolve<Slider>("slide", path, "a slider", err);
        if (!s) {
            return false;
        }
        s->SetValue(value);
        return true;
    });
}

// A bare press and release of the pointer in the middle of the screen, a frame apart, for what reacts to
// any touch rather than to a control (skipping a splash).
class Tap : public AutomationCommand {
public:
    Result Step(Automation&, std::string& error) override
    {
        App* app = App::Current();
        if (!app) {
            error = "tap: no running app";
            return Result::Failed;
        }
        Vec2 size = app->Renderer().ScreenSize();
        Vec2 middle{size.x * 0.5f, size.y * 0.5f};
        // The press and the release come from two separate Step calls. Returning Waiting in
        // between lets a frame run with the pointer down; feeding both at once would give that
        // frame no held pointer to see.
        if (!pressed) {
            app->GetInput().FeedPointerDown(middle);
            pressed = true;
            return Result::Waiting;
        }
        app->GetInput().FeedPointerUp(middle);
        return Result::Done;
    }

private:
    bool pressed = false;
};

// A horizontal drag across an object as a finger would swipe: press at its centre, move over several frames
// by half its width to the left or right, release. Page-snapping scroll views settle on the next page.
class Swipe : public AutomationCommand {
public:
    Swipe(std::string objectPath, float directionSign) : path(std::move(objectPath)), sign(directionSign) {}

    Result Step(Automation&, std::string& error) override
    {
        App* app = App::Current();
        Object* o = Automation::FindPath(path);
        // The object is looked up again on each step, so a swipe fails if its target disappears or
        // turns inactive halfway.
        if (!app || !o || !o->ActiveInHierarchy()) {
            error = "swipe: no active object at path '" + path + "'";
            return Result::Failed;
        }
        const Rect r = o->Rect().screenRect;
        const Vec2 start = r.Center();
        // For an object 400 wide with its centre at x = 500, a swipe to the right moves to 525 on
        // step 1, 600 on step 4 and 700 on step 8. A sign of -1 mirrors this to the left; y stays
        // at the centre.
        const Vec2 at{start.x + sign * r.width * 0.5f * static_cast<float>(step) / Moves, start.y};
        // Step 0 presses, steps 1 to 8 move and step 9 releases. Each call but the last returns
        // Waiting, which spreads the drag over frames.
        if (step == 0) {
            app->GetInput().FeedPointerDown(start);
        } else if (step <= Moves) {
            app->GetInput().FeedPointerMove(at);
        } else {
            app->GetInput().FeedPointerUp(at);
            return Result::Done;
        }
        ++step;
        return Result::Waiting;
    }

private:
    // Number of move events between press and release. A larger value makes the swipe finer and
    // also longer, as each move takes one Step call.
    static constexpr int Moves = 8;
    std::string path;
    float sign;
    int step = 0;
};

std::unique_ptr<AutomationCommand> ParseSwipe(const AutomationArgs& args, std::string& error)
{
    if (args.Count() != 2 || (args.Word(1) != "left" && args.Word(1) != "right")) {
        error = "usage: swipe PATH left|right";
        return nullptr;
    }
    // Left means falling x, hence the negative sign.
    return std::make_unique<Swipe>(args.Word(0), args.Word(1) == "left" ? -1.0f : 1.0f);
}

std::unique_ptr<AutomationCommand> ParseTap(const AutomationArgs& args, std::string& error)
{
    if (args.Count() != 0) {
        error = "usage: tap";
        return nullptr;
    }
    return std::make_unique<Tap>();
}

// The pointer pressed on an object's middle and held there for some seconds of game time, then released
// (a hold gesture).
class Hold : public AutomationCommand {
public:
    Hold(std::string objectPath, double holdSeconds) : path(std::move(objectPath)), seconds(holdSeconds) {}

    Result Step(Automation&, std::string& error) override
    {
        App* app = App::Current();
        if (!app) {
            error = "hold: no running app";
            return Result::Failed;
        }
        // The object is needed only for the press. Its centre is saved, so the release still
        // happens, at the same point, if the object has moved or gone by then.
        if (!pressed) {
            Object* o = Automation::FindPath(path);
            if (!o || !o->ActiveInHierarchy()) {
                error = "hold: no active object at path '" + path + "'";
                return Result::Failed;
            }
            at = o->Rect().screenRect.Center();
            app->GetInput().FeedPointerDown(at);
            pressed = true;
            // Counted from the press on Automation::Clock(), so a time scale of 0 does not keep
            // the pointer down for ever.
            releaseAt = Automation::Clock() + seconds;
            return Result::Waiting;
        }
        // The press has already returned Waiting, so even a hold of 0 seconds releases on a later
        // Step and not together with the press.
        if (Automation::Clock() < releaseAt) {
            return Result::Waiting;
        }
        app->GetInput().FeedPointerUp(at);
        return Result::Done;
    }

private:
    std::string path;
    double seconds;
    bool pressed = false;
    double releaseAt = 0;
    Vec2 at{};
};

std::unique_ptr<AutomationCommand> ParseHold(const AutomationArgs& args, std::string& error)
{
    double seconds = 0;
    if (args.Count() == 2) {
        const std::string& w = args.Word(1);
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), seconds);
        // Success returns from inside the block. A wrong word count, trailing characters, a
        // negative value or infinity all fall through to the usage message below.
        if (ec == std::errc() && end == w.data() + w.size() && std::isfinite(seconds) && seconds >= 0) {
            return std::make_unique<Hold>(args.Word(0), seconds);
        }
    }
    error = "usage: hold PATH SECONDS";
    return nullptr;
}

// The variable exists only to run this lambda during static initialisation, which puts the
// commands in the registry before main constructs an Automation. The registry builds its table on
// first use, so the order among source files does not matter.
const bool registered = [] {
    AutomationRegistry::Register("click", "click PATH", ParseClick);
    AutomationRegistry::Register("clicktext", "clicktext TEXT", ParseClickText);
    AutomationRegistry::Register("toggle", "toggle PATH on|off", ParseToggle);
    AutomationRegistry::Register("type", "type PATH TEXT", ParseType);
    AutomationRegistry::Register("slide", "slide PATH VALUE", ParseSlide);
    AutomationRegistry::Register("tap", "tap", ParseTap);
    AutomationRegistry::Register("swipe", "swipe PATH left|right", ParseSwipe);
    AutomationRegistry::Register("hold", "hold PATH SECONDS", ParseHold);
    // The UI is fetched on each call, because none exists yet when the query is registered. While
    // there is no UI the answer is false, and waittext goes on waiting until its time-out.
    AutomationRegistry::SetTextQuery([](std::string_view text) {
        UiSystem* ui = UiSystem::Current();
        return ui && ui->AnyTextShows(text);
    });
    return true;
}();

} // namespace

} // namespace eng
