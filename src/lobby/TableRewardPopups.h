#pragma once

#include "engine/core/Component.h"

// The reward popups a table scene holds (the level-up and league-up popups, on the canvas this component sits
// on): when the scene starts, the lobby's level-up answers and the reward-popup turns are pointed at them, so
// a level-up reached at the table is shown there, whether or not the lobby was visited before the table.
class TableRewardPopups : public eng::Component {
public:
    void OnCreate() override;
};
