#pragma once

#include <string>

namespace eng {

class Automation;

// One parsed script line, carried out between frames.
class AutomationCommand {
public:
    enum class Result { Done, Waiting, Failed };

    virtual ~AutomationCommand() = default;
    // Called between frames until it returns Done or Failed; the first call comes right after the previous
    // command finished. On Failed, error holds one line saying what could not be done.
    virtual Result Step(Automation& automation, std::string& error) = 0;
};

} // namespace eng
