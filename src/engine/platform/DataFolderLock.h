#pragma once

#include <filesystem>
#include <string>

namespace eng {

// This process's exclusive hold on a data folder, from the start of a run to its end: the settings store
// keeps what it read in memory, so a second process on the same folder would write over the first one's
// account. The hold is a lock on the folder itself, so taking it changes nothing inside; the system lets it
// go when the process ends, however it ends.
class DataFolderLock {
public:
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool Held() const { return descriptor >= 0; }
    // Why the folder is not held: another process holds it, or it cannot be opened.
    const std::string& Refusal() const { return refusal; }

private:
    int descriptor = -1;
    std::string refusal;
};

} // namespace eng
