#pragma once

#include "engine/core/Component.h"

// A straight road to an offline Six Dice table for automated runs while no lobby leads there: on its
// first frame it starts offline play, chooses the first Six Dice stake level and joins its table, which
// loads the "SixDice" scene. Only test launch scenes carry it.
class SixDiceOfflineEntry : public eng::Component {
public:
    void OnFirstFrame() override;

    // The same steps, for in-process tests: offline start, the first Six Dice level chosen, the join.
    // False when the game manager is missing or the offline games list has no Six Dice level.
    static bool Enter();
};
