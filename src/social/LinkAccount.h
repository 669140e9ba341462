#pragma once

#include "core/PopupMenuBase.h"

#include <string>

// The popup that offers linking the guest account to Facebook, with the chips the server gives for it.
class LinkAccount : public PopupMenuBase {
public:
    void OnShow() override;
    void OnClick(const std::string& name) override;
};
