#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

#include <string>

namespace eng {

class Graphic;
class Text;

// A one-line text entry: a tap focuses it, typed text (from eng::Input) goes in at the end up to the
// character limit, Backspace removes the last character, Return or a tap elsewhere ends the edit.
// onValueChanged gets the text after every change, onEndEdit the text when editing ends.
//
// The text element shows the text; the placeholder is enabled exactly while the text is empty.
class InputField : public Selectable {
public:
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& GetText() const { return text; }
    // Sets the text (cut to the character limit) and raises onValueChanged when it changed.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    // In characters (UTF-8 code points); 0 means no limit.
    int CharacterLimit() const { return characterLimit; }
    void SetCharacterLimit(int limit);

    bool IsFocused() const { return focused; }
    // Caret position in characters (always the end of the text: editing only appends and removes).
    int CaretPosition() const;
    // Focuses the field (UiSystem routes typed text to it).
    void ActivateInputField();
    // Ends editing: raises onEndEdit with the text when it was focused.
    void DeactivateInputField();
    // Types text as the player would (focused or not): what fits the limit is appended.
    void Append(const std::string& typed);
    void Backspace();

    Text* TextComponent() const { return textComponent.Get(); }
    Graphic* Placeholder() const { return placeholder.Get(); }

    void OnPointerDown(const PointerEventData& event) override;
    void OnCreate() override;
    void OnHide() override;
    void ReadProperties(Properties& properties) override;

private:
    friend class UiSystem;
    void Changed(bool notify);

    std::string text;
    int characterLimit = 0;
    bool focused = false;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
};

} // namespace eng
