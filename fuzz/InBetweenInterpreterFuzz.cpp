// The In Between interpreter (the common table messages and In Between's own), seated at a live table.
#include "support/FuzzWorld.h"

#include "net/ServerResponseBase.h"

#define IN_BETWEEN_SEATS                                                                                      \
    "pos:1,plN:Player7,ch:150000,co:100,ps:p,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:10000,co:5,ps:p,gd:m," \
    "picId:5,lv:2,lg:Bronze"

CASINO_FUZZ_TABLE_TARGET(GameManager::GameType::Inbetween,
                         {"gameInitA#tbid:T9,gid:G5,gTime:8", "Seats#" IN_BETWEEN_SEATS, "Stime#tbID:T9,leftTime:5",
                          "Start#gid:G5-rdNum:1~" IN_BETWEEN_SEATS "~actUsr:NA,prize:20000.0",
                          "FinalAmount#Player7:149000,Bob:9000@1000"})
