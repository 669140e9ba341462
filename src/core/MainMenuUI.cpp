/*
 * Registers the main menu screen, which adds nothing to its base.
 */
#include "core/MainMenuUI.h"

#include "engine/assets/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(MainMenuUI);
