// The interpreter of the messages common to every table game, seated at a live Six Dice table; the table
// screen receives each line's end event, as it does from a game's own interpreter.
#include "support/FuzzWorld.h"
#include "support/SixDiceSeating.h"

#include "core/CustomEventManager.h"
#include "net/WireGrammar.h"
#include "tables/DiceGamesResponseBase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzWorld& fuzz = FuzzWorld::Get();
    if (fuzz.Table(GameManager::GameType::SixDice, SixDiceSeating()) == nullptr) {
        return 0;
    }
    static DiceGamesResponseBase common;
    fuzz.Interpret(common, data, size, [](const std::string& line) {
        CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::ResponseReceivedFromGame,
                                              {std::string(WireGrammar::SplitLine(line).command)});
    });
    fuzz.Advance(0.25);
    return 0;
}
