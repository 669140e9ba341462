#pragma once

#include "core/UIScreen.h"

// The base of the table and slot screens (screen id GameUI), shown with cleared back stacks when a game
// scene loads.
class GameUI : public UIScreen {
};
