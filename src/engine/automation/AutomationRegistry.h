#pragma once

#include "engine/automation/AutomationArgs.h"
#include "engine/automation/AutomationCommand.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The script commands by name, and the text query that waittext uses. Modules add their commands from
// their own .cpp during static initialisation (the UI adds click, clicktext, toggle, type, slide):
//   static const bool registered = eng::AutomationRegistry::Register("click", "click PATH", parser);
class AutomationRegistry {
public:
    // Returns the command, or null with error set to what is wrong with the arguments.
    using Parser = std::function<std::unique_ptr<AutomationCommand>(const AutomationArgs& args, std::string& error)>;
    // True when an active text element shows text (contains it).
    using TextQuery = std::function<bool(std::string_view text)>;

    static bool Register(std::string name, std::string usage, Parser parser);
    static const Parser* Find(std::string_view name);
    static std::string Usage(std::string_view name);
    static std::vector<std::string> Names();

    static bool SetTextQuery(TextQuery query);
    static const TextQuery& GetTextQuery();
};

} // namespace eng
