/*
 * Holds UTF-8 text and its editing state. Setters, typed input and Backspace change the text and
 * then go through Changed, which updates the label and placeholder before listeners hear of it.
 * ActivateInputField and DeactivateInputField begin and end an edit, using UiSystem's focus when
 * there is one; ending it raises onEndEdit.
 */
#include "engine/ui/InputField.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/App.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(InputField);

namespace {

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

int CodePoints(const std::string& s)
{
    int n = 0;
    for (unsigned char c : s) {
        n += IsContinuation(c) ? 0 : 1;
    }
    return n;
}

// The first `limit` code points of s (a limit of 0 keeps everything).
std::string CutTo(const std::string& s, int limit)
{
    if (limit <= 0) {
        return s;
    }
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Continuation bytes are not counted, so a cut falls just before a character's first byte:
        // with a limit of 2, "aéb" is cut at byte 3 to "aé".
        if (!IsContinuation(static_cast<unsigned char>(s[i])) && n++ == limit) {
            return s.substr(0, i);
        }
    }
    return s;
}

} // namespace

void InputField::SetText(std::string value)
{
    std::string cut = CutTo(value, characterLimit);
    // A value that cuts down to the current text raises nothing, as when typing into a full field.
    if (cut == text) {
        return;
    }
    text = std::move(cut);
    Changed(true);
}

void InputField::SetTextWithoutNotify(std::string value)
{
    text = CutTo(value, characterLimit);
    Changed(false);
}

void InputField::SetCharacterLimit(int limit)
{
    characterLimit = limit < 0 ? 0 : limit;
    // Cuts the present text to the new limit; onValueChanged is raised only if that shortens it.
    SetText(text);
}

int InputField::CaretPosition() const
{
    return CodePoints(text);
}

void InputField::ActivateInputField()
{
    if (focused || !IsUsable()) {
        return;
    }
    if (UiSystem* ui = UiSystem::Current()) {
        ui->SetFocus(this);
    } else {
        focused = true;
    }
}

void InputField::DeactivateInputField()
{
    if (!focused) {
        return;
    }
    // Cleared before SetFocus, so that a call back into this method stops at the check above and
    // onEndEdit is raised once.
    focused = false;
    if (UiSystem* ui = UiSystem::Current(); ui && ui->Focused() == this) {
        ui->SetFocus(nullptr);
    }
    onEndEdit.Invoke(text);
}

void InputField::Append(const std::string& typed)
{
    std::string filtered;
    for (char c : typed) {
        // One line: line breaks end editing rather than enter the text.
        if (c != '\n' && c != '\r') {
            filtered += c;
        }
    }
    if (filtered.empty()) {
        return;
    }
    SetText(text + filtered);
}

void InputField::Backspace()
{
    if (text.empty()) {
        return;
    }
    std::size_t i = text.size() - 1;
    // Steps back over continuation bytes to erase a whole code point: "é" loses both its bytes.
    while (i > 0 && IsContinuation(static_cast<unsigned char>(text[i]))) {
        --i;
    }
    text.erase(i);
    Changed(true);
}

void InputField::Changed(bool notify)
{
    if (Text* t = textComponent.Get()) {
        t->SetText(text);
    }
    if (Graphic* p = placeholder.Get()) {
        p->SetEnabled(text.empty());
    }
    if (notify) {
        onValueChanged.Invoke(text);
    }
}

void InputField::OnPointerDown(const PointerEventData& event)
{
    Selectable::OnPointerDown(event);
    ActivateInputField();
}

void InputField::OnCreate()
{
    // ReadProperties stores the text uncut; the limit is applied here, without notifying
    // listeners.
    text = CutTo(text, characterLimit);
    Changed(false);
}

void InputField::OnHide()
{
    Selectable::OnHide();
    DeactivateInputField();
}

void InputField::ReadProperties(Properties& properties)
{
    Selectable::ReadProperties(properties);
    properties.Read("text", text);
    if (properties.Read("characterLimit", characterLimit) && characterLimit < 0) {
        characterLimit = 0;
    }
    properties.Reference("textComponent", textComponent);
    properties.Reference("placeholder", placeholder);
}

} // namespace eng
