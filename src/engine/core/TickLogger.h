#pragma once

#include "engine/core/Component.h"

#include <string>

namespace eng {

// Logs one line each second of game time ("<text> N"); the first scene's proof that the frame loop runs.
class TickLogger : public Component {
public:
    void ReadProperties(Properties& properties) override;
    void OnFrame() override;

    std::string text = "Tick";
    double interval = 1.0;

private:
    double elapsed = 0;
    int count = 0;
};

} // namespace eng
