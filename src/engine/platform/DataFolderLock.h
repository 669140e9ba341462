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

    // Another process holds the folder: this one must not use it.
    bool InUseElsewhere() const { return inUseElsewhere; }
    // One line: why the folder is refused, or why it could not be locked at all (a file system without
    // locks), which leaves the run unguarded but does not stop it; empty when the folder is held.
    const std::string& Problem() const { return problem; }

private:
    int descriptor = -1;
    bool inUseElsewhere = false;
    std::string problem;
};

} // namespace eng
