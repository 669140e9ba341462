#include "support/LobbyLines.h"

std::string GuestSignInAnswer(std::string_view bonusTimer, std::string_view leaderboardReward)
{
    std::string line = "gstLoginSuc#S0*name:Player7,sid:sess123456,f:0,chips:150000,coins:20,uc:UC42,gstId:G99,"
                       "bc:0,bco:0,bt:HB,tm:" + std::string(bonusTimer);
    for (int i = 11; i < 22; ++i) {
        line += ",f:0";
    }
    return line + ",lb:" + std::string(leaderboardReward) + ",Amateur:Enable";
}

std::string FacebookSignInAnswer()
{
    std::string line = "SignIn#S0*name:Sandbox,sid:sess777777,f:0,chips:175000,coins:30,uc:FB77,bc:0,bco:0,f:0,bt:HB,"
                       "tm:0:30:0";
    for (int i = 11; i < 20; ++i) {
        line += ",f:0";
    }
    return line + ",lb:0:0:0,Amateur:Enable";
}
