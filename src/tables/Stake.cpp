/*
 * Lists the current game's bet levels as rows and joins the chosen one if the user has enough
 * chips. OnCreate wires the buttons and measures the panel's frame; ShowList, run on each show,
 * notes the game type, fills the rows and fits the panel to them. A row's name is its level's
 * index, which OnBetSelected reads back. Rows are reused between shows, so whatever depends on the
 * level is written again each time.
 */
#include "tables/Stake.h"

#include "core/FirebaseManager.h"
#include "core/FtueManager.h"
#include "core/GameAnalytics.h"
#include "core/GameBetData.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/PopupQueueManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "net/WireGrammar.h"

ENG_REGISTER_COMPONENT(Stake);

namespace {

using GameType = GameManager::GameType;

// Does nothing when the path or its text component is missing, so a row layout may leave out a
// column.
void SetText(eng::Object& parent, std::string_view path, const std::string& text)
{
    if (eng::Object* object = parent.Find(path)) {
        if (auto* label = object->GetComponent<eng::Text>()) {
            label->SetText(text);
        }
    }
}

// The analytics event and the first-time-user event ("FTUE") of the shown game: Six Dice or In Between.
void LogStakeEvents(GameType type, std::string_view sixDiceEvent, std::string_view sixDiceFtue,
                    std::string_view inBetweenEvent, std::string_view inBetweenFtue)
{
    GameManager* manager = GameManager::Existing();
    if (manager == nullptr || (type != GameType::SixDice && type != GameType::Inbetween)) {
        return;
    }
    const bool sixDice = type == GameType::SixDice;
    // The names are put together as text by the callers, so they are looked up here; one that
    // matches no event is not logged.
    if (const auto name = FirebaseManager::FindEventName(sixDice ? sixDiceEvent : inBetweenEvent)) {
        GameAnalytics::Log(*name);
    }
    const std::string_view wanted = sixDice ? sixDiceFtue : inBetweenFtue;
    // Finds the value by comparing texts, which relies on the enum running from 0 to
    // EventNameCount - 1 without gaps.
    for (int i = 0; i < FtueManager::EventNameCount; ++i) {
        const auto value = static_cast<FtueManager::EventName>(i);
        if (FtueManager::EventNameText(value) == wanted) {
            GameAnalytics::SendFtue(value);
            break;
        }
    }
}

} // namespace

void Stake::ReadProperties(eng::Properties& properties)
{
    PopupMenuBase::ReadProperties(properties);
    properties.Read("betItem", betItem);
    // Without this reference the handle is left as it is; while it is empty, ShowList shows no
    // rows.
    if (properties.HasReference("stakesContent")) {
        properties.Reference("stakesContent", stakesContent);
    }
}

void Stake::OnCreate()
{
    eng::Ref<Stake> self(this);
    // Covers the buttons that exist now, which report their object's name to OnClick. Rows
    // instantiated later get their own listener in ShowList.
    for (eng::Button* button : GetObject().GetComponentsInChildren<eng::Button>(true)) {
        const std::string name = button->GetObject().Name();
        // Captures a handle instead of this, so a press that arrives after the popup is destroyed
        // does nothing.
        button->onClick.AddListener([self, name] {
            if (Stake* popup = self.Get()) {
                popup->OnClick(name);
            }
        });
    }
    chipLayout = eng::Ref<eng::Object>(GetObject().Find("PopupBG/Content/ChipLayout"));
    // The rows' area stretches with the panel through every object between them; its height is then the
    // panel's plus the sum of their height offsets, and the rest of the panel is its frame.
    eng::Object* panel = GetObject().FindChild("PopupBG");
    float offsets = 0;
    eng::Object* step = stakesContent.Get();
    while (step != nullptr && step != panel) {
        const eng::RectTransform& rect = step->Rect();
        // An object not anchored from bottom to top does not follow the panel's height, so no
        // fixed frame can be worked out. panelFrame is then not set here, and FitPanelToRows does
        // nothing while it is empty.
        if (rect.anchorMin.y != 0.0f || rect.anchorMax.y != 1.0f) {
            return;
        }
        offsets += rect.sizeDelta.y;
        step = step->Parent();
    }
    // Null here means that there was no content, or that the walk ran past the topmost parent
    // without meeting the panel.
    if (step != nullptr) {
        // Offsets of -20 and -100 sum to -120, a frame of 120: the rows' area is that much lower
        // than the panel at any panel height.
        panelFrame = -offsets;
    }
}

