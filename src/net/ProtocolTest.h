#pragma once

#include "core/CustomEventManager.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

// The developer protocol panel: buttons that send single lobby requests by hand once the lobby connection
// is up. A developer tool that no screen opens; it works only in a scene that contains it and only when
// the setting "developer.tools" is on.
class ProtocolTest : public eng::Component {
public:
    void ReadProperties(eng::Properties& properties) override;
    // Starts the connection as start-up does and wires the panel's buttons; the panel stays
    // non-interactive until the lobby connection is up.
    void OnFirstFrame() override;
    void OnDestroyed() override;

    void OnGameStateChanged(const CustomEventManager::Args& args);
    void OnClick(const std::string& name);

    bool enableCanvas = false;
    eng::Ref<eng::Object> canvas;

private:
    void SetCanvasInteractable(bool interactable);

    bool subscribed = false;
};
