#pragma once

#include "engine/services/AnalyticsService.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class GameManager;

// Every analytics event, in enumeration order; the event sent is the value's name.
#define CASINO_FIREBASE_EVENT_NAMES(X) \
    X(Day0_FS_guest_autologin) \
    X(Day0_FS_wc_popup) \
    X(Day0_FS_wc_popup_close) \
    X(Day0_FS_wc_popup_start) \
    X(Day0_FS_lobby_6Dice_click) \
    X(Day0_FS_lobby_IB_click) \
    X(Day0_FS_lobby_Slots_click) \
    X(Day0_FS_lobby_DicePoker_click) \
    X(Guest_Auto_Login) \
    X(Guest_Login) \
    X(Fb_login) \
    X(Lobby_profile_icon) \
    X(L_Profile_popup_edit_name) \
    X(L_Profile_popup_change_pic) \
    X(L_Profile_popup_fb_tap) \
    X(L_Profile_popup_close) \
    X(Lobby_buy_button) \
    X(Shop_spl_offer_buy_tap) \
    X(Shop_P1_buy_tap) \
    X(Shop_P2_buy_tap) \
    X(Shop_P3_buy_tap) \
    X(Shop_P4_buy_tap) \
    X(Shop_P5_buy_tap) \
    X(Shop_P6_buy_tap) \
    X(Shop_P7_buy_tap) \
    X(Shop_close_button) \
    X(Lobby_bonus_icon) \
    X(Lobby_Bonus_popup_collect) \
    X(Lobby_bonus_popup_close) \
    X(Lobby_settings_icon) \
    X(L_Settings_music_on) \
    X(L_Settings_music_off) \
    X(L_Settings_sound_on) \
    X(L_Settings_sound_off) \
    X(L_Settings_Vibration_on) \
    X(L_Settings_Vibration_off) \
    X(L_Settings_rate_us) \
    X(Rate_us_popup_rate_us) \
    X(Rate_us_popup_1star_tap) \
    X(Rate_us_popup_2star_tap) \
    X(Rate_us_popup_3star_tap) \
    X(Rate_us_popup_4star_tap) \
    X(Rate_us_popup_5star_tap) \
    X(Rate_us_popup_close) \
    X(L_Settings_Report) \
    X(RI_popup_Issue_1) \
    X(RI_popup_Issue_2) \
    X(RI_popup_Issue_3) \
    X(RI_popup_Issue_4) \
    X(RI_popup_Issue_5) \
    X(RI_popup_comments) \
    X(RI_popup_submit) \
    X(RI_popup_close) \
    X(RI_submit_success_popup) \
    X(Lobby_LB_icon) \
    X(LB_popup_live_to_completed) \
    X(LB_popup_completed_to_live) \
    X(Live_LB_popup_amateur_tap) \
    X(Live_LB_popup_global_tap) \
    X(Live_LB_popup_Friends_tap) \
    X(Live_LB_Popup_rewards_button) \
    X(Live_LB_popup_rewards_close) \
    X(Completed_LB_popup_amateur_tap) \
    X(Completed_LB_popup_global_tap) \
    X(Completed_LB_popup_Friends_tap) \
    X(Completed_ALB_popup_share_click) \
    X(Completed_GLB_popup_share_click) \
    X(LB_popup_close) \
    X(Lobby_leagues_icon) \
    X(Lobby_leagues_popup_page2_swipe) \
    X(Lobby_leagues_popup_close) \
    X(Lobby_FB_icon_tap) \
    X(Lobby_FB_popup_FB_click) \
    X(Lobby_FB_popup_close) \
    X(Lobby_add_friend_icon) \
    X(L_Add_friend_popup_WA) \
    X(L_Add_friend_popup_FB) \
    X(L_Add_friend_popup_More) \
    X(L_Add_friend_popup_enter_code) \
    X(L_Add_friend_popup_redeem) \
    X(L_Add_friend_popup_code_copy) \
    X(L_Add_friend_popup_close) \
    X(Lobby_free_chips_icon) \
    X(L_FC_popup_WV_button) \
    X(L_FC_popup_RF_button) \
    X(L_FC_popup_close) \
    X(L_FC_popup_collect) \
    X(WV_success_popup) \
    X(WV_success_popup_WV_button) \
    X(Lobby_slots_icon) \
    X(Slots_i_button) \
    X(Slots_minbet_tap) \
    X(Slots_maxbet_tap) \
    X(Slots_bet_add) \
    X(Slots_bet_minus) \
    X(Slots_screen_shop_tap) \
    X(Slots_spin_button) \
    X(Slots_autospin_hold) \
    X(Slots_autospin_stop) \
    X(Slots_settings_icon) \
    X(Slots_back_button) \
    X(Slots_leavegame_popup_leave) \
    X(Slots_leavegame_popup_cancel) \
    X(Level_up_popup) \
    X(Level_up_popup_WA_tap) \
    X(Level_up_popup_FB_tap) \
    X(Level_up_popup_more_tap) \
    X(League_up_popup) \
    X(League_up_popup_WA_tap) \
    X(League_up_popup_FB_tap) \
    X(League_up_popup_more_tap) \
    X(Disconnection_popup) \
    X(Disc_popup_retry) \
    X(Disc_popup_playoffline) \
    X(Lobby_online_to_offline) \
    X(Lobby_offline_to_online) \
    X(Session_expired_popup) \
    X(Session_expired_popup_ok) \
    X(Lobby_IB_icon) \
    X(Lobby_IB_bet_edit) \
    X(IB_bet_popup_bet1_play) \
    X(IB_bet_popup_bet2_play) \
    X(IB_bet_popup_bet3_play) \
    X(IB_bet_popup_bet4_play) \
    X(IB_bet_popup_close) \
    X(IB_shop_button) \
    X(IB_i_button) \
    X(IB_chat_icon) \
    X(IB_fold_button) \
    X(IB_draw_button) \
    X(IB_Raise_button) \
    X(IB_betmax_button) \
    X(IB_gifts_tap) \
    X(IB_bonus_icon) \
    X(IB_settings_icon) \
    X(IB_settings_sound_on) \
    X(IB_settings_sound_off) \
    X(IB_settings_music_on) \
    X(IB_settings_music_off) \
    X(IB_Settings_vibration_on) \
    X(IB_settings_vibration_off) \
    X(IB_back_button) \
    X(IB_leavetable_popup) \
    X(IB_leavetable_popup_yes) \
    X(IB_leavetable_popup_no) \
    X(Lobby_6Dice_icon) \
    X(Lobby_6Dice_betedit) \
    X(SixDice_bet_popup_bet1_play) \
    X(SixDice_bet_popup_bet2_play) \
    X(SixDice_bet_popup_bet3_play) \
    X(SixDice_bet_popup_bet4_play) \
    X(SixDice_bet_popup_close) \
    X(SixDice_clear_bet_button) \
    X(SixDice_game_bet1_tap) \
    X(SixDice_game_bet2_tap) \
    X(SixDice_game_bet3_tap) \
    X(SixDice_shop_icon) \
    X(SixDice_settings_icon) \
    X(SixDice_settings_sound_on) \
    X(SixDice_settings_sound_off) \
    X(SixDice_settings_music_on) \
    X(SixDice_settings_music_off) \
    X(SixDice_Settings_vibration_on) \
    X(SixDice_settings_vibration_off) \
    X(SixDice_gifts_tap) \
    X(SixDice_bonus_icon) \
    X(SixDice_chat_icon) \
    X(SixDice_hot_numbers_icon) \
    X(SixDice_bet1_place1) \
    X(SixDice_bet1_place2) \
    X(SixDice_bet1_place3) \
    X(SixDice_bet1_place4) \
    X(SixDice_bet1_place5) \
    X(SixDice_bet1_place6) \
    X(SixDice_bet2_place1) \
    X(SixDice_bet2_place2) \
    X(SixDice_bet2_place3) \
    X(SixDice_bet2_place4) \
    X(SixDice_bet2_place5) \
    X(SixDice_bet2_place6) \
    X(SixDice_bet3_place1) \
    X(SixDice_bet3_place2) \
    X(SixDice_bet3_place3) \
    X(SixDice_bet3_place4) \
    X(SixDice_bet3_place5) \
    X(SixDice_bet3_place6) \
    X(SixDice_back_button) \
    X(SixDice_leavetable_popup) \
    X(SixDice_leavetable_popup_yes) \
    X(SixDice_leavetable_popup_no)

