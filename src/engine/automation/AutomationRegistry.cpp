/*
 * Keeps one process-wide table of commands by name, plus a single text query. Modules fill it
 * during start-up, and the script loader looks parsers up in it later.
 */
#include "engine/automation/AutomationRegistry.h"

#include <map>

namespace eng {

namespace {

struct Entry {
    std::string usage;
    AutomationRegistry::Parser parser;
};

struct RegistryState {
    // std::less<> allows lookups by string_view without building a string.
    std::map<std::string, Entry, std::less<>> commands;
    AutomationRegistry::TextQuery textQuery;
};

// Built on first use, so registrations from static initialisers of any file find it ready.
RegistryState& State()
{
    static RegistryState state;
    return state;
}

} // namespace

bool AutomationRegistry::Register(std::string name, std::string usage, Parser parser)
{
    // A second registration under the same name replaces the first. The constant true lets a call
    // initialise a static variable.
    State().commands[std::move(name)] = Entry{std::move(usage), std::move(parser)};
    return true;
}

const AutomationRegistry::Parser* AutomationRegistry::Find(std::string_view name)
{
    auto& commands = State().commands;
    auto it = commands.find(name);
    // Map nodes do not move, so the pointer survives later registrations.
    return it == commands.end() ? nullptr : &it->second.parser;
}

std::string AutomationRegistry::Usage(std::string_view name)
{
    auto& commands = State().commands;
    auto it = commands.find(name);
    return it == commands.end() ? std::string() : it->second.usage;
}

std::vector<std::string> AutomationRegistry::Names()
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : State().commands) {
        names.push_back(name);
    }
    return names;
}

bool AutomationRegistry::SetTextQuery(TextQuery query)
{
    State().textQuery = std::move(query);
    return true;
}

const AutomationRegistry::TextQuery& AutomationRegistry::GetTextQuery()
{
    return State().textQuery;
}

} // namespace eng
