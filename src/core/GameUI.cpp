/*
 * Registers GameUI as a component; its behaviour comes from UIScreen.
 */
#include "core/GameUI.h"

#include "engine/assets/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(GameUI);
