#pragma once

#include "core/PopupMenuBase.h"

#include "engine/core/Ref.h"

#include <string>

namespace eng {
class Button;
}

// The rating popup: one to five stars; a satisfied player goes on to the store page, a dissatisfied one
// to the issue report.
class RateUs : public PopupMenuBase {
public:
    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnClick(const std::string& name) override;

    int rating = 0;
    eng::Ref<eng::Object> stars;
    eng::Ref<eng::Object> rateUs;
    eng::Ref<eng::Object> report;

private:
    void ShowRating();

    bool openReportWhenClosed = false;
};
