#pragma once

#include <string>
#include <vector>

// The server lines that seat the signed-in guest ("Player7") at a Six Dice table beside one opponent, in
// the betting window of round 1.
inline const std::vector<std::string>& SixDiceSeating()
{
    static const std::vector<std::string> lines = {
        "gameInitA#tbid:T7,gid:G1,gTime:6",
        "Seats#pos:1,plN:Player7,ch:150000,co:5,ps:w,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:10000,co:1,ps:w,gd:m,"
        "picId:5,lv:2,lg:Bronze",
        "Stime#tbID:T7,leftTime:5",
        "Start#gid:G1-rdNum:1~pos:1,plN:Player7,ch:150000,co:5,ps:p,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:10000,co:1,"
        "ps:p,picId:5,lv:2,lg:Bronze~actUsr:NA,prize:0.0",
        "FinalAmount#Player7:148000,Bob:8000@2000",
    };
    return lines;
}
