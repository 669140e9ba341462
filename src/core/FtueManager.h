#pragma once

#include <cstdint>
#include <string_view>

class GameManager;

#define CASINO_FTUE_EVENT_NAMES(X) \
    X(PERMISSON_ALERT_1_ALLOW) \
    X(PERMISSON_ALERT_2_ALLOW) \
    X(PERMISSON_ALERT_1_DENY) \
    X(PERMISSON_ALERT_2_DENY) \
    X(Bronze_league_popup) \
    X(Bronze_League_popup_claim) \
    X(Bronze_league_popup_close) \
    X(Lobby_profile_click) \
    X(Lobby_league_btn_click) \
    X(Lobby_league_info_swipe) \
    X(Lobby_Zelt_ad_click) \
    X(Lobby_footer_LB_btn_click) \
    X(Lobby_footer_league_btn_click) \
    X(Lobby_footer_FB_btn_click) \
    X(Lobby_footer_Addfriend_btn_click) \
    X(Lobby_footer_freechips_btn_click) \
    X(Lobby_online_to_offline) \
    X(Lobby_offline_to_online) \
    X(Lobby_settings_bnt_click) \
    X(Lobby_Bonus_popup_collect) \
    X(Lobby_Buy_btn) \
    X(Lobby_levelup_popup_WA_click) \
    X(Lobby_Levelup_popup_FB_click) \
    X(Lobby_Leveup_popup_more_click) \
    X(Lobby_levelup_close) \
    X(Lobby_poker_slots_btn_click) \
    X(Lobby_sixDice_btn_click) \
    X(Lobby_sixDice_bet_edit_btn_click) \
    X(Lobby_sixDice_bet_edit_popup_close) \
    X(Lobby_sixDice_click_bet_1) \
    X(Lobby_sixDice_click_bet_2) \
    X(Lobby_sixDice_click_bet_3) \
    X(Lobby_sixDice_click_bet_4) \
    X(Lobby_IB_btn_click) \
    X(Lobby_IB_bet_edit_btn_click) \
    X(Lobby_IB_bet_edit_popup_close) \
    X(Lobby_IB_click_bet_1) \
    X(Lobby_IB_click_bet_2) \
    X(Lobby_IB_click_bet_3) \
    X(Lobby_IB_click_bet_4) \
    X(Slots_back_btn_click) \
    X(Slots_Leave_btn_click) \
    X(Slots_cancel_btn_click) \
    X(Slots_info_btn_click) \
    X(Slots_info_popup_close_btn_click) \
    X(Slots_min_bet_btn_click) \
    X(Slots_bet_increase_btn_click) \
    X(Slots_bet_decreae_btn_click) \
    X(Slots_max_bet_btn_click) \
    X(Slots_spin_btn_click) \
    X(Slots_Settings_btn_click) \
    X(Slots_shop_btn_click) \
    X(Sixdice_back_btn_click) \
    X(Sixdice_leave_btn_click) \
    X(Sixdice_cancel_btn_click) \
    X(Sixdice_info_btn_click) \
    X(Sixdice_chat_btn_click) \
    X(Sixdice_clearbet_btn_click) \
    X(Sixdice_profile_btn_click) \
    X(Sixdice_gift_btn_click) \
    X(Sixdice_click_bet_1) \
    X(Sixdice_click_bet_2) \
    X(Sixdice_click_bet_3) \
    X(Sixdice_hotnum_btn_click) \
    X(Sixdice_settings_btn_click) \
    X(Sixdice_bonus_collect_btn_click) \
    X(Sixdice_opponent_btn_click) \
    X(Sixdice_opponent_gift_btn_click) \
    X(Sixdice_dealer_click) \
    X(Sixdice_num_1) \
    X(Sixdice_num_2) \
    X(Sixdice_num_3) \
    X(Sixdice_num_4) \
    X(Sixdice_num_5) \
    X(Sixdice_num_6) \
    X(Sixdice_shop_btn_click) \
    X(IB_back_btn_click) \
    X(IB_leave_btn_click) \
    X(IB_cancel_btn_click) \
    X(IB_info_btn_click) \
    X(IB_chat_btn_click) \
    X(IB_profile_btn_click) \
    X(IB_gift_btn_click) \
    X(IB_settings_btn_click) \
    X(IB_bonus_collect_btn_click) \
    X(IB_opponent_btn_click) \
    X(IB_opponent_gift_btn_click) \
    X(IB_fold_btn_click) \
    X(IB_draw_btn_click) \
    X(IB_raise_btn_click) \
    X(IB_maxbet_btn_click) \
    X(IB_dealer_click) \
    X(IB_shop_btn_click)

// The first-time-user and returning-user channel: player actions reported to the lobby server as
// "FTUE#" or "RTUE#" request lines, under the game manager's first-launch flag and the lobby's switches.
// It keeps no state of its own; the game manager that makes it outlives it.
class FtueManager {
public:
    enum class EventName : std::int32_t {
#define CASINO_FTUE_EVENT_VALUE(name) name,
        CASINO_FTUE_EVENT_NAMES(CASINO_FTUE_EVENT_VALUE)
#undef CASINO_FTUE_EVENT_VALUE
    };
    static constexpr int EventNameCount = 93;

    // The event's name as the lobby receives it; "" for a value outside the enumeration.
    static std::string_view EventNameText(EventName eventName);

    explicit FtueManager(const GameManager& gameManager);

    // Points the game manager's first-time-user hooks (the dialogs' second button in Slots sends
    // Slots_cancel_btn_click as "FTUE") at its FtueManager, looked up at each call.
    static void Wire(GameManager& gameManager);

    // `type` is "FTUE" or "FTUE_TECH". Not the first launch: sent as "RTUE" when ux_rtue is exactly "true".
    // First launch: "FTUE" under Ux_fute, "FTUE_TECH" under Ux_fute_tech (each exactly "true"). Goes out on
    // the lobby connection, which drops it while it is not open.
    void sendUserActionsToServer(std::string_view type, EventName eventName) const;

private:
    const GameManager& gameManager;
};
