#include "engine/platform/PrefsStart.h"

#include "engine/core/Log.h"
#include "engine/platform/SetAsideName.h"

#include <optional>

namespace eng {

namespace {

std::string FolderProblem(const std::filesystem::path& databaseFile, const std::string& reason)
{
    return "cannot write the data folder " + databaseFile.parent_path().string() + ": " + reason;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix)
{
    std::filesystem::path named = file;
    named += suffix;
    return named;
}

// Moves the file and its journal files to a free name next to it ("prefs.sqlite.damaged", then
// ".damaged.2", ...). The journal files go too: a fresh database beside an old write-ahead log would take
// the old pages back. Nullopt with `error` set when something could not be moved.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file, const std::string& why,
                                              std::string& error)
{
    std::error_code ec;
    const std::optional<std::filesystem::path> free = SetAsideName(file, why);
    if (!free) {
        error = "too many set-aside settings files next to " + file.string();
        return std::nullopt;
    }
    const std::filesystem::path& aside = *free;
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path from = WithSuffix(file, journal);
        if (std::filesystem::exists(std::filesystem::symlink_status(from, ec))) {
            std::filesystem::rename(from, WithSuffix(aside, journal), ec);
            if (ec) {
                error = "cannot move " + from.string() + " aside: " + ec.message();
                return std::nullopt;
            }
        }
    }
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        error = "cannot move " + file.string() + " aside: " + ec.message();
        return std::nullopt;
    }
    return aside;
}

// A journal file of the store that is not a file (a folder, a dangling link) makes every open fail,
// although the store itself may be sound: it alone is moved aside, and the store keeps its settings.
bool SetAsideJournalsThatAreNoFiles(const std::filesystem::path& databaseFile, std::string& error)
{
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path file = WithSuffix(databaseFile, journal);
        std::error_code ec;
        if (!IsThereButNoFile(file)) {
            continue;
        }
        const std::optional<std::filesystem::path> aside = SetAsideName(file, "foreign");
        if (!aside) {
            error = "too many set-aside settings files next to " + file.string();
            return false;
        }
        std::filesystem::rename(file, *aside, ec);
        if (ec) {
            error = "cannot move " + file.string() + " aside: " + ec.message();
            return false;
        }
        Log::Warning("Prefs: the settings journal " + file.string() + " is not a file; moved it to " +
                     aside->string());
    }
    return true;
}

} // namespace

PrefsStart StartPrefs(const std::filesystem::path& databaseFile)
{
    PrefsStart start;
    if (std::string error; !SetAsideJournalsThatAreNoFiles(databaseFile, error)) {
        start.error = FolderProblem(databaseFile, error);
        return start;
    }
    try {
        start.prefs = std::make_unique<Prefs>(databaseFile);
        return start;
    } catch (const Prefs::OpenError& unusable) {
        if (unusable.GetProblem() == Prefs::Problem::Unwritable || unusable.GetProblem() == Prefs::Problem::Locked) {
            start.locked = unusable.GetProblem() == Prefs::Problem::Locked;
            start.error = FolderProblem(databaseFile, unusable.what());
            return start;
        }
        const std::string why = unusable.GetProblem() == Prefs::Problem::Damaged ? "damaged" : "foreign";
        std::string error;
        const std::optional<std::filesystem::path> aside = SetAside(databaseFile, why, error);
        if (!aside) {
            start.error = FolderProblem(databaseFile, error);
            return start;
        }
        Log::Warning(std::string("Prefs: ") + unusable.what() + "; moved it to " + aside->string() +
                     " and started with default settings");
    }
    try {
        start.prefs = std::make_unique<Prefs>(databaseFile);
    } catch (const Prefs::OpenError& again) {
        start.locked = again.GetProblem() == Prefs::Problem::Locked;
        start.error = FolderProblem(databaseFile, again.what());
    }
    return start;
}

} // namespace eng