void Stake::FitPanelToRows(std::size_t rows)
{
    eng::Object* panel = GetObject().FindChild("PopupBG");
    eng::Object* content = stakesContent.Get();
    // The first row's height stands for that of every row, so the rows are taken to be equally
    // high.
    eng::Object* first = content != nullptr ? content->GetChild(0) : nullptr;
    if (!panelFrame || panel == nullptr || first == nullptr || rows == 0) {
        return;
    }
    const auto* layout = content->GetComponent<eng::VerticalLayoutGroup>();
    const float spacing = layout != nullptr ? layout->Spacing() : 0.0f;
    // Four rows of 80 with spacing 10 need 4 * 80 + 3 * 10 = 350; with a frame of 120 the panel
    // becomes 470 high. Zero rows were turned away above, so the unsigned rows - 1 cannot wrap
    // round.
    const float rowsHeight = static_cast<float>(rows) * first->Rect().sizeDelta.y + static_cast<float>(rows - 1) * spacing;
    panel->Rect().sizeDelta.y = *panelFrame + rowsHeight;
}

void Stake::OnShow()
{
    PopupMenuBase::OnShow();
    ShowList();
}

void Stake::ShowList()
{
    const GameManager* manager = GameManager::Existing();
    gameType = manager == nullptr ? GameType::None : manager->CurrentGameType();
    eng::Object* content = stakesContent.Get();
    if (content == nullptr) {
        return;
    }
    // Hides all rows first, so that none is left over from a longer list: after six levels, a game
    // with four shows rows 0 to 3 and keeps 4 and 5 hidden. A game without bet data shows none.
    for (const auto& row : content->Children()) {
        row->SetActive(false);
    }
    const GameModelFactory& models = GameModelFactory::Instance();
    const auto found = models.gameData.gameBetData.find(gameType);
    if (found == models.gameData.gameBetData.end()) {
        return;
    }
    if (gameType == GameType::Inbetween) {
        SetText(GetObject(), "PopupBG/Content/Layout/MaxBet", "POT MAX");
    } else if (gameType == GameType::SixDice) {
        SetText(GetObject(), "PopupBG/Content/Layout/MaxBet", "MAX BET");
    }
    eng::Ref<Stake> self(this);
    const std::vector<GameBetData>& levels = found->second;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Level i uses the content's child i, so rows from earlier shows are taken again and only
        // missing ones are created.
        eng::Object* row = content->GetChild(static_cast<int>(i));
        if (row != nullptr) {
            row->SetActive(true);
        } else {
            row = eng::Instantiate(betItem, content);
            if (row == nullptr) {
                return;
            }
            // The listener is added only when the row is created. Adding it again on reuse would
            // make one press select the bet several times.
            if (eng::Object* play = row->FindChild("Play")) {
                if (auto* button = play->GetComponent<eng::Button>()) {
                    eng::Ref<eng::Button> handle(button);
                    button->onClick.AddListener([self, handle] {
                        Stake* popup = self.Get();
                        eng::Button* pressed = handle.Get();
                        if (popup != nullptr && pressed != nullptr) {
                            popup->OnBetSelected(*pressed);
                        }
                    });
                }
            }
        }
        // OnBetSelected parses this name back into the level's index, so it must stay a plain
        // number.
        row->SetName(std::to_string(i));
        const GameBetData& level = levels[i];
        // In Between shows the ante as its minimum bet too, while Six Dice takes the minimum from
        // bet1.
        if (gameType == GameType::Inbetween) {
            SetText(*row, "Ante", MiscHelper::ToKiloFormat(level.ante));
            SetText(*row, "MinBet", MiscHelper::ToKiloFormat(level.ante));
            SetText(*row, "MaxBet", MiscHelper::ToKiloFormat(level.maxBet));
        } else if (gameType == GameType::SixDice) {
            SetText(*row, "Ante", MiscHelper::ToKiloFormat(level.ante));
            SetText(*row, "MinBet", MiscHelper::ToKiloFormat(level.bet1));
            SetText(*row, "MaxBet", MiscHelper::ToKiloFormat(level.maxBet));
        }
        const bool reached = models.userDetails.currentLevel >= level.requiredLevel;
        if (eng::Object* play = row->FindChild("Play")) {
            if (auto* button = play->GetComponent<eng::Button>()) {
                button->SetInteractable(reached);
            }
        }
        // The empty text matters on a reused row: it clears a "Reach Level" note left by an
        // earlier show.
        SetText(*row, "Play/Text", reached ? std::string() : "Reach Level " + std::to_string(level.requiredLevel));
    }
    // Comes after the loop because the height is measured on the first row, which may only just
    // have been created.
    FitPanelToRows(levels.size());
}

