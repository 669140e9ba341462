/*
 * Runs the table's chat popup: it fills the quick list once, sends typed or canned text, and
 * redraws the message history. Outgoing text passes through CleanMessage and then Say, which sends
 * it to the current game and raises ShowChatMessage for the local display. Messages for the
 * history come in through AddChatMessage, which stores them in chatDetails; ShowHistory maps that
 * list onto reusable rows. OnCreate must find the content objects and the field first, since the
 * other methods work through those handles.
 */
#include "tables/ChatUI.h"

#include "core/CustomEventManager.h"
#include "core/GameData.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/ScreenManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "net/ServerRequestBase.h"
#include "net/WireGrammar.h"
#include "tables/GameServerRequest.h"

#include <algorithm>

ENG_REGISTER_COMPONENT(ChatUI);

namespace {

void SetText(eng::Object* object, const std::string& text)
{
    if (auto* label = object == nullptr ? nullptr : object->GetComponent<eng::Text>()) {
        // Names and messages come from other players: shown as they are, never as markup.
        label->SetRichTextEnabled(false);
        label->SetText(text);
    }
}

void SetColor(eng::Object* object, eng::Color color)
{
    if (auto* image = object == nullptr ? nullptr : object->GetComponent<eng::Image>()) {
        image->SetColor(color);
    }
}

// Only blanks are cut, and only at the ends; text made of nothing but blanks comes back empty.
std::string Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

// Control bytes are dropped while each separator becomes a blank, so "a:b#c" followed by a newline
// gives "a b c". Bytes from 0x80 up pass unchanged, which keeps UTF-8 characters whole. The result
// can be empty, and callers with typed text must check for that.
std::string ChatUI::CleanMessage(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            continue;
        }
        // The separators of the chat line: '#' ends the command word, ':' the sender's name.
        clean.push_back(c == ':' || c == '#' ? ' ' : c);
    }
    return Trim(clean);
}

void ChatUI::OnCreate()
{
    eng::Object& self = GetObject();
    fastMessageContent = eng::Ref<eng::Object>(self.Find("PopupBG/Content/Quick/Viewport/List"));
    customMessageContent = eng::Ref<eng::Object>(self.Find("PopupBG/Content/History/Viewport/List"));
    FillQuickList();
    if (eng::Object* field = self.Find("PopupBG/Content/ChatInputField")) {
        customChatField = eng::Ref<eng::InputField>(field->GetComponent<eng::InputField>());
        if (eng::Object* left = field->FindChild("CharactersLeft")) {
            charsLeftText = eng::Ref<eng::Text>(left->GetComponent<eng::Text>());
        }
    }
    if (eng::InputField* field = customChatField.Get()) {
        eng::Ref<ChatUI> handle(this);
        field->onEndEdit.AddListener([handle](const std::string& text) {
            if (ChatUI* chat = handle.Get(); chat != nullptr && chat->customChatField) {
                // The trimmed text is written back without notifying, so this write does not set
                // off the value listener below.
                chat->customChatField->SetTextWithoutNotify(Trim(text));
            }
        });
        field->onValueChanged.AddListener([handle](const std::string& text) {
            ChatUI* chat = handle.Get();
            if (chat == nullptr || !chat->charsLeftText) {
                return;
            }
            // With a limit of 100, "Hello" leaves 95. The count shown stops at 0 should the text
            // be longer than the limit.
            const int left = chat->CharacterLimit() - static_cast<int>(text.size());
            chat->charsLeftText->SetText(std::to_string(std::max(0, left)) + " Left");
        });
    }
    PopupMenuBase::OnCreate();
}

int ChatUI::CharacterLimit() const
{
    const eng::InputField* field = customChatField.Get();
    return field == nullptr ? 0 : field->CharacterLimit();
}

void ChatUI::FillQuickList()
{
    eng::Object* content = fastMessageContent.Get();
    if (content == nullptr) {
        return;
    }
    const std::vector<std::string>& messages = GameModelFactory::Instance().gameData.chatMessages;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        eng::Object* row = eng::Instantiate(QuickRowPrefab, content);
        if (row == nullptr) {
            return;
        }
        // Quick rows are named from 1, and OnClick subtracts 1 again to find the message.
        row->SetName(std::to_string(i + 1));
        SetText(row->FindChild("Text"), messages[i]);
        SetColor(row, i % 2 == 0 ? color1 : color2);
    }
}

