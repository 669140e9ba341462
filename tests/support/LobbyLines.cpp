/*
 * Composes lobby protocol lines as plain strings and reads slots balances back out of a log.
 * Sign-in fields are known by their position, so the filler entries matter as much as the named
 * ones. The two variants of the guest sign-in edit a finished line and so depend on its spelling
 * and field order.
 */
#include "support/LobbyLines.h"

std::string GuestSignInAnswer(std::string_view bonusTimer, std::string_view leaderboardReward)
{
    std::string line = "gstLoginSuc#S0*name:Player7,sid:sess123456,f:0,chips:150000,coins:20,uc:UC42,gstId:G99,"
                       "bc:0,bco:0,bt:HB,tm:" + std::string(bonusTimer);
    // Eleven fields stand before this (0 to 10); the loop fills 11 to 21, which puts "lb" at 22,
    // the 23rd.
    for (int i = 11; i < 22; ++i) {
        line += ",f:0";
    }
    return line + ",lb:" + std::string(leaderboardReward) + ",Amateur:Enable";
}

std::string GuestSignInOwing(std::string_view kind, int chips, std::string_view bonusTimer)
{
    std::string line = GuestSignInAnswer(bonusTimer, "0:0:0");
    const std::string none = "bc:0,bco:0,bt:HB";
    // `none` must match the text in GuestSignInAnswer, or replace throws. Kind "DFB" with 5000
    // chips gives "bc:5000,bco:0,bt:DFB".
    line.replace(line.find(none), none.size(), "bc:" + std::to_string(chips) + ",bco:0,bt:" + std::string(kind));
    return line;
}

std::string WithRefereeChips(const std::string& signIn, std::int64_t refereeChips)
{
    // The referee chips are the sign-in's 19th field.
    std::size_t at = signIn.find('*') + 1;
    // Skipping 18 commas leaves `at` at the start of field 19, one of the "f:0" fillers; the text
    // from the next comma on is kept.
    for (int field = 0; field < 18; ++field) {
        at = signIn.find(',', at) + 1;
    }
    const std::size_t end = signIn.find(',', at);
    return signIn.substr(0, at) + "rc:" + std::to_string(refereeChips) + signIn.substr(end);
}

std::string FacebookSignInAnswer()
{
    std::string line = "SignIn#S0*name:Sandbox,sid:sess777777,f:0,chips:175000,coins:30,uc:FB77,bc:0,bco:0,f:0,bt:HB,"
                       "tm:0:30:0";
    // Nine fillers take positions 11 to 19, so "lb" is the 21st field.
    for (int i = 11; i < 20; ++i) {
        line += ",f:0";
    }
    return line + ",lb:0:0:0,Amateur:Enable";
}

std::string SlotsGamesEntry()
{
    std::string rows;
    for (int row = 1; row <= 7; ++row) {
        rows += std::to_string(row) + ":10000~100000~20000,";
    }
    return "Slots@ASP_COUNTER:5," + rows +
           "SltLvl:2,r1:1000~10000~1000$r2:10000~100000~10000$r3:100000~300000~50000,FIVE_OF_A_KIND:400~"
           "ROYAL_FLUSH:200~STRAIGHT_FLUSH:100~FOUR_OF_KIND:50~FULL_HOUSE:40~FLUSH:25~STRAIGHT:20~THREE_OF_KIND:5~"
           "TWO_PAIR:4~ONE_PAIR:0,sltInvldSwitch:false";
}

std::vector<std::string> SlotsLosingAnswer()
{
    return {"SlotCards#1&h2,d4,s6,c8,h10@2&d3,s5,c7,h9,d11@3&s12,c13,h1,d6,c11~1,2,3.5,5,7",
            "SlotCardsResult#1&INVALID&@None", "SltWinAmt#0"};
}

std::vector<std::string> SlotsFourOfAKindAnswer()
{
    return {"SlotCards#1&h5,d5,s5,c5,h9@2&h2,d7,s11,c4,h13@3&sc,d3,c8,s2,d13~1,2,3.5,5,7",
            "SlotCardsResult#1&FOUR_OF_KIND&c5,d5,h5,s5@BIG", "SltWinAmt#999999", "FreeSpin#20000"};
}

std::vector<std::int64_t> ShownSlotsBalances(std::string_view log)
{
    constexpr std::string_view prefix = "Slots balance: ";
    std::vector<std::int64_t> shown;
    for (std::size_t at = log.find(prefix); at != std::string_view::npos; at = log.find(prefix, at + 1)) {
        // 24 characters hold any 64-bit number, and stoll stops at the first character after the
        // digits.
        const std::int64_t value = std::stoll(std::string(log.substr(at + prefix.size(), 24)));
        // Only neighbouring repeats merge: 500, 500, 400, 500 gives 500, 400, 500.
        if (shown.empty() || shown.back() != value) {
            shown.push_back(value);
        }
    }
    return shown;
}
