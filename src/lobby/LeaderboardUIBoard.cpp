// The leaderboard popup's board: reading an answer and filling the rows.
#include "lobby/LeaderboardUI.h"

#include "core/ChipPicture.h"
#include "core/MiscHelper.h"
#include "lobby/LeaderboardParts.h"
#include "tables/TableViewBase.h"

#include "engine/assets/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/platform/HttpPicture.h"
#include "engine/ui/Image.h"

#include <any>

namespace {

using Parts = LeaderboardParts;
using Payload = LeaderboardPayload;

constexpr const char* PicturePath = "Player/AvatarBG/Avatar";

} // namespace

// Uses the same picture rule as the tables, so one picture field gives the same avatar in both
// places.
std::string LeaderboardUI::AvatarSprite(const std::string& picture)
{
    return TableViewBase::AvatarSprite(picture);
}

void LeaderboardUI::OnLeaderboardDataReceived(const CustomEventManager::Args& args)
{
    // The pointer form of any_cast gives null for another type instead of throwing. The sender has
    // to pass an actual std::string: a character pointer would be ignored.
    const std::string* payload = args.empty() ? nullptr : std::any_cast<std::string>(&args[0]);
    if (payload != nullptr) {
        OnLeaderboardData(*payload);
    }
}

// Friends accepts no answer. Otherwise both halves must agree: a live amateur answer is turned
// away while Global is open, and also while Amateur is open on the completed side.
bool LeaderboardUI::IsShownBoard(Payload::Kind kind) const
{
    if (Payload::IsLive(kind) != isLive || leaderboardType == LeaderboardType::Friends) {
        return false;
    }
    return Payload::IsAmateur(kind) == (leaderboardType == LeaderboardType::Amateur);
}

// Parses the answer, checks it against the open board, then fills the player's row and the list.
// Both checks come before anything on screen changes, so a late or unknown answer does not end the
// wait for the right one.
void LeaderboardUI::OnLeaderboardData(const std::string& payload)
{
    const std::optional<Payload> board = Payload::Parse(payload);
    if (!board) {
        eng::Log::Warning("A leaderboard answer of no known kind is ignored");
        return;
    }
    if (!IsShownBoard(board->kind)) {
        return;
    }
    waitingLine.Arrived();
    FillUserData(*board);
    eng::Object* container = scrollContent.Get();
    if (container == nullptr) {
        return;
    }
    int filled = 0;
    for (const Payload::Row& data : board->rows) {
        // The count of filled rows is also the index of the next child, so existing rows are
        // reused in order and a new one is made once the children run out.
        eng::Object* row = container->GetChild(filled);
        if (row == nullptr) {
            row = eng::Instantiate(leaderboardItem, container);
            if (row != nullptr) {
                // Named by position, so a row is found by path as any other part of the popup.
                row->SetName(std::to_string(filled));
            }
        }
        // If the prefab gives no row, the list ends here and the rows filled so far stay visible.
        if (row == nullptr) {
            break;
        }
        row->SetActive(true);
        FillLeaderboardData(*row, data);
        ++filled;
    }
    // Hides what a longer board left behind: with 20 children and 12 entries, children 12 to 19 go
    // off and wait for reuse.
    for (int i = filled; i < container->ChildCount(); ++i) {
        container->GetChild(i)->SetActive(false);
    }
}

void LeaderboardUI::FillUserData(const Payload& board)
{
    // isLive also describes this answer here, because IsShownBoard has already compared the two.
    if (isLive) {
        if (liveTimer) {
            liveTimer.StartTimer(static_cast<float>(board.secondsLeft), true, nullptr, 0.0f, nullptr, true);
        }
        if (eng::Object* body = Content()) {
            Parts::SetShown(*body, LiveTimerPath, true);
        }
        if (board.livePrize) {
            if (eng::Object* body = Content()) {
                Parts::SetText(*body, LiveRewardTextPath, MiscHelper::ToKiloFormat(*board.livePrize));
                Parts::SetSprite(*body, LiveRewardChipPath, ChipPicture::Of(*board.livePrize));
            }
        }
    }
    eng::Object* own = userData.Get();
    if (own == nullptr || !board.own) {
        return;
    }
    // Works on a copy because the parsed board is const and the name is replaced for display.
    Payload::Row row = *board.own;
    row.name = "You";
    FillLeaderboardData(*own, row);
    // RequestLeaderboardData hid this row, so it comes back after it is filled. Without an own
    // entry it stays hidden.
    own->SetActive(true);
}

