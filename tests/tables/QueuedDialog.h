#pragma once

#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"

#include <string>

// The dialog in the queue, shown or waiting, whose title or text is `text`; null when there is none (or no
// queue in this world).
inline PopupWindow* QueuedDialog(const std::string& text)
{
    if (PopupQueueManager* popups = PopupQueueManager::Existing()) {
        for (PopupWindow* window : popups->Dialogs()) {
            if (window->title == text || window->message == text) {
                return window;
            }
        }
    }
    return nullptr;
}
