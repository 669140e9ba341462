#pragma once

#include "engine/platform/Prefs.h"

#include <filesystem>
#include <memory>
#include <string>

namespace eng {

// The settings store a run starts with. A file that cannot serve as one (damaged, another program's, a
// folder in its place) is moved aside next to it under a name that says why, with one warning logged, and
// the run starts with default settings: a player never loses the game to a bad file. A data folder that
// cannot be written leaves no store and the reason in `error`, one line naming the folder.
struct PrefsStart {
    std::unique_ptr<Prefs> prefs;
    std::string error;
    // The store was refused because its file is locked.
    bool locked = false;
};

PrefsStart StartPrefs(const std::filesystem::path& databaseFile);

} // namespace eng
