/*
 * Shows, times out and hides one status line: Await starts the wait, Advance counts it down, and
 * Arrived ends it. Only Advance moves the clock.
 */
#include "core/WaitingLine.h"

#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <utility>

void WaitingLine::Bind(eng::Object* object)
{
    line = eng::Ref<eng::Object>(object);
}

void WaitingLine::Await(std::string failure)
{
    failureText = std::move(failure);
    waited = 0.0f;
    waiting = true;
    Show(LoadingText);
}

void WaitingLine::Arrived()
{
    // Hides the line even after the timeout, so a late answer also removes the failure text.
    waiting = false;
    if (eng::Object* object = line.Get()) {
        object->SetActive(false);
    }
}

void WaitingLine::Advance(float seconds)
{
    if (!waiting) {
        return;
    }
    waited += seconds;
    if (waited >= PatienceSeconds) {
        // Ends the wait, so the failure text is set once: steps of 4 seconds give 4, 8, then 12,
        // which passes the limit of 10.
        waiting = false;
        Show(failureText);
    }
}

void WaitingLine::Show(const std::string& text)
{
    eng::Object* object = line.Get();
    if (object == nullptr) {
        return;
    }
    // Activated even when no Text is found below.
    object->SetActive(true);
    auto* label = object->GetComponent<eng::Text>();
    if (label == nullptr) {
        if (eng::Object* child = object->FindChild("Text")) {
            label = child->GetComponent<eng::Text>();
        }
    }
    if (label != nullptr) {
        label->SetText(text);
    }
}