void LeaderboardUI::FillLeaderboardData(eng::Object& row, const Payload::Row& data)
{
    Parts::SetShown(row, "Rank/RankImage", true);
    Parts::SetText(row, "Rank/RankText", "");
    const std::size_t medal = static_cast<std::size_t>(data.rank - 1);
    // Rank 2 takes rankSprites[1]. The check for rank 1 or more matters because rank 0 would turn
    // into a huge index, and with fewer than three sprites set the remaining ranks fall back to
    // the "#" text.
    if (data.rank >= 1 && data.rank <= 3 && medal < rankSprites.size()) {
        Parts::SetSprite(row, "Rank/RankImage", rankSprites[medal]);
        Parts::SetText(row, "Rank/RankImage/RankText", MiscHelper::ToKiloFormat(data.rank));
    } else {
        // Rows are reused, so a medal left by an earlier entry has to be hidden again.
        Parts::SetShown(row, "Rank/RankImage", false);
        Parts::SetText(row, "Rank/RankText", "#" + MiscHelper::ToKiloFormat(data.rank));
    }
    Parts::SetText(row, "Level/LevelBG/Level", data.level);
    SetPicture(row, data.picture);
    // Cut as the header cuts the player's own name, so a long one stays clear of the level badge.
    Parts::SetText(row, "Player/Name", MiscHelper::TruncateForDisplay(data.name));
    Parts::SetText(row, "XP/XP", MiscHelper::ToKiloFormat(data.score));
    // Live rows carry no prize, as the period is still running. The player's expected prize has
    // its own panel, filled in FillUserData.
    if (isLive) {
        Parts::SetShown(row, "Reward", false);
    } else {
        Parts::SetShown(row, "Reward", true);
        Parts::SetText(row, "Reward/Reward", MiscHelper::ToKiloFormat(data.prize));
        Parts::SetSprite(row, "Reward/Icon", ChipPicture::Of(data.prize));
    }
}

void LeaderboardUI::SetPicture(eng::Object& row, const std::string& picture)
{
    eng::Object* object = Parts::Find(row, PicturePath);
    auto* image = object != nullptr ? object->GetComponent<eng::Image>() : nullptr;
    if (image == nullptr) {
        return;
    }
    // Forgets the download the previous entry was waiting for, even when the new one needs none.
    // Otherwise that picture could still land on this row.
    awaitedPictures.erase(image);
    if (picture.size() < 3 || !TableViewBase::IsFacebookPictureId(picture)) {
        // Three characters or more that are no Facebook id reach no address: the default avatar.
        image->SetSprite(AvatarSprite(picture.size() < 3 ? picture : std::string()));
        return;
    }
    // The default avatar stands in until the profile picture has arrived.
    image->SetSprite(AvatarSprite(""));
    eng::HttpPicture* downloader = eng::HttpPicture::Current();
    const std::string url = MiscHelper::FacebookPictureAddress(eng::Settings::Get("graph.host", "graph.facebook.com"), picture);
    if (downloader == nullptr || url.empty()) {
        return;
    }
    // Noted before the download starts, so the callback finds the entry even if it runs at once.
    // The image pointer serves as the key.
    awaitedPictures[image] = url;
    eng::Ref<LeaderboardUI> self(this);
    eng::Ref<eng::Image> target(image);
    // The callback holds refs and its own copy of the address, since the popup or the row may be
    // gone when it runs. On a failed download the default avatar stays.
    downloader->Download(url, eng::Ref<eng::Component>(this), [self, target, url](const eng::HttpPicture::Result& result) {
        LeaderboardUI* popup = self.Get();
        eng::Image* avatar = target.Get();
        if (popup == nullptr || avatar == nullptr || !result.ok) {
            return;
        }
        const auto awaited = popup->awaitedPictures.find(avatar);
        // The address has to match as well as the image: if the row went from one player to
        // another meanwhile, the first download finds the second address here and is dropped.
        if (awaited != popup->awaitedPictures.end() && awaited->second == url) {
            avatar->SetSprite(result.sprite);
            popup->awaitedPictures.erase(awaited);
        }
    });
}
