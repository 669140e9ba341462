/*
 * Gives line handling one virtual entry point and one table of exact texts to compare with. What
 * has to match is the text on the right; the constant's name often differs from it in case, length
 * or wording. The constants are views over literals, so they last for the whole run, need no
 * allocation and compare by length and bytes, with case significant. Some texts are equal, and
 * some begin or end with another, so compare whole words and mind the order of checks.
 */
#pragma once

#include <string>
#include <string_view>

// The base of every line interpreter: a connection (or an offline simulator) hands it one received line
// at a time, and it holds the command words the interpreters compare against.
//
// Contract: ProcessResponse may throw (a missing or malformed field); the caller logs the line and the
// error and drops the line, and whatever the handling set before the failure stays.
class ServerResponseBase {
public:
    // There are no data members to set up; whatever state an interpreter needs belongs to the
    // derived class.
    ServerResponseBase() = default;
    // Virtual, so deleting an interpreter through a base pointer also runs the derived destructor.
    virtual ~ServerResponseBase() = default;
    // Copying through the base would slice off derived state. Deleting the copies also leaves the
    // class without moves, so interpreters are held by pointer or reference.
    ServerResponseBase(const ServerResponseBase&) = delete;
    ServerResponseBase& operator=(const ServerResponseBase&) = delete;

    // Not pure: a class that does not override it still builds, and its lines end in the base
    // body's log entry. The string is borrowed for the call, so an override that needs it later
    // must keep a copy.
    virtual void ProcessResponse(const std::string& line);

