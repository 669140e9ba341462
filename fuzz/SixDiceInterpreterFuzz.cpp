// The Six Dice interpreter (the common table messages and Six Dice's own), seated at a live table.
#include "support/FuzzWorld.h"
#include "support/SixDiceSeating.h"

#include "net/ServerResponseBase.h"

CASINO_FUZZ_TABLE_TARGET(GameManager::GameType::SixDice, SixDiceSeating())
