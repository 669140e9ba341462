/*
 * Runs a text script against the running App. LoadText turns each line into a command object
 * through the parser registered under the line's first word, and carries out nothing itself. Step,
 * called before each frame, then works through the commands in order until one has to wait, fails
 * or the app is asked to quit. The constructor registers the built-in commands before a script can
 * be loaded, and starts collecting log lines, which waitlog searches from a mark onwards. Those
 * lines are shared with whatever thread logs, so logMutex guards them.
 */
#include "engine/automation/Automation.h"

#include "engine/assets/Resources.h"
#include "engine/automation/AutomationArgs.h"
#include "engine/automation/AutomationCommand.h"
#include "engine/automation/AutomationRegistry.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/RenderBackend.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include <sstream>

namespace eng {

namespace {

std::string Format(double seconds)
{
    std::ostringstream out;
    out << seconds;
    return out.str();
}

// wait SECONDS
class WaitCommand : public AutomationCommand {
public:
    explicit WaitCommand(double s) : seconds(s) {}
    Result Step(Automation&, std::string&) override
    {
        // The deadline is set on the first Step, not at parsing, so the seconds count from when
        // the script reaches this line.
        if (!started) {
            started = true;
            until = Automation::Clock() + seconds;
        }
        // The small margin absorbs rounding in a clock built from frame steps: ten steps of 0.1
        // add up to 0.9999999999999999, and without the margin a wait of 1 s begun at 0 would take
        // an eleventh frame.
        return Automation::Clock() + 1e-9 >= until ? Result::Done : Result::Waiting;
    }

private:
    double seconds;
    double until = 0;
    bool started = false;
};

// A wait for a condition with a time-out.
class TimedCommand : public AutomationCommand {
public:
    TimedCommand(std::string t, double timeoutSeconds) : text(std::move(t)), timeout(timeoutSeconds) {}
    Result Step(Automation& automation, std::string& error) override
    {
        // The time-out and the log mark both begin when the command is first stepped. Log lines
        // written before that moment do not count for waitlog.
        if (!started) {
            started = true;
            start = Automation::Clock();
            mark = automation.LogMark();
        }
        // The condition is tested before the time-out, so a time-out of 0 still gets one check,
        // and a condition that comes true on the last step passes.
        if (Satisfied(automation)) {
            return Result::Done;
        }
        if (Automation::Clock() - start >= timeout) {
            error = Describe() + " timed out after " + Format(timeout) + " s";
            return Result::Failed;
        }
        return Result::Waiting;
    }

protected:
    virtual bool Satisfied(Automation& automation) = 0;
    virtual std::string Describe() const = 0;
    std::string text;
    // Index of the first log line that counts, set on the first Step before Satisfied is called.
    std::size_t mark = 0;

private:
    double timeout;
    double start = 0;
    bool started = false;
};

class WaitLogCommand : public TimedCommand {
public:
    using TimedCommand::TimedCommand;

protected:
    bool Satisfied(Automation& automation) override { return automation.LogContainsSince(mark, text); }
    std::string Describe() const override { return "waitlog \"" + text + "\""; }
};

class WaitTextCommand : public TimedCommand {
public:
    using TimedCommand::TimedCommand;

protected:
    // With no text query registered this stays false, and the command ends by its time-out rather
    // than by a crash on an empty function.
    bool Satisfied(Automation&) override
    {
        const auto& query = AutomationRegistry::GetTextQuery();
        return query && query(text);
    }
    std::string Describe() const override { return "waittext \"" + text + "\""; }
};

// A command that acts once.
class ActionCommand : public AutomationCommand {
public:
    using Action = std::function<bool(Automation&, std::string&)>;
    explicit ActionCommand(Action a) : action(std::move(a)) {}
    Result Step(Automation& automation, std::string& error) override
    {
        // Waiting is not a possible result here, so the script moves on or fails within the same
        // Automation::Step call.
        return action(automation, error) ? Result::Done : Result::Failed;
    }

private:
    Action action;
};

std::unique_ptr<AutomationCommand> Act(ActionCommand::Action action)
{
    return std::make_unique<ActionCommand>(std::move(action));
}

// Parsers for commands without arguments.
AutomationRegistry::Parser NoArguments(const std::string& name, ActionCommand::Action action)
{
    // The lambda owns copies of the name and the action because it lives on in the registry after
    // this call returns. Each parsed line gets its own copy of the action, so a script may use the
    // command many times.
    return [name, action](const AutomationArgs& args, std::string& error) -> std::unique_ptr<AutomationCommand> {
        if (args.Count() != 0) {
            error = name + " takes no arguments";
            return nullptr;
        }
        return Act(action);
    };
}

// Builds the parser shared by waitlog and waittext, which differ only in the command they create;
// log picks the first.
AutomationRegistry::Parser TimedParser(const std::string& name, bool log)
{
    return [name, log](const AutomationArgs& args, std::string& error) -> std::unique_ptr<AutomationCommand> {
        std::string text;
        std::optional<double> timeout;
        if (!args.TextAndOptionalNumber(text, timeout)) {
            error = "usage: " + name + " TEXT [TIMEOUT]";
            return nullptr;
        }
        // A missing time-out becomes DefaultTimeout: "waittext Ready" waits up to 10 s, "waittext
        // Ready 3" up to 3 s.
        double t = timeout.value_or(Automation::DefaultTimeout);
        if (log) {
            return std::make_unique<WaitLogCommand>(text, t);
        }
        return std::make_unique<WaitTextCommand>(text, t);
    };
}

void RegisterBuiltins()
{
    // The static initialiser runs once per process, however many Automation objects are made.
    // Register replaces an entry of the same name, so a command registered earlier as, say, "wait"
    // gives way to the built-in.
    static const bool done = [] {
        AutomationRegistry::Register("wait", "wait SECONDS",
            [](const AutomationArgs& args, std::string& error) -> std::unique_ptr<AutomationCommand> {
                // A wrong word count and a bad number both end up as nullopt, so one usage message
                // covers them.
                std::optional<double> s = args.Count() == 1 ? AutomationArgs::ParseSeconds(args.Word(0)) : std::nullopt;
                if (!s) {
                    error = "usage: wait SECONDS";
                    return nullptr;
                }
                return std::make_unique<WaitCommand>(*s);
            });
        AutomationRegistry::Register("waitlog", "waitlog TEXT [TIMEOUT]", TimedParser("waitlog", true));
        AutomationRegistry::Register("waittext", "waittext TEXT [TIMEOUT]", TimedParser("waittext", false));
        AutomationRegistry::Register("back", "back", NoArguments("back", [](Automation& a, std::string&) {
            a.GetApp().GetInput().FeedBack();
            return true;
        }));
        AutomationRegistry::Register("pause", "pause", NoArguments("pause", [](Automation& a, std::string&) {
            a.GetApp().SetPaused(true);
            return true;
        }));
        AutomationRegistry::Register("resume", "resume", NoArguments("resume", [](Automation& a, std::string&) {
            a.GetApp().SetPaused(false);
            return true;
        }));
        AutomationRegistry::Register("quit", "quit", NoArguments("quit", [](Automation& a, std::string&) {
            a.GetApp().Quit(0);
            return true;
        }));
        AutomationRegistry::Register("snapshot", "snapshot FILE.png",
            [](const AutomationArgs& args, std::string& error) -> std::unique_ptr<AutomationCommand> {
                if (args.Count() != 1) {
                    error = "usage: snapshot FILE.png";
                    return nullptr;
                }
                std::string file = args.Word(0);
                // The file name is captured by value, since args is gone by the time the command
                // runs.
                return Act([file](Automation& a, std::string& err) {
                    if (!a.GetApp().Renderer().Snapshot(file)) {
                        err = "snapshot " + file + " failed: the " + a.GetApp().Renderer().Name() +
                              " renderer cannot write pictures";
                        return false;
                    }
                    return true;
                });
            });
        AutomationRegistry::Register("expect", "expect PATH active|inactive",
            [](const AutomationArgs& args, std::string& error) -> std::unique_ptr<AutomationCommand> {
                if (args.Count() != 2 || (args.Word(1) != "active" && args.Word(1) != "inactive")) {
                    error = "usage: expect PATH active|inactive";
                    return nullptr;
                }
                std::string path = args.Word(0);
                bool wantActive = args.Word(1) == "active";
                // The path is resolved when the command runs, so it may name an object that did
                // not exist at loading. The state is checked once without waiting; a script that
                // expects a later change needs a wait before this line. A missing object fails
                // even when "inactive" is expected.
                return Act([path, wantActive](Automation&, std::string& err) {
                    Object* o = Automation::FindPath(path);
                    if (!o) {
                        err = "expect: no object at path '" + path + "'";
                        return false;
                    }
                    if (o->ActiveInHierarchy() != wantActive) {
                        err = "expect: '" + path + "' is " + (o->ActiveInHierarchy() ? "active" : "inactive") +
                              ", expected " + (wantActive ? "active" : "inactive");
                        return false;
                    }
                    return true;
                });
            });
        return true;
    }();
    (void)done;
}

// Searches depth first, testing an object before its children, so a parent wins over a descendant
// of the same name.
Object* FirstActiveNamed(Object& from, std::string_view name)
{
    // An inactive object ends the search of its whole branch; its children are not visited.
    if (!from.ActiveInHierarchy()) {
        return nullptr;
    }
    if (from.Name() == name) {
        return &from;
    }
    for (const auto& child : from.Children()) {
        if (Object* found = FirstActiveNamed(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

Automation::Automation(App& owner)
    : app(owner)
{
    RegisterBuiltins();
    // Lines are collected from construction on and are not removed while this object lives, so a
    // mark stays a valid index. The lock matters when another thread logs while Step is searching.
    listenerId = Log::AddListener([this](Log::Level, const std::string& line) {
        std::lock_guard lock(logMutex);
        logLines.push_back(line);
    });
}

Automation::~Automation()
{
    // The listener captured this, so it must be gone before the members it writes to are
    // destroyed.
    Log::RemoveListener(listenerId);
}

bool Automation::LoadFile(const std::filesystem::path& file, std::string& errorLine)
{
    auto text = Resources::ReadFile(file);
    if (!text) {
        errorLine = "cannot read script " + file.string();
        return false;
    }
    return LoadText(*text, file.string(), errorLine);
}

// Loading replaces the previous script and rewinds to its first command. Because the whole text is
// parsed here, a mistake on the last line is reported before the first command has run.
bool Automation::LoadText(std::string_view text, std::string_view scriptLabel, std::string& errorLine)
{
    label = std::string(scriptLabel);
    lines.clear();
    next = 0;
    status = Status::Running;
    std::istringstream in{std::string(text)};
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines are counted too, so the number in a message matches the one an
        // editor shows.
        ++number;
        // Used here for its trimming, which also drops the '\r' that getline leaves on lines with
        // Windows endings.
        AutomationArgs whole(raw);
        if (whole.Rest().empty() || whole.Rest().front() == '#') {
            continue;
        }
        std::string rest = whole.Rest();
        std::size_t space = rest.find_first_of(" \t");
        std::string name = rest.substr(0, space);
        // A command without arguments has no space, and substr(npos) would throw, so that case
        // gets an empty view. The line "  wait 2 " becomes the name "wait" and the arguments "2".
        AutomationArgs args(space == std::string::npos ? std::string_view{} : std::string_view(rest).substr(space));
        std::string where = label + ":" + std::to_string(number) + ": ";
        const AutomationRegistry::Parser* parser = AutomationRegistry::Find(name);
        if (!parser) {
            errorLine = where + "unknown command '" + name + "'";
            return false;
        }
        // Checked here for all commands, so a parser is not called with an open quote.
        if (!args.Valid()) {
            errorLine = where + "unclosed quote";
            return false;
        }
        std::string reason;
        std::unique_ptr<AutomationCommand> command = (*parser)(args, reason);
        if (!command) {
            // A parser may return null without a reason; the registered usage text then fills the
            // message.
            errorLine = where + (reason.empty() ? "usage: " + AutomationRegistry::Usage(name) : reason);
            return false;
        }
        // The trimmed line is kept beside the command because Step prints it when a failure comes
        // without a reason.
        lines.push_back({number, rest, std::move(command)});
    }
    return true;
}

Automation::Status Automation::Step()
{
    // Finished and Failed are final: further calls return the same status until another script is
    // loaded. An empty script finishes on its first Step.
    while (status == Status::Running) {
        if (next >= lines.size()) {
            status = Status::Finished;
            break;
        }
        Line& line = lines[next];
        std::string reason;
        // Starting from Failed means that a std::exception thrown by the command is handled below
        // like an ordinary failure, with what() in the message.
        AutomationCommand::Result result = AutomationCommand::Result::Failed;
        try {
            result = line.command->Step(*this, reason);
        } catch (const std::exception& e) {
            reason = std::string("failed: ") + e.what();
        }
        // next is left alone, so the following call steps this same command object again, with the
        // state it has kept.
        if (result == AutomationCommand::Result::Waiting) {
            break;
        }
        if (result == AutomationCommand::Result::Failed) {
            error = label + ":" + std::to_string(line.number) + ": " + (reason.empty() ? line.text + " failed" : reason);
            status = Status::Failed;
            break;
        }
        ++next;
        // Leaves the remaining commands undone once the app is to quit. The status is still
        // Running here, even after the last line, because Finished is set only when the loop comes
        // round again.
        if (app.QuitRequested()) {
            break;
        }
    }
    return status;
}

double Automation::Clock()
{
    return Time::RealtimeSinceStartup();
}

std::size_t Automation::LogMark() const
{
    std::lock_guard lock(logMutex);
    // The current size is the index that the next logged line will get, so a mark leaves out what
    // is already there.
    return logLines.size();
}

bool Automation::LogContainsSince(std::size_t mark, std::string_view text) const
{
    std::lock_guard lock(logMutex);
    // With 5 lines stored and a mark of 5, the search starts at the sixth line. A mark at the end
    // simply finds nothing.
    for (std::size_t i = mark; i < logLines.size(); ++i) {
        if (logLines[i].find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

Object* Automation::FindPath(std::string_view path)
{
    SceneManager* scenes = SceneManager::Current();
    if (!scenes || path.empty()) {
        return nullptr;
    }
    // For "//Menu/List/Item" the name is "Menu", and "List/Item" is looked up from the object
    // found. Without a second slash, the named object itself is the result.
    if (path.starts_with("//")) {
        std::string_view rest = path.substr(2);
        std::size_t slash = rest.find('/');
        std::string_view name = rest.substr(0, slash);
        for (Object* root : scenes->Roots()) {
            // The first active match decides. If the rest of the path is not found below it, other
            // objects of the same name are not tried.
            if (Object* start = FirstActiveNamed(*root, name)) {
                return slash == std::string_view::npos ? start : start->Find(rest.substr(slash + 1));
            }
        }
        return nullptr;
    }
    return scenes->Find(path);
}

} // namespace eng
