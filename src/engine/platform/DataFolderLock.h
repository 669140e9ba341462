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
// it ends. The holder also writes its process id and start time into OwnerFileName. Where the file system
// gives no lock at all, that owner file alone keeps the folder: it is created only where none is (by a hard
// link, or where links fail by an exclusive create), and one left behind by a process that no longer runs
// (a kill -9) is taken over so that of two copies doing it at once only one wins. Either way a second copy
// is refused; where not even the owner file can be made, the folder cannot be guarded and the run is refused.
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
    // One line: why this process must not use the folder (another copy holds it, or nothing can guard
    // it); empty when the folder is held, or when it cannot be written at all, so there is nothing to guard.
    const std::string& Problem() const { return problem; }
    // False where the file system refused the lock: other stores in the folder cannot lock either.
    bool LocksGiven() const { return locksGiven; }

private:
    // The lock file's lock: true when held; inUseElsewhere when another process holds it.
    bool LockTheLockFile();
    // Claims the owner file without a lock to back it: true when this process now owns it.
    bool ClaimOwnerFile();
    // The owner file is there: inUseElsewhere when its owner runs (or is still writing it), else the stale
    // file is moved out of the way, unless another copy took it over first.
    void TakeOverIfStale();
    // A file of this process beside the owner file.
    std::filesystem::path SideFile(const std::string& suffix) const;
    // Replaces the owner file by one that names this process.
    void WriteOwnerFile();

    std::filesystem::path folder;
    int lockDescriptor = -1;
    bool ownsOwnerFile = false;
    bool inUseElsewhere = false;
    bool locksGiven = true;
    std::string problem;
};

} // namespace eng
