/*
 * Builds the issue rows from the game data, collects the ticked ones and sends them with a comment
 * to the lobby server. OnCreate names each row by its number, and OnToggle finds the row by that
 * name and adds or removes it in issueType, a list such as "1,3,". The comment arrives separately,
 * when editing of the field ends, and waits in message. Submit reads those two strings, not the
 * widgets, then resets both and closes the popup.
 */
#include "social/Setting.h"

#include "core/CustomEventManager.h"
#include "core/GameAnalytics.h"
#include "core/GameData.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "net/LobbyServerRequest.h"
#include "net/SocketManager.h"
#include "social/PlayerText.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

ENG_REGISTER_COMPONENT(Setting);

namespace {

using Event = FirebaseManager::EventName;
// Issue events are reached by adding a row index to this value, so they must stay consecutive in
// the enum.
constexpr int FirstIssueEvent = static_cast<int>(Event::RI_popup_Issue_1);
constexpr std::size_t IssueEvents = 5;

void SetAlpha(eng::Object* object, float alpha)
{
    if (eng::Image* image = object == nullptr ? nullptr : object->GetComponent<eng::Image>()) {
        eng::Color color = image->GetColor();
        color.a = alpha;
        image->SetColor(color);
    }
}

} // namespace

void Setting::OnCreate()
{
    eng::Object& self = GetObject();
    issueType.clear();
    // The same text that Submit puts in for an empty comment, so an untouched field is reported
    // like an emptied one.
    message = "NA";
    issuesGridLayout = eng::Ref<eng::Object>(self.Find("PopupBG/Content/Panels/Report/IssueContainer"));
    if (eng::Object* field = self.Find("PopupBG/Content/Panels/Report/DescriptionField")) {
        descriptionField = eng::Ref<eng::InputField>(field->GetComponent<eng::InputField>());
    }
    if (eng::Object* text = self.Find("PopupBG/Content/Panels/Report/Text")) {
        alertMessage = eng::Ref<eng::Text>(text->GetComponent<eng::Text>());
    }
    eng::Object* container = issuesGridLayout.Get();
    eng::ToggleGroup* group = container == nullptr ? nullptr : container->GetComponent<eng::ToggleGroup>();
    const std::vector<std::string>& issues = GameModelFactory::Instance().gameData.rateUsIssues;
    // The smallest of the issue count, MaxIssues and the child count decides: 12 issues with 10
    // children fill 9 rows. The list is read only at creation, so a later change to it does not
    // alter the rows.
    for (std::size_t i = 0; container != nullptr && i < issues.size() && i < MaxIssues &&
                            static_cast<int>(i) < container->ChildCount();
         ++i) {
        eng::Object* child = container->GetChild(static_cast<int>(i));
        child->SetActive(true);
        if (eng::Object* label = child->Find("Label")) {
            if (eng::Text* text = label->GetComponent<eng::Text>()) {
                text->SetText(issues[i]);
            }
        }
        // The name is both what OnToggle matches and what goes into the report. With at most nine
        // rows it is a single digit, which OnToggleIssues depends on.
        child->SetName(std::to_string(i + 1));
        eng::Toggle* toggle = child->GetComponent<eng::Toggle>();
        if (toggle == nullptr) {
            continue;
        }
        issueToggles.emplace_back(toggle);
        if (group != nullptr) {
            toggle->SetGroup(group);
        }
    }
    // Children without an issue stay hidden.
    for (int i = static_cast<int>(issueToggles.size()); container != nullptr && i < container->ChildCount(); ++i) {
        container->GetChild(i)->SetActive(false);
    }
    if (eng::InputField* field = descriptionField.Get()) {
        // The listener keeps a Ref and tests it before use instead of capturing a bare this, so an
        // edit that ends after the popup is gone does nothing.
        eng::Ref<Setting> me(this);
        field->onEndEdit.AddListener([me](const std::string& typed) {
            if (Setting* popup = me.Get()) {
                popup->OnCustomMessageEndEdit(typed);
            }
        });
    }
    PopupMenuBase::OnCreate();
}

