#pragma once

// The record that a movement hands to its end callback; each mover that needs one derives its own.
class IObjectMovementEndCallbackData {
public:
    virtual ~IObjectMovementEndCallbackData() = default;
};
