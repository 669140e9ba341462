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
// it ends. The holder also claims OwnerFileName, which names its process id and start time, and which alone
// keeps the folder where the file system gives no lock at all. The owner file is created only where none is
// (by a hard link, or where links fail by an exclusive create). One left behind by a process that no longer
// runs (a kill -9) is replaced only by the copy that holds a take-over token of that very file, made the
// same way, so of any number of copies doing it at once one wins, and none ever puts back or removes a claim
// another copy made. Either way every other copy is refused; where not even the owner file can be made and
// no lock is given, the folder cannot be guarded and the run is refused.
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
    // The owner file still names this process (or this process keeps the folder without it): asked right
    // before the first write to the folder, so that a copy whose claim was taken stops before it writes.
    bool StillHeld() const;

private:
    // Take-over tokens of one stale owner file, each tried when the holder of the one before has died.
    static constexpr int MaxTakeOverTokens = 8;

    // The lock file's lock: true when held; inUseElsewhere when another process holds it.
    bool LockTheLockFile();
    // Claims the owner file: true when this process now owns it; inUseElsewhere when another copy does.
    bool ClaimOwnerFile();
    // Makes `target` name this process only where no file of that name is: 0, or the error (EEXIST when
    // one is).
    int CreateOnlyWhereNone(const std::filesystem::path& target);
    // The owner file is there: inUseElsewhere when its owner runs (or is still writing it, or another copy
    // is taking it over), else it is replaced by this process's claim when this copy wins the take-over.
    void TakeOverIfStale();
    // Removes the take-over tokens that copies killed in the middle of a take-over left; only the owner
    // of the folder may.
    void ClearTakeOverTokens() const;
    // A file of this process beside the owner file.
    std::filesystem::path SideFile(const std::string& suffix) const;

    std::filesystem::path folder;
    int lockDescriptor = -1;
    bool ownsOwnerFile = false;
    bool linksGiven = true;
    bool inUseElsewhere = false;
    bool locksGiven = true;
    std::string problem;
};

} // namespace eng
