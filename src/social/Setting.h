#pragma once

#include "core/PopupMenuBase.h"

#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace eng {
class InputField;
class Text;
class Toggle;
}

// The issue report: the player ticks one of the issues the lobby server lists (at most nine, numbered 1
// to 9), may add a comment, and submits. Every button name it receives is also raised on the event bus
// (OnClickButtonInSettings), from which a table screen opens its own popups.
class Setting : public PopupMenuBase {
public:
    static constexpr std::size_t MaxIssues = 9;

    void OnCreate() override;
    void OnShow() override;
    void OnClick(const std::string& name) override;
    void OnToggle(bool value, const std::string& toggleName) override;

    void OnToggleIssues(bool isOn, eng::Toggle& toggle);
    void OnCustomMessageEndEdit(const std::string& typed);

    std::string issueType;
    std::string message = "NA";
    eng::Ref<eng::Object> issuesGridLayout;
    std::vector<eng::Ref<eng::Toggle>> issueToggles;
    eng::Ref<eng::InputField> descriptionField;
    eng::Ref<eng::Text> alertMessage;

private:
    void Highlight(eng::Toggle& toggle);
    void Alert(const std::string& text);
};
