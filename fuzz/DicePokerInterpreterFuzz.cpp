// The Dice Poker interpreter (the common table messages and Dice Poker's own), seated at a live table.
#include "support/FuzzWorld.h"

#include "net/ServerResponseBase.h"

#define DICE_POKER_SEATS                                                                                      \
    "pos:1,plN:Player7,ch:150000,co:5,ps:p,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:10000,co:1,ps:p,gd:m,"  \
    "picId:5,lv:2,lg:Bronze"

CASINO_FUZZ_TABLE_TARGET(GameManager::GameType::DicePoker,
                         {"gameInitA#tbid:T7,gid:G1,gTime:30", "Seats#" DICE_POKER_SEATS, "Stime#tbID:T7,leftTime:5",
                          "Start#gid:G1-rdNum:1~" DICE_POKER_SEATS
                          "~actUsr:Bob,prize:0.0~minBet:100@maxBet:200@sideshow:disable",
                          "FinalAmount#Player7:149000,Bob:9000@1000"})
