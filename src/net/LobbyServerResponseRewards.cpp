// The reward commands of the lobby interpreter: collected and delivered bonuses, referral and leaderboard
// rewards, level-ups and the league table.

#include "net/LobbyServerResponse.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/LobbyModel.h"
#include "core/UserDetails.h"
#include "net/LobbyBonusTime.h"
#include "net/LobbyServerRequest.h"
#include "net/LobbySession.h"
#include "net/SessionBalance.h"
#include "net/WireGrammar.h"

namespace {

using WG = WireGrammar;
using Items = std::vector<std::string_view>;

} // namespace

bool LobbyServerResponse::OnGrabBonusAck(std::string_view line)
{
    // The balances are the lobby's, whichever collect this answers: the header ends on what it credited.
    // The figure it names counts this collect and every line before it, not a collect sent after it.
    if (LobbySession::Answered(GrabBonusAck)) {
        SessionBalance::CollectAnswered();
    }
    const Items fields = WG::Split(WG::Payload(WG::SplitLine(line)), ',');
    SessionBalance::LobbyNamed(WG::Amount(ValueAt(fields, 0)));
    User().Coins(WG::Amount(ValueAt(fields, 2)));
    return true;
}

bool LobbyServerResponse::OnDeliverBns(std::string_view line)
{
    LobbySession::Answered(DeliverBns);
    const Items fields = WG::Split(WG::Payload(WG::SplitLine(line)), '@');
    // Asked too early or refused: the bonus button keeps its countdown.
    if ((fields[0] == "fail" && fields.size() > 1 && fields[1] == "null") || (fields.size() > 3 && fields[3] == "null")) {
        return false;
    }
    UserDetails& user = User();
    std::string_view timer;
    if (fields[0] == "success") {
        SessionBalance::LobbyNamed(WG::Amount(WG::Field(fields, 1)));
        user.Coins(WG::Amount(WG::Field(fields, 2)));
        const std::int64_t bonusChips = WG::Int64(WG::Field(fields, 3));
        const std::int32_t bonusCoins = WG::Int(WG::Field(fields, 4));
        timer = WG::Field(fields, 5);
        // A bonus below 0 is no bonus: no popup, and the countdown restarts from the time sent.
        user.isDeliverBnsSuccess = UserDetails::IsRewardAmount(bonusChips, bonusCoins, "timed bonus");
        user.bonusChips = user.isDeliverBnsSuccess ? bonusChips : 0;
        user.bonusCoins = user.isDeliverBnsSuccess ? bonusCoins : 0;
    } else {
        timer = WG::Field(fields, 1);
        user.isDeliverBnsSuccess = false;
    }
    const Items parts = WG::Split(timer, ':');
    user.remaingTime = LobbyBonusTime::Seconds(WG::Field(parts, 0), WG::Field(parts, 1), WG::Field(parts, 2));
    return true;
}

bool LobbyServerResponse::OnReferralBonus(std::string_view line)
{
    const Items items = WG::Split(WG::Payload(WG::SplitLine(line)), ':');
    if (items.size() > 1) {
        // Read in single precision and held to what a bonus can credit: 0 to the 32-bit maximum.
        const std::int32_t chips = std::max(0, WG::FloatInt(items[1]));
        LobbyModel::Instance().AddPendingBonus(LobbyModel::BonusData(LobbyModel::BonusType::Referral, chips, 0));
        if (LoadedScene() == GameManager::SceneLobby) {
            LobbyModel::Instance().ShowPendingBonus();
        }
    }
    return true;
}

bool LobbyServerResponse::OnLeaderboardBonus(std::string_view line)
{
    const Items items = WG::Split(WG::Payload(WG::SplitLine(line)), ':');
    const std::int32_t rank = WG::Int(WG::Field(items, 0));
    const std::int32_t chips = WG::Int(WG::Field(items, 2));
    const std::int32_t coins = WG::Int(WG::Field(items, 3));
    LobbyModel::Instance().AddPendingBonus(LobbyModel::BonusData(LobbyModel::BonusType::Leaderboard, chips, coins, rank));
    if (LoadedScene() == GameManager::SceneLobby) {
        LobbyModel::Instance().ShowPendingBonus();
    }
    return true;
}

