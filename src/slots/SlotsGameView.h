#pragma once

#include "core/CustomEventManager.h"
#include "core/UIScreen.h"
#include "slots/SlotsMachineView.h"

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class InfiniteVerticalScroll;
class SlotsGameController;

namespace eng {
class Object;
class Text;
}

// The slot screen: five reels, the balance, stake and win texts, the stake and spin buttons with the
// hold-to-auto-spin gesture, the paylines drawn with highlighted cards, the hand and win effects, the
// free-spin banner, and the leave, settings, shop and paytable entries. It adds the spin controller to its
// own object and answers the controller's calls (SlotsMachineView).
class SlotsGameView : public UIScreen, public SlotsMachineView {
public:
    static constexpr float ReelBaseDuration = 5.0f;
    static constexpr float ReelStagger = 0.15f;
    static constexpr float HoldSeconds = 0.2f;
    static constexpr float HoldEffectSeconds = 0.6f;
    static constexpr float LineDrawSeconds = 0.5f;
    static constexpr float HandEffectDelay = 0.7f;
    static constexpr float HandEffectSeconds = 3.08f;
    static constexpr float WinCountSeconds = 1.0f;
    static constexpr float WinHoldSeconds = 3.2f;
    static constexpr float ChipsCountSeconds = 0.6f;
    static constexpr float FreeSpinBannerSeconds = 3.5f;
    static constexpr float NextSpinSeconds = 2.0f;
    static constexpr float AnticipationArmedSeconds = 3.15f;
    static constexpr int TapHintShows = 3;

    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

    void GoBack() override;
    void OnClick(const std::string& name) override;

    // SlotsMachineView
    void StartSpin() override;
    void UpdateWinAmount() override;
    void UpdateChips() override;
    void UpdateChips(std::int64_t from, std::int64_t to, std::function<void()> counted) override;
    void UpdateBetAmount() override;
    void ShowNotEnoughChipsPopup(bool hasMinimum) override;
    void ResetButtons() override;
    void SetReelCardsAndSpinTime(int reel, const std::array<std::string, SlotsGameData::Rows>& cards,
                                 float spinTime) override;
    void ShowResult(const SlotsGameData::SlotLineResult* line) override;
    void HideResult() override;
    void SetLineMarkerColour(LineMarkerColour colour) override;
    void ShowWinEffect(SlotsGameData::WinEffect effect) override;
    void OnPostResult() override;
    void DoSpinOrAutoSpin() override;
    void EnableCancelSpin() override;
    void SetButtonsOnPurchaseSuccess() override;

    void SetAutoSpin(bool on);
    void EnableSpinButtons(bool on);
    void EnableOrDisableBetButtons(bool on);
    void OnPointerDownSpin();
    void OnPointerUpSpin();
    void SetLevelDetails(const CustomEventManager::Args& args);

    SlotsGameController* Controller() const;
    InfiniteVerticalScroll* Reel(int index) const;
    // The cards at rest after the last stop, [row][reel].
    eng::Object* SlotPosition(int row, int reel) const;

    // A free spin won by the last result waits to be played.
    static bool FreeSpinPending();
    // At the end of a spin, another one is due: `view`'s auto-spin run has paid spins left, or a free spin
    // waits.
    static bool NextSpinDue(const SlotsMachineView& view);

private:
    struct Counter {
        bool running = false;
        std::int64_t from = 0;
        std::int64_t to = 0;
        float elapsed = 0;
        float duration = 0;
        eng::Ref<eng::Text> text;
        std::function<void()> done;
    };
    struct LineDrawing {
        bool running = false;
        std::vector<eng::Vec2> points;
        float elapsed = 0;
        int reached = 0;
        bool highlights = false;
        SlotsGameData::Suit hand = SlotsGameData::Suit::OnePair;
    };

    eng::Object* Child(std::string_view path) const;
    void SetActive(std::string_view path, bool active) const;
    void BuildReels();
    void OnSlotsStopped();
    void ShowReelEffect();
    void OnLineReachedEachPoint(int point);
    void OnLineDrawn();
    void ShowCurrentLineResult();
    void DelayedAutoSpinCallback();
    void ToggleFireworks();
    void StepCounter(Counter& counter, float dt);
    void StepLine(float dt);
    eng::Vec2 CardPoint(const SlotsGameData::SlotIndex& index) const;
    eng::Object* WinEffects(std::string_view name) const;
    eng::Object* HandEffects(std::string_view name) const;

    std::array<eng::Ref<InfiniteVerticalScroll>, SlotsGameData::Reels> reels;
    std::array<std::array<eng::Ref<eng::Object>, SlotsGameData::Reels>, SlotsGameData::Rows> slotPositions;
    std::array<eng::Ref<eng::Object>, 5> cardsToHighlight;
    // The shared start deck while the reels build; empty afterwards.
    std::vector<std::string> sharedStartDeck;
    eng::Ref<eng::Object> effectsCamera;
    eng::Ref<eng::Object> winEffectsCamera;
    eng::Ref<eng::Object> bgEffectsCamera;
    std::string currentEffectName;
    float columnEffectDuration = 0;
    bool cancelSpin = false;
    LineMarkerColour markerColour = LineMarkerColour::White;
    Counter rollingCounter;
    Counter winCounter;
    LineDrawing line;
    int particleCallbackTimer = -1;
    // The hold-to-auto-spin gesture's delayed steps, apart from the presentation's, so a release cancels
    // the hold and nothing else.
    int holdTimer = -1;
    int spinTimer = -1;
    int sparkTimer = -1;
    int fireworksTimer = -1;
    int soundTimer = -1;
};
