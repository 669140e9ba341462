#pragma once

#include "core/PopupMenuBase.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class InputField;
class Object;
class Text;
} // namespace eng

// The table's chat popup (screen Chat): the lobby's canned messages as a quick list, a free text field with
// its characters-left label, and the history of the table's messages. Sending a message asks the table
// server to pass it on and shows it at once at the user's own seat.
//
// The popup prefab "ChatPopup" (assets/prefabs/ChatPopup.json) is the whole screen; a table scene places it
// under its canvas as a sibling of the table view (never under it: the table view would take the popup's
// buttons as its own). Parts, by path under the popup: "PopupBG/Content/Quick/Viewport/List" (the quick rows'
// parent), "PopupBG/Content/History/Viewport/List" (the history rows' parent), "Content/ChatInputField" under
// "PopupBG" (the field, with its child "CharactersLeft"), the buttons "Send" and "Close". Rows are the
// prefabs "ChatQuickRow" (child "Text") and "ChatHistoryRow" (first child the row's background,
// "CustomMessageItem/Name" and "CustomMessageItem/Message").
//
// Text that reaches the table line is cleaned first: control characters go, and ':' becomes a blank,
// since receivers cut a "Chat" line at ':'. The history keeps the last HistoryLimit messages.
class ChatUI : public PopupMenuBase {
public:
    struct ChatDetails {
        std::string name;
        std::string msg;
    };

    static constexpr std::size_t HistoryLimit = 200;
    static constexpr const char* QuickRowPrefab = "ChatQuickRow";
    static constexpr const char* HistoryRowPrefab = "ChatHistoryRow";

    void OnCreate() override;
    void OnShow() override;
    void OnClick(const std::string& name) override;

    void AddChatMessage(const std::string& name, const std::string& message);
    // The free text as it may go on the wire: no control characters and no separator of the chat line ('#',
    // ':'), each turned to a space; trimmed.
    static std::string CleanMessage(std::string_view text);

    std::vector<ChatDetails> chatDetails;
    eng::Ref<eng::Object> fastMessageContent;
    eng::Ref<eng::Object> customMessageContent;
    eng::Ref<eng::InputField> customChatField;
    eng::Ref<eng::Text> charsLeftText;
    eng::Color color1{39 / 255.0f, 70 / 255.0f, 119 / 255.0f, 1};
    eng::Color color2{14 / 255.0f, 39 / 255.0f, 94 / 255.0f, 1};

private:
    void FillQuickList();
    void ShowHistory();
    // Sends the text, shows it at the user's seat and in the history.
    void Say(const std::string& text);
    int CharacterLimit() const;
};