bool LobbyServerResponse::OnClaimReferBonus(std::string_view)
{
    // The claimed referee bonus takes its turn with the other bonuses: a popup on screen keeps its own.
    LobbyModel::BonusData claimed(LobbyModel::BonusType::Referral, User().refereeChips, 0);
    claimed.claimed = true;
    LobbyModel& model = LobbyModel::Instance();
    model.AddPendingBonus(claimed);
    // The claim is heard when the lobby answers it; one it never answered goes out again first on the
    // resumed session.
    LobbySession::SendWhenLive(LobbyServerRequest::ClaimRefereeBonusLine(), ClaimRefereeBonus);
    if (LoadedScene() == GameManager::SceneLobby) {
        model.ShowPendingBonus();
    }
    return true;
}

bool LobbyServerResponse::OnClaimRefereeBonusAck(std::string_view)
{
    LobbySession::Answered(ClaimRefereeBonus);
    return true;
}

bool LobbyServerResponse::OnReferCodeAck(std::string_view line)
{
    LobbySession::Answered(ReferCodeAck);
    const std::string_view payload = WG::Payload(WG::SplitLine(line));
    if (payload != "success") {
        Dialog("CLAIM FAILED", std::string(payload), "OK", nullptr);
    }
    return true;
}

bool LobbyServerResponse::OnLevelUp(std::string_view line)
{
    const Items groups = WG::Split(WG::Payload(WG::SplitLine(line)), '@');
    const Items player = WG::Split(WG::Field(groups, 0), ',');
    UserDetails& user = User();
    // Another player's level-up at the same table is not ours to show.
    if (ValueAt(player, 0) != user.Name()) {
        return false;
    }
    user.currentLevel = WG::Int(ValueAt(player, 1));
    user.nextLevel = user.currentLevel + 1;

    const Items reward = WG::Split(WG::Field(groups, 1), ',');
    const std::int32_t rewardChips = WG::Int(ValueAt(reward, 0));
    const std::int32_t rewardCoins = WG::Int(ValueAt(reward, 1));

    std::int32_t leagueBonus = -1;
    std::int32_t leagueIndex = -1;
    if (groups.size() > 2) {
        const Items league = WG::Split(groups[2], ',');
        const std::optional<std::string_view> next = WG::TryField(league, 2);
        const std::optional<std::int32_t> n = next ? WG::TryInt(WG::Positional(*next)) : std::nullopt;
        if (n) {
            user.currentLeague = *n;
            user.nextLeague = *n + 1;
            leagueBonus = WG::Int(ValueAt(league, 0));
            leagueIndex = *n - 1;
        }
    }

    const std::string scene = LoadedScene();
    const auto showPopup = [&](bool autoHide) {
        // The popup's owner shows it once no reward popup holds the screen.
        if (Services().fillLevelUpPopup) {
            Services().fillLevelUpPopup(rewardChips, leagueIndex, leagueBonus, autoHide);
        } else {
            ShowScreen(ScreenManager::UIScreens::LevelUp);
        }
    };
    if (scene == GameManager::SceneLobby) {
        showPopup(false);
        return true;
    }
    LobbyModel& lobbyModel = LobbyModel::Instance();
    lobbyModel.SetLevelUpData(user.currentLevel, rewardChips, rewardCoins);
    if (LobbyModel::LevelUpData* pending = lobbyModel.GetPendingLevelUpData();
        pending != nullptr && pending->LeagueIndex < leagueIndex) {
        pending->LeagueIndex = leagueIndex;
        pending->LeagueReward = leagueBonus;
    }
    if (scene != GameManager::SceneSlots) {
        showPopup(true);
    }
    return true;
}

bool LobbyServerResponse::OnLeagueData(std::string_view line)
{
    if (LobbyServerRequest* lobby = Lobby()) {
        lobby->EndSignInWait();
    }
    GameManager* manager = Manager();
    if (manager != nullptr && LoadedScene() == GameManager::SceneLobby && manager->isRejoin) {
        manager->LoadScenePostLogin();
    }
    const Items sections = WG::Split(WG::Payload(WG::SplitLine(line)), '*');
    // The leagues read before a malformed one still replace the table.
    std::vector<LobbyLeagueEntry>& leagues = Data().leagueData;
    leagues.clear();
    for (std::string_view text : WG::Split(sections.front(), ',')) {
        if (!text.empty()) {
            leagues.push_back(LobbyLeagueEntry::Parse(text));
        }
    }
    if (LobbyServerRequest* lobby = Lobby()) {
        lobby->SendFirebaseToken(false);
    }
    if (Services().setAnalyticsUserId) {
        Services().setAnalyticsUserId();
    }
    return true;
}