// The game's analytics channel: named events to the analytics and push service once its dependency check
// has reported the service available (dropped, not queued, until then), the user id, and the push token
// and messages. The game manager makes one; screens reach it through the game manager.
//
// Threading contract: the service's callbacks may run on another thread. They only publish `app` (before
// the ready flag, release order), the ready flag and the token (replaced as a whole under a lock) and
// write log lines; the main thread reads them with acquire order. The callbacks hold the published state
// weakly, so a callback arriving after this manager is gone does nothing.
class FirebaseManager {
public:
    enum class EventName : std::int32_t {
#define CASINO_FIREBASE_EVENT_VALUE(name) name,
        CASINO_FIREBASE_EVENT_NAMES(CASINO_FIREBASE_EVENT_VALUE)
#undef CASINO_FIREBASE_EVENT_VALUE
    };
    static constexpr int EventNameCount = 190;

    // The event's name as the service receives it; "" for a value outside the enumeration.
    static std::string_view EventNameText(EventName eventName);
    // The value of an exact event name; nullopt for any other text.
    static std::optional<EventName> FindEventName(std::string_view text);

    // Points the hooks that reach the analytics channel at the game manager's managers, looked up at each
    // call: making both analytics managers (this one and the FtueManager) when the game manager is created,
    // the push token and the named events of the connection layer, and the user id that the lobby
    // interpreter sets after sign-in. Without a game manager or before its managers exist they do nothing.
    static void Wire(GameManager& gameManager);

    // Starts the dependency check of the installed service bundle's analytics (eng::Services); without one
    // the manager stays not ready.
    FirebaseManager();
    explicit FirebaseManager(eng::AnalyticsService& service);
    FirebaseManager(const FirebaseManager&) = delete;
    FirebaseManager& operator=(const FirebaseManager&) = delete;

    void LogEvent(EventName eventName);
    void LogEvent(EventName eventName, std::string_view paramName, int paramValue);
    // The service's user id becomes the user's user code.
    void SetUserId();
    // Never written to the log.
    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const eng::AnalyticsService::PushMessage& message);

    bool isReady() const;
    // The service, once it reported ready; null before.
    eng::AnalyticsService* app() const;
    std::string Token() const;

private:
    struct Published {
        std::atomic<eng::AnalyticsService*> app{nullptr};
        std::atomic<bool> isReady{false};
        mutable std::mutex tokenLock;
        std::string token;
    };

    void StartDependencyCheck(eng::AnalyticsService& service);
    static void OnDependencyResult(const std::weak_ptr<Published>& weak, eng::AnalyticsService& service,
                                   eng::AnalyticsService::DependencyStatus status);
    static void StoreToken(Published& state, const std::string& token);
    static void LogMessage(const eng::AnalyticsService::PushMessage& message);

    std::shared_ptr<Published> published = std::make_shared<Published>();
};
