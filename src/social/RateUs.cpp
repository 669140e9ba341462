/*
 * Runs a rating popup whose action buttons change with the chosen star. A click on a star,
 * recognised by a name that is a number from 1 to 5, stores the rating, repaints the row and
 * decides which of the two action buttons is visible. The rate action sends the rating to the
 * lobby and opens the store page. The report action only sets a flag before going back, and OnHide
 * acts on it. Objects that OnCreate did not find are skipped.
 */
#include "social/RateUs.h"

#include "core/GameAnalytics.h"
#include "core/GameManager.h"
#include "core/PopupQueueManager.h"
#include "net/LobbyServerRequest.h"
#include "net/SocketManager.h"
#include "net/WireGrammar.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

ENG_REGISTER_COMPONENT(RateUs);

namespace {

using Event = FirebaseManager::EventName;
constexpr int StarCount = 5;

void SetUsable(eng::Object* object, bool usable)
{
    if (eng::Button* button = object == nullptr ? nullptr : object->GetComponent<eng::Button>()) {
        button->SetInteractable(usable);
    }
}

} // namespace

void RateUs::OnCreate()
{
    PopupMenuBase::OnCreate();
    eng::Object& self = GetObject();
    stars = eng::Ref<eng::Object>(self.Find("PopupBG/Content/Stars"));
    rateUs = eng::Ref<eng::Object>(self.Find("PopupBG/Content/RateUs"));
    report = eng::Ref<eng::Object>(self.Find("PopupBG/Content/Report"));
}

void RateUs::OnShow()
{
    PopupMenuBase::OnShow();
    // With rating 0 the row is painted empty, and the rate button is visible but cannot be pressed
    // until a star is chosen.
    rating = 0;
    if (eng::Object* button = rateUs.Get()) {
        button->SetActive(true);
    }
    SetUsable(rateUs.Get(), false);
    if (eng::Object* button = report.Get()) {
        button->SetActive(false);
    }
    ShowRating();
}

void RateUs::OnHide()
{
    PopupMenuBase::OnHide();
    // Opened only once this popup has left the screen manager's stack, so its closing step cannot close
    // the issue report instead.
    if (openReportWhenClosed) {
        // Cleared before the report opens, so that a later close by another button does not open
        // it again.
        openReportWhenClosed = false;
        if (ScreenManager* screens = ScreenManager::Instance()) {
            screens->ShowUIScreen(ScreenManager::UIScreens::ReportIssue);
        }
    }
}

void RateUs::ShowRating()
{
    eng::Object* row = stars.Get();
    // The first child of a star is its filled picture: rating 3 turns it on for indexes 0 to 2 and
    // off for 3 and 4.
    for (int i = 0; row != nullptr && i < StarCount && i < row->ChildCount(); ++i) {
        eng::Object* star = row->GetChild(i);
        if (eng::Object* filled = star->ChildCount() > 0 ? star->GetChild(0) : nullptr) {
            filled->SetActive(i < rating);
        }
    }
}

void RateUs::OnClick(const std::string& name)
{
    PopupMenuBase::OnClick(name);
    if (const std::optional<std::int32_t> star = WireGrammar::TryInt(name); star && *star >= 1 && *star <= StarCount) {
        rating = *star;
        ShowRating();
        SetUsable(rateUs.Get(), true);
        if (eng::Object* button = report.Get()) {
            button->SetActive(rating <= 2);
        }
        if (eng::Object* button = rateUs.Get()) {
            button->SetActive(rating >= 3);
        }
        // Relies on the star events standing in rating order in the enum: rating 4 gives the
        // 1-star event plus 3.
        GameAnalytics::Log(static_cast<Event>(static_cast<int>(Event::Rate_us_popup_1star_tap) + rating - 1));
    } else if (name == "RateUs") {
        if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
            popups->SetToast(1.5f, "Thanks for your Rating. Happy Playing!");
        }
        if (auto& lobby = SocketManager::Instance().lobbySocket) {
            lobby->RateUs(std::to_string(rating));
        }
        if (GameManager* manager = GameManager::Existing()) {
            manager->OpenAppStore();
        }
        GoBack();
        GameAnalytics::Log(Event::Rate_us_popup_rate_us);
    } else if (name == "Report") {
        openReportWhenClosed = true;
        GoBack();
    } else if (name == "Close" || name == "Back") {
        GameAnalytics::Log(Event::Rate_us_popup_close);
    }
}
