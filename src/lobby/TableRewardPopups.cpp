/*
 * Runs the level-up wiring as soon as this component is created.
 */
#include "lobby/TableRewardPopups.h"

#include "lobby/LevelUpUI.h"

#include "engine/assets/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(TableRewardPopups);

void TableRewardPopups::OnCreate()
{
    LevelUpUI::Wire();
}