// Goes from the pressed button to its row, from the row's name to the level, and then either joins
// or offers the low-balance dialog. The button must be a direct child of the row.
void Stake::OnBetSelected(eng::Button& button)
{
    PlayEffect(ToggleSound);
    eng::Object* row = button.GetObject().Parent();
    const auto index = row == nullptr ? std::nullopt : WireGrammar::TryInt(row->Name());
    if (!index) {
        return;
    }
    gameIndex = *index;
    GameModelFactory& models = GameModelFactory::Instance();
    // Looks the levels up again instead of keeping them from ShowList, and checks the index
    // against their present size before using it.
    const auto found = models.gameData.gameBetData.find(gameType);
    if (found == models.gameData.gameBetData.end() || gameIndex < 0 ||
        static_cast<std::size_t>(gameIndex) >= found->second.size()) {
        return;
    }
    const std::int64_t minimum = found->second[static_cast<std::size_t>(gameIndex)].minimumChipsToEnter;
    // A balance equal to the minimum is enough: with a minimum of 5000, 5000 chips join and 4999
    // bring up the dialog.
    if (models.userDetails.Chips() < minimum) {
        if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
            popups->ShowLowBalance(nullptr, false);
        }
    } else {
        // The choice is remembered per game, and only for a level that the user can afford.
        if (gameType == GameType::SixDice) {
            models.userDetails.lastPlayedSixDice = gameIndex;
        } else if (gameType == GameType::Inbetween) {
            models.userDetails.lastPlayedInbetween = gameIndex;
        }
        if (GameManager* manager = GameManager::Existing()) {
            manager->JoinGame(gameIndex);
        }
    }
    // The first four levels are reported, whether the join went ahead or not.
    if (gameIndex <= 3) {
        // Event names count levels from 1, so index 0 gives "SixDice_bet_popup_bet1_play" and
        // index 3 ends in "bet4_play".
        const std::string level = std::to_string(gameIndex + 1);
        LogStakeEvents(gameType, "SixDice_bet_popup_bet" + level + "_play", "Lobby_sixDice_click_bet_" + level,
                       "IB_bet_popup_bet" + level + "_play", "Lobby_IB_click_bet_" + level);
    }
}

void Stake::GoBack()
{
    // Uses the game type noted by ShowList, so the events do not depend on the manager's own
    // value, which is reset next.
    LogStakeEvents(gameType, "SixDice_bet_popup_close", "Lobby_sixDice_bet_edit_popup_close", "IB_bet_popup_close",
                   "Lobby_IB_bet_edit_popup_close");
    if (GameManager* manager = GameManager::Existing()) {
        manager->CurrentGameType(GameType::None);
    }
    PopupMenuBase::GoBack();
}
