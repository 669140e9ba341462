#pragma once

#include <filesystem>
#include <string>

namespace eng {

// This process's exclusive hold on a data folder, from the start of a run to its end: the settings store
// keeps what it read in memory, so a second process on the same folder would write over the first one's
// account.
//
// The hold is a write lock on the lock file LockFileName in the folder, taken on an open file description
// (the kind of lock that network file systems carry); the system lets it go when the process ends, however
// it ends. The holder also writes its process id and start time into OwnerFileName. Where the file system gives no lock at
// all, that owner file alone keeps the folder: it is created only when absent, and one left behind by a
// process that no longer runs (a kill -9) is taken over. Either way a second copy is refused.
class DataFolderLock {
public:
    static constexpr const char* LockFileName = "casino.lock";
    static constexpr const char* OwnerFileName = "casino.owner";

    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Another process holds the folder: this one must not use it.
    bool InUseElsewhere() const { return inUseElsewhere; }
    // One line: why the folder is refused, or why it could be neither locked nor claimed by the owner file
    // (a folder that cannot be written), which leaves the run unguarded but does not stop it; empty when
    // the folder is held.
    const std::string& Problem() const { return problem; }

private:
    // The lock file's lock: true when held; inUseElsewhere when another process holds it.
    bool LockTheLockFile();
    // Claims the owner file without a lock to back it: true when this process now owns it.
    bool ClaimOwnerFile();
    // Replaces the owner file by one that names this process.
    void WriteOwnerFile();

    std::filesystem::path folder;
    int lockDescriptor = -1;
    bool ownsOwnerFile = false;
    bool inUseElsewhere = false;
    std::string problem;
};

} // namespace eng
