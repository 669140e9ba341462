#pragma once

#include "core/UIScreen.h"

#include "engine/core/Ref.h"

#include <string>

namespace eng {
class Object;
}

// The offline panel of the lobby: a Six Dice table and the Six Dice tutorial.
class OfflineGameUI : public UIScreen {
public:
    void OnCreate() override;
    // "SixDice" joins the Six Dice table, "Tutorial" opens the tutorial table.
    void OnClick(const std::string& name) override;
    // The scene's own Six Dice button: the same join as "SixDice".
    void OnClickSixDice();

    eng::Ref<eng::Object> parentObj;

private:
    void JoinSixDice(const char* logLine);
};
