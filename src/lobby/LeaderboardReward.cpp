/*
 * Fills a scrolling table with the prizes of one leaderboard division. SetRewardType copies the
 * division's table from the game data into rewardDetails, one string per entry, and ShowRewards
 * turns those strings into rows whenever the component is shown. SetRewardType does not redraw, so
 * on a visible table a call to ShowRewards has to follow it. The row at child index n belongs to
 * entry n, which is what allows rows to be reused.
 */
#include "lobby/LeaderboardReward.h"

#include "core/GameModelFactory.h"
#include "lobby/LeaderboardParts.h"
#include "net/WireGrammar.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"

ENG_REGISTER_COMPONENT(LeaderboardReward);

namespace {

// A missing key or a text that is no hex colour leaves the field at its default.
void ReadColor(eng::Properties& properties, std::string_view key, eng::Color& field)
{
    std::string text;
    if (properties.Read(key, text)) {
        if (const std::optional<eng::Color> color = eng::Color::FromHex(text)) {
            field = *color;
        }
    }
}

} // namespace

void LeaderboardReward::ReadProperties(eng::Properties& properties)
{
    properties.Reference("scrollRect", scrollRect);
    properties.Read("rewardItem", rewardItem);
    ReadColor(properties, "color1", color1);
    ReadColor(properties, "color2", color2);
}

// Without a scroll view, content is not set here.
void LeaderboardReward::OnCreate()
{
    if (eng::ScrollRect* scroll = scrollRect.Get()) {
        content = eng::Ref<eng::Object>(scroll->Content());
    }
}

void LeaderboardReward::SetRewardType(LeaderboardUI::LeaderboardType type)
{
    const GameData& data = GameModelFactory::Instance().gameData;
    const std::string* table = nullptr;
    if (type == LeaderboardUI::LeaderboardType::Global) {
        table = &data.leaderboardReward;
    } else if (type == LeaderboardUI::LeaderboardType::Amateur) {
        table = &data.amateurLeaderboardReward;
    }
    // Friends arrives here with no table and returns before the clear, which is how the previous
    // entries survive.
    if (table == nullptr) {
        return;
    }
    rewardDetails.clear();
    // An empty table leaves rewardDetails empty, so the next ShowRewards hides all existing rows.
    if (table->empty()) {
        return;
    }
    for (std::string_view entry : WireGrammar::Split(*table, ',')) {
        rewardDetails.emplace_back(entry);
    }
}

void LeaderboardReward::OnShow()
{
    ShowRewards();
}

void LeaderboardReward::ShowRewards()
{
    if (eng::ScrollRect* scroll = scrollRect.Get()) {
        // In normalized scroll positions 1 is the top, so the table opens at its first entry.
        scroll->SetVerticalNormalizedPosition(1);
    }
    eng::Object* rows = content.Get();
    if (rows == nullptr) {
        return;
    }
    // i counts from 1 while entries and children count from 0, hence the i - 1 throughout.
    for (std::size_t i = 1; i <= rewardDetails.size(); ++i) {
        const std::vector<std::string_view> entry = WireGrammar::Split(rewardDetails[i - 1], ':');
        eng::Object* row = rows->GetChild(static_cast<int>(i - 1));
        if (row == nullptr) {
            row = eng::Instantiate(rewardItem, rows);
            if (row == nullptr) {
                return;
            }
            row->SetName(std::to_string(i - 1));
            if (auto* background = row->GetComponent<eng::Image>()) {
                // Entry 1 takes color1, entry 2 color2 and so on. Setting it at creation is enough
                // because a reused row keeps its index.
                background->SetColor(i % 2 == 1 ? color1 : color2);
            }
        }
        // A reused row may have been hidden by the loop below when a shorter table was shown.
        row->SetActive(true);
        LeaderboardParts::SetText(*row, "Rank", "#" + std::string(entry[0]));
        // An entry "1:5000" shows "#1" and "5000"; one without a second field shows empty chips,
        // which also clears the text of a reused row.
        LeaderboardParts::SetText(*row, "Chips", std::string(WireGrammar::TryField(entry, 1).value_or("")));
    }
    // Rows of a longer table shown before would read as prizes of this one.
    for (int i = static_cast<int>(rewardDetails.size()); i < rows->ChildCount(); ++i) {
        rows->GetChild(i)->SetActive(false);
    }
}