    static constexpr std::string_view Pulse = "pulse";
    static constexpr std::string_view GamesData = "GamesData";
    static constexpr std::string_view LoginAck = "loginAck";
    static constexpr std::string_view FcBnsAck = "fcBnsAck";
    static constexpr std::string_view PicChange = "picChange";
    static constexpr std::string_view Gifts = "gifts";
    static constexpr std::string_view TableGift = "TableGift";
    static constexpr std::string_view AnimatedGift = "ANIMATED_GIFTS";
    static constexpr std::string_view DealerData = "DEALER_DATA";
    // "DEALER_DATA" begins with this text. A prefix test would take one for the other unless the
    // longer word is tried first.
    static constexpr std::string_view Dealer = "DEALER";
    static constexpr std::string_view ChatMessages = "chMsg";
    static constexpr std::string_view PlayerInfo = "playerInfo";
    static constexpr std::string_view AccountData = "ACCOUNT_DATA";
    static constexpr std::string_view FBSignIn = "SignIn";
    static constexpr std::string_view GuestLoginSuccess = "gstLoginSuc";
    static constexpr std::string_view ReportAck = "RPTAck";
    static constexpr std::string_view CartData = "CartData";
    static constexpr std::string_view LatestCartData = "LtShopData";
    static constexpr std::string_view IapInitAck = "iapInitAck";
    static constexpr std::string_view IAPUpdateAck = "iapUpdateAck";
    static constexpr std::string_view RateUsAck = "rateUsAck";
    static constexpr std::string_view InvalidLogin = "InvalidGuestAccount";
    static constexpr std::string_view StartTime = "Stime";
    // Not the same as "CU" further down: the letters are reversed as well as in the other case.
    static constexpr std::string_view UserCoins = "uc";
    static constexpr std::string_view SeatCancel = "SeatCancel";
    static constexpr std::string_view Update = "update";
    static constexpr std::string_view GrabBonusAck = "grabBonusAck";
    static constexpr std::string_view DeliverBns = "DeliverBns";
    static constexpr std::string_view CoinsLimit = "CoinsLimit";
    static constexpr std::string_view Logout = "Logout";
    static constexpr std::string_view Cupd = "cupd";
    // Also the beginning of "rateUsAck", so only a whole-word comparison separates the two.
    static constexpr std::string_view RateUs = "rateUs";
    static constexpr std::string_view WatchVideoAck = "WatchVidAck";
    static constexpr std::string_view LevelUp = "LLUP";
    static constexpr std::string_view LeaderboardAck = "LBoardA";
    static constexpr std::string_view LeagueData = "LRDAck";
    static constexpr std::string_view LeaderboardRewardAck = "VRA";
    // One letter longer than "VRA" above; neither contains the other, so even a substring search
    // tells them apart.
    static constexpr std::string_view AmateurLeaderboardRewardAck = "VARA";
    static constexpr std::string_view LeaderboardEnd = "LBEnd";
    static constexpr std::string_view LeaderboardBonus = "lbBonus";
    // The capital S keeps this from being a prefix of "saleValue"; a comparison that ignored case
    // would lose that difference.
    static constexpr std::string_view Sale = "Sale";
    static constexpr std::string_view SaleValue = "saleValue";
    static constexpr std::string_view ReferCodeAck = "ReferCodeAck";
    // The spelling "Reffered" is part of the word. Correcting it here alone would stop the
    // comparison from matching.
    static constexpr std::string_view ClaimReferBonus = "ClaimYourRefferedBonus";
    static constexpr std::string_view ReferralBonus = "REBonus";
    static constexpr std::string_view ClaimRefereeBonus = "ClaimBonusAck";
    static constexpr std::string_view IAPIDS = "IAPProductIds";
    static constexpr std::string_view IAPStatus = "IAPStatus";
    static constexpr std::string_view VideoRewardChips = "VideoRewardA";
    static constexpr std::string_view Slide = "Slide";
    static constexpr std::string_view VersionUpgrade = "verUpgrade";
    static constexpr std::string_view RefreshToken = "RefreshToken";
    // The text has a double d, unlike the constant's name, and must be matched as written.
    static constexpr std::string_view AdsSwitch = "AddsSwitch";
    static constexpr std::string_view AdRotator = "AdRotator";
    static constexpr std::string_view SplashSwitch = "SplashSwitch";
    static constexpr std::string_view GamesOrder = "GameVidOrder";
    static constexpr std::string_view UXSwitch = "UXSwitch";
    static constexpr std::string_view RandomNumbers = "RANDOM_NUMS";
    static constexpr std::string_view DiceWinnings = "DiceWinnings";
    static constexpr std::string_view ResultTime = "resultTime";
    static constexpr std::string_view ResultEnd = "ResultEnd";
    static constexpr std::string_view NonZeroNumbers = "NonZeroNums";
    static constexpr std::string_view FinalAmount = "FinalAmount";
    // "RefreshToken" begins with this word, so a prefix test here would also catch that command.
    static constexpr std::string_view Refresh = "Refresh";
    static constexpr std::string_view Start = "Start";
    static constexpr std::string_view Seats = "Seats";
    static constexpr std::string_view GameInitAcknowledge = "gameInitA";
    // The double m belongs to the text, as with the other unusual spellings in this table.
    static constexpr std::string_view CumulativeAck = "cummulativeAck";
    static constexpr std::string_view Reserved = "Reserved";
    static constexpr std::string_view Waiting = "Waiting";
    // A single letter, which "GamesData", "GIFT" and "GameVidOrder" also begin with; only equality
    // identifies it.
    static constexpr std::string_view GameTime = "G";
    static constexpr std::string_view ReFail = "RF";
    static constexpr std::string_view PlayersBal = "PlayersBal";
    static constexpr std::string_view HotDice = "HD";
    // Differs from "gifts" in case and in the final letter, so the two never compare equal.
    static constexpr std::string_view Gift = "GIFT";
    static constexpr std::string_view GiftAtpAck = "GftAtpAck";
    static constexpr std::string_view GiftAll = "GFTALL";
    static constexpr std::string_view GiftToAll = "GiftToAll";
    static constexpr std::string_view NextActiveUser = "NxtAct";
    static constexpr std::string_view DPRandomNumber = "RdmNums";
    // "dpWinner" and "sideshowWinner" end in this word; a substring search would confuse all
    // three.
    static constexpr std::string_view Winner = "Winner";
    // Has the same text as ResultInbetween, so the word alone cannot tell the two apart. In one
    // chain of comparisons the first of them tested takes the line.
    static constexpr std::string_view WalkOver = "CU";
    static constexpr std::string_view NextGameCancel = "NGC";
    static constexpr std::string_view ShowRaise = "showraise";
    static constexpr std::string_view DPWinner = "dpWinner";
    static constexpr std::string_view SideShowRaise = "ssraise";
    static constexpr std::string_view OpponentSideShowReq = "oppSideShowReq";
    static constexpr std::string_view SideShowWinner = "sideshowWinner";
    static constexpr std::string_view SideShowRequest = "sideshowReq";
    static constexpr std::string_view PlayerStatus = "PlayerStatus";
    static constexpr std::string_view CutForSeat = "CFS";
    // Lowercase, and also the ending of "showraise" and "ssraise"; searching for it inside a word
    // would match those too.
    static constexpr std::string_view Raise = "raise";
    static constexpr std::string_view Drop = "DR";
    static constexpr std::string_view UserCards = "UserCards";
    static constexpr std::string_view ActivePlayerCards = "ActivePlayerCards";
    static constexpr std::string_view DeckCount = "DeckCount";
    static constexpr std::string_view ResultInbetween = "CU";
    static constexpr std::string_view BurnCard = "BurnCard";
    static constexpr std::string_view PotZero = "PotZero";
    // The text says "PotUpdate" although the name says PotMax; searching received lines for the
    // name finds nothing.
    static constexpr std::string_view PotMax = "PotUpdate";
    static constexpr std::string_view ServerCard = "ServerCard";
    static constexpr std::string_view PotPrizeShare = "PotPrizeShare";
    static constexpr std::string_view NoWinner = "NoWinner";
    static constexpr std::string_view ReloadChips = "ReloadChips";
    static constexpr std::string_view HighlightPayout = "HighlightPayout";
    static constexpr std::string_view Push = "Push";
    static constexpr std::string_view AmateurLB = "AmateurLB";
    // "SlotCardsResult" begins with this text, so a prefix test must try the longer word first.
    static constexpr std::string_view SlotCards = "SlotCards";
    static constexpr std::string_view SlotCardsResult = "SlotCardsResult";
    static constexpr std::string_view SlotWinAmount = "SltWinAmt";
    static constexpr std::string_view FreeSpin = "FreeSpin";
    static constexpr std::string_view Chat = "Chat";
    static constexpr std::string_view UserXP = "UXP";
};