void Setting::OnShow()
{
    PopupMenuBase::OnShow();
    Alert("Select the issue(s) you are experiencing");
    for (auto& toggle : issueToggles) {
        if (eng::Toggle* issue = toggle.Get()) {
            issue->SetIsOn(false);
            // Called directly so that the row looks switched off without relying on OnToggle being
            // raised.
            Highlight(*issue);
        }
    }
}

void Setting::Alert(const std::string& text)
{
    if (eng::Text* alert = alertMessage.Get()) {
        alert->SetText(text);
    }
}

void Setting::OnToggle(bool value, const std::string& toggleName)
{
    PopupMenuBase::OnToggle(value, toggleName);
    for (std::size_t i = 0; i < issueToggles.size(); ++i) {
        eng::Toggle* toggle = issueToggles[i].Get();
        if (toggle == nullptr || toggle->GetObject().Name() != toggleName) {
            continue;
        }
        OnToggleIssues(value, *toggle);
        // Only the first five rows have an event of their own: row "5" (index 4) logs the last
        // one, rows "6" to "9" log nothing here.
        if (i < IssueEvents) {
            GameAnalytics::Log(static_cast<Event>(FirstIssueEvent + static_cast<int>(i)));
        }
        return;
    }
}

void Setting::OnToggleIssues(bool isOn, eng::Toggle& toggle)
{
    const std::string& name = toggle.GetObject().Name();
    if (isOn) {
        issueType += name + ",";
    } else if (const std::size_t at = issueType.find(name); at != std::string::npos) {
        // Removes the digit and its comma: switching row 1 off in "1,3," leaves "3,". A two-digit
        // name would break both the search and the fixed length of 2.
        issueType.erase(at, std::min<std::size_t>(2, issueType.size() - at));
    }
    Highlight(toggle);
}

// Takes the state from the toggle itself, so OnShow and OnToggleIssues can share it and must call
// it after the state has changed.
void Setting::Highlight(eng::Toggle& toggle)
{
    eng::Object& object = toggle.GetObject();
    const float alpha = toggle.IsOn() ? 0.5f : 1.0f;
    SetAlpha(object.Find("Background"), alpha);
    SetAlpha(object.Find("Background/Checkmark"), alpha);
    if (eng::Object* label = object.Find("Label")) {
        if (eng::Text* text = label->GetComponent<eng::Text>()) {
            text->SetColor(toggle.IsOn() ? eng::Color{1.0f, 0.92f, 0.016f, 1.0f} : eng::Color{1, 1, 1, 1});
        }
    }
}

void Setting::OnCustomMessageEndEdit(const std::string& typed)
{
    message = typed;
    GameAnalytics::Log(Event::RI_popup_comments);
}

void Setting::OnClick(const std::string& name)
{
    PopupMenuBase::OnClick(name);
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::OnClickButtonInSettings, {name});
    if (name == "Submit") {
        GameAnalytics::Log(Event::RI_popup_submit);
        // Nothing has been cleared or sent yet, so the popup stays open with the typed comment
        // intact.
        if (issueType.empty()) {
            Alert("Please select atleast one option to report!");
            return;
        }
        // The field can be emptied before the report is built because the comment is taken from
        // message.
        if (eng::InputField* field = descriptionField.Get()) {
            field->SetTextWithoutNotify("");
        }
        std::string issues = issueType;
        // Drops the comma that OnToggleIssues puts after each number: "1,3," is sent as "1,3".
        if (!issues.empty() && issues.back() == ',') {
            issues.pop_back();
        }
        // The comment travels inside a ':'-separated line: no separators, no line breaks.
        std::string comment = PlayerText::CleanComment(message);
        if (comment.empty()) {
            comment = "NA";
        }
        if (auto& lobby = SocketManager::Instance().lobbySocket) {
            lobby->ReportIssue(issues, comment);
        }
        if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
            popups->SetPopup("ALERT", "Thanks. Will get back to you on the issue reported!", "OK", nullptr);
        }
        // Reset for the next report. A row switched off after this finds no number to erase, which
        // OnToggleIssues allows.
        issueType.clear();
        message = "NA";
        GameAnalytics::Log(Event::RI_submit_success_popup);
        GoBack();
    } else if (name == "Close" || name == "Back") {
        GameAnalytics::Log(Event::RI_popup_close);
    }
}
