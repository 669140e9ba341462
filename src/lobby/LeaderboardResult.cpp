/*
 * Shows a won leaderboard prize, credits it when the player closes the popup and reports the
 * outcome to the lobby model. The presenter set by Wire fills the popup through SetData and then
 * shows it. GoBack settles the prize and OnHide tells the model, with collected and
 * collectionPending carrying the state between them. SetData has to run before each showing, since
 * it alone makes the prize open again.
 */
#include "lobby/LeaderboardResult.h"

#include "core/ChipPicture.h"
#include "core/LobbyModel.h"
#include "core/MiscHelper.h"
#include "core/ScreenManager.h"
#include "lobby/LeaderboardParts.h"
#include "lobby/RewardPopups.h"
#include "social/Social.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

ENG_REGISTER_COMPONENT(LeaderboardResult);

namespace {

using Screens = ScreenManager::UIScreens;
using Parts = LeaderboardParts;

LeaderboardResult* Existing()
{
    const ScreenManager* screens = ScreenManager::Instance();
    eng::Object* object = screens != nullptr ? screens->GetScreenObject(Screens::LeaderboardResult) : nullptr;
    return object != nullptr ? object->GetComponent<LeaderboardResult>() : nullptr;
}

} // namespace

void LeaderboardResult::OnCreate()
{
    PopupMenuBase::OnCreate();
    Wire();
}

void LeaderboardResult::Wire()
{
    RewardPopups::Wire();
    // The popup is looked up on each call instead of being captured, so the callback holds no
    // pointer into a scene that may be gone. SetData comes before ShowUIScreen so that the popup
    // opens with its new content.
    LobbyModel::Instance().presenter.showLeaderboardResult = [](std::int32_t wonRank, std::int32_t wonChips,
                                                               std::int32_t wonCoins) {
        LeaderboardResult* popup = Existing();
        ScreenManager* screens = ScreenManager::Instance();
        if (popup == nullptr || screens == nullptr) {
            eng::Log::Warning("No leaderboard result popup in this scene for the pending prize");
            return;
        }
        popup->SetData(wonRank, wonChips, wonCoins);
        screens->ShowUIScreen(Screens::LeaderboardResult);
    };
}

std::string LeaderboardResult::RankText(const std::string& rank, LeaderboardUI::LeaderboardType division)
{
    const char* name = division == LeaderboardUI::LeaderboardType::Amateur ? "Amateur" : "Global";
    return "Well done you secured Rank " + rank + " in " + name + " Leaderboard.";
}

void LeaderboardResult::SetData(std::int32_t rankValue, std::int32_t chips, std::int32_t coins,
                                LeaderboardUI::LeaderboardType division)
{
    rank = MiscHelper::ToKiloFormat(rankValue);
    prizeChips = chips;
    prizeCoins = coins;
    // Arms the popup for one prize. The member starts as true, so a hide before the first SetData
    // returns no bonus to the model.
    collected = false;
    eng::Object& self = GetObject();
    Parts::SetText(self, "PopupBG/Content/Rank", rank);
    // The first three places show their own medal; any other rank the first place's.
    Parts::SetSprite(self, "PopupBG/Content/Medal",
                     "Art/Leaderboard/Medal" + std::to_string(rankValue >= 1 && rankValue <= 3 ? rankValue : 1));
    Parts::SetText(self, "PopupBG/Content/RankText", RankText(rank, division));
    Parts::SetText(self, "PopupBG/Content/ChipBG/Value", MiscHelper::ToKiloFormat(static_cast<std::int64_t>(chips)));
    Parts::SetSprite(self, ChipImagePath, ChipPicture::Of(chips));
    Parts::SetText(self, "PopupBG/Content/CoinsBG/Value", MiscHelper::ToKiloFormat(static_cast<std::int64_t>(coins)));
    Social::Instance().LoadImage(Social::Platform::Others, Social::ShareType::Leaderboard);
}

void LeaderboardResult::OnClick(const std::string& name)
{
    // Clicks during the closing phase are dropped, so neither the base class nor sharing reacts to
    // them.
    if (IsClosing()) {
        return;
    }
    PopupMenuBase::OnClick(name);
    if (const std::optional<Social::Platform> platform = Social::PlatformOfButton(name)) {
        // Only the Facebook page shows the rank; the other links carry the user code.
        std::optional<std::string> text;
        if (*platform == Social::Platform::Facebook) {
            text = rank;
        }
        Social::Instance().Share(*platform, Social::ShareType::Leaderboard, text);
    }
}

void LeaderboardResult::GoBack()
{
    if (IsClosing()) {
        return;
    }
    if (!collected) {
        // Set before the credit, so a second GoBack cannot pay again and OnHide does not treat the
        // prize as still owed.
        collected = true;
        if (Parts::IsOnline()) {
            Parts::CreditReward(GetObject(), ChipImagePath, prizeChips, prizeCoins);
        }
        // Only noted here; OnHide passes it on when the popup is gone. It is set offline too,
        // where no credit is made.
        collectionPending = true;
    }
    // Runs after the credit, which reads the position of the chip image inside this popup.
    PopupMenuBase::GoBack();
}

void LeaderboardResult::OnHide()
{
    PopupMenuBase::OnHide();
    LobbyModel& model = LobbyModel::Instance();
    // Three cases meet here: a closed popup reports its prize as collected, one hidden while the
    // prize is open hands it back, and one with nothing open does neither. Both flags are left
    // settled, so a repeated hide reports no prize twice.
    if (collectionPending) {
        collectionPending = false;
        model.PendingBonusCollected();
    } else if (!collected) {
        // Hidden without being closed (replaced, or gone with its scene): the prize is still owed.
        collected = true;
        model.ReturnCurrentBonus();
    }
    // Called in every case and last, once the model knows what became of the prize.
    model.RewardPopupClosed();
}
