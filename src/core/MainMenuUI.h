#pragma once

#include "core/UIScreen.h"

// The main menu screen: the screen shown with cleared back stacks once the splash video has ended, was
// skipped or is switched off. It has no behaviour beyond the base screen's.
class MainMenuUI : public UIScreen {
};
