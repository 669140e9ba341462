/*
 * A component for tests that turns lifecycle calls into text entries, so a test can compare the
 * exact order of calls across objects. Entries of all probes go to one static journal, which the
 * tests have to clear themselves.
 */
#pragma once

#include "engine/assets/Properties.h"
#include "engine/core/Component.h"

#include <stdexcept>
#include <string>
#include <vector>

// A component that writes every lifecycle call it gets into the test's journal as "label.Call".
class CoreProbe : public eng::Component {
public:
    explicit CoreProbe(std::string name = "probe") : label(std::move(name)) {}

    static std::vector<std::string>& Journal()
    {
        // Created on first use and kept until the program ends, so worlds being torn down can
        // still write to it.
        static std::vector<std::string> journal;
        return journal;
    }

    void ReadProperties(eng::Properties& properties) override
    {
        properties.Read("label", label);
        properties.Reference("buddy", buddy);
    }
    void OnCreate() override { Note("OnCreate"); }
    void OnFirstFrame() override { Note("OnFirstFrame"); }
    void OnFrame() override
    {
        // Noted before the throw, so a failing frame is still journaled.
        Note("OnFrame");
        if (throwInFrame) {
            throw std::runtime_error("probe failure");
        }
    }
    void OnShow() override { Note("OnShow"); }
    void OnHide() override { Note("OnHide"); }
    void OnDestroyed() override { Note("OnDestroyed"); }
    void OnAppPause(bool paused) override { Note(paused ? "OnAppPause(1)" : "OnAppPause(0)"); }

    void Note(const std::string& call) { Journal().push_back(label + "." + call); }

    std::string label;
    bool throwInFrame = false;
    eng::Ref<eng::Object> buddy;
    std::string buddyNameAtCreate;
};