void ChatUI::OnShow()
{
    // The popup opens without the base's opening animation: the history must be current at once.
    ShowHistory();
    if (eng::Text* left = charsLeftText.Get()) {
        // The label is set directly because the field is emptied without notifying, so the value
        // listener does not refresh it.
        left->SetText(std::to_string(CharacterLimit()));
    }
    if (eng::InputField* field = customChatField.Get()) {
        field->SetTextWithoutNotify("");
    }
}

// "Send" and a valid quick row both end by going back, and an empty message still closes the
// popup. A number outside the list, or another name, returns before that. Row "3" says canned[2].
void ChatUI::OnClick(const std::string& name)
{
    PopupMenuBase::OnClick(name);
    const std::vector<std::string>& canned = GameModelFactory::Instance().gameData.chatMessages;
    if (name == "Send") {
        eng::InputField* field = customChatField.Get();
        const std::string text = field == nullptr ? std::string() : CleanMessage(field->GetText());
        if (!text.empty()) {
            Say(text);
        }
        if (field != nullptr) {
            field->SetTextWithoutNotify("");
        }
    } else if (const auto number = WireGrammar::TryInt(name)) {
        if (*number < 1 || static_cast<std::size_t>(*number) > canned.size()) {
            return;
        }
        // Canned messages travel on the same chat line as typed ones, so their separators have to
        // go as well.
        Say(CleanMessage(canned[static_cast<std::size_t>(*number - 1)]));
    } else {
        return;
    }
    if (ScreenManager* screens = ScreenManager::Instance()) {
        screens->GoBack();
    }
}

void ChatUI::Say(const std::string& text)
{
    GameServerRequest::SendToCurrentGame({ServerRequestBase::GameRequests::Chat, text});
    // The full name: seat widgets are named by it; the bubble and the history cut it for display.
    const std::string& userName = GameModelFactory::Instance().userDetails.Name();
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::ShowChatMessage, {userName, text});
}

// The oldest entries are dropped once the list passes HistoryLimit: the 201st message pushes out
// the first. A hidden popup only stores the message, since OnShow draws the history anyway.
void ChatUI::AddChatMessage(const std::string& name, const std::string& message)
{
    chatDetails.push_back({name, message});
    if (chatDetails.size() > HistoryLimit) {
        chatDetails.erase(chatDetails.begin(), chatDetails.begin() + static_cast<std::ptrdiff_t>(chatDetails.size() - HistoryLimit));
    }
    if (GetObject().ActiveInHierarchy()) {
        ShowHistory();
    }
}

void ChatUI::ShowHistory()
{
    eng::Object* content = customMessageContent.Get();
    if (content == nullptr) {
        return;
    }
    // Rows are reused in history order; a capped history shifts its text up the rows.
    for (std::size_t i = 0; i < chatDetails.size(); ++i) {
        eng::Object* row = content->GetChild(static_cast<int>(i));
        if (row == nullptr) {
            row = eng::Instantiate(HistoryRowPrefab, content);
            if (row == nullptr) {
                return;
            }
            // The new row is already counted here, so the first row of an empty list sees 1 and
            // takes color2. The colour belongs to the row's place and stays when text moves up.
            SetColor(row->GetChild(0), content->ChildCount() % 2 == 1 ? color2 : color1);
        }
        eng::Object* inner = row->FindChild("CustomMessageItem");
        if (inner == nullptr) {
            continue;
        }
        SetText(inner->FindChild("Name"), MiscHelper::TruncateForDisplay(chatDetails[i].name));
        SetText(inner->FindChild("Message"), chatDetails[i].msg);
        // The layout must be rebuilt before its size is read; otherwise the outer row would take
        // the size from before the new text.
        eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*inner);
        row->Rect().sizeDelta = inner->Rect().sizeDelta;
    }
}
