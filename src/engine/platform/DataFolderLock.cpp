#include "engine/platform/DataFolderLock.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <ctime>
#include <iterator>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace eng {

namespace {

std::string CannotLock(const std::filesystem::path& folder, int error)
{
    return "cannot lock the data folder " + folder.string() + ": " + std::strerror(error);
}

// When the process started, in clock ticks after boot ("" when the system does not say): with the id it
// tells a running owner from a later process that was given the same id.
std::string StartOf(pid_t id)
{
    std::ifstream in("/proc/" + std::to_string(id) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t name = stat.rfind(')');
    if (name == std::string::npos) {
        return {};
    }
    std::istringstream fields(stat.substr(name + 1));
    std::string field;
    // The start time is the 22nd field; the name, the 2nd, ends at the last ')'.
    for (int index = 3; index <= 22 && fields >> field; ++index) {
    }
    return fields ? field : std::string();
}

struct Owner {
    pid_t id = 0;
    std::string start;
};

std::string Describe(pid_t id)
{
    return std::to_string(id) + " " + StartOf(id) + "\n";
}

// The process an owner file names; id 0 when it names none.
Owner OwnerIn(const std::filesystem::path& file)
{
    std::ifstream in(file);
    Owner owner;
    long id = 0;
    in >> id >> owner.start;
    owner.id = id > 0 ? static_cast<pid_t>(id) : 0;
    return owner;
}

// The owner is another process that runs now (one of another user counts too).
bool RunsElsewhere(const Owner& owner)
{
    if (owner.id <= 0 || owner.id == ::getpid()) {
        return false;
    }
    if (::kill(owner.id, 0) != 0 && errno != EPERM) {
        return false;
    }
    const std::string start = StartOf(owner.id);
    return owner.start.empty() || start.empty() || start == owner.start;
}

// A folder that nobody may write: no copy can change anything in it, so there is nothing to guard.
bool Unwritable(int error)
{
    return error == EACCES || error == EROFS || error == EPERM;
}

std::string CannotClaim(const std::filesystem::path& folder, int error)
{
    return "cannot guard the data folder " + folder.string() + ": its file system gives no locks, and the owner file " +
           DataFolderLock::OwnerFileName + " cannot be made: " + std::strerror(error);
}

// The errors of a hard link on a file system that has none.
bool LinksAreNotGiven(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

// Writes `text` as the whole of a new or emptied file: 0, or the error.
int WriteAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : EIO;
        }
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

int WriteWhole(const std::filesystem::path& file, const std::string& text)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno;
    }
    const int error = WriteAll(fd, text);
    return ::close(fd) != 0 && error == 0 ? errno : error;
}

// Puts `made` in place as `target` only where no file of that name is: 0, or the error (EEXIST when one is).
int CreateByLink(const std::filesystem::path& made, const std::filesystem::path& target)
{
    return ::link(made.c_str(), target.c_str()) == 0 ? 0 : errno;
}

// The same without hard links: the file is created only where none is, and the identity follows at once.
int CreateExclusive(const std::filesystem::path& target, const std::string& text)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno;
    }
    const int error = WriteAll(fd, text);
    ::close(fd);
    if (error != 0) {
        ::unlink(target.c_str());
    }
    return error;
}

// An owner file as it was read: which file it was and what it said.
struct OwnerFile {
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec changed {};
    std::string text;
    Owner owner;

    // Created without a hard link and not written yet: its maker is between the two steps. One that stays
    // so for long was left by a run killed between them.
    bool BeingWritten() const
    {
        if (text.find('\n') != std::string::npos) {
            return false;
        }
        return std::time(nullptr) - changed.tv_sec < 10;
    }
    bool SameFileAs(const OwnerFile& other) const
    {
        return device == other.device && inode == other.inode && text == other.text &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

std::optional<OwnerFile> ReadOwnerFile(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    OwnerFile read;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    read.device = status.st_dev;
    read.inode = status.st_ino;
    read.changed = status.st_mtim;
    char buffer[256];
    for (ssize_t n = 0; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            break;
        }
        read.text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    std::istringstream fields(read.text);
    long id = 0;
    fields >> id >> read.owner.start;
    read.owner.id = id > 0 ? static_cast<pid_t>(id) : 0;
    return read;
}

// The name of the k-th token for taking over the owner file `stale` (k from 1): the file is named by what
// only it has (its inode and change time), so a token never outlives the meaning of its name.
std::filesystem::path TakeOverToken(const std::filesystem::path& folder, const OwnerFile& stale, int k)
{
    return folder / (std::string(DataFolderLock::OwnerFileName) + ".takeover." + std::to_string(stale.inode) + "." +
                     std::to_string(stale.changed.tv_sec) + "." + std::to_string(stale.changed.tv_nsec) + "." +
                     std::to_string(k));
}

} // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& dataFolder) : folder(dataFolder)
{
    if (LockTheLockFile()) {
        // A copy on a system that gives it no lock has only the owner file to go by, so the holder of the
        // lock claims it the same way that copy does.
        if (!ClaimOwnerFile() && inUseElsewhere) {
            ::close(lockDescriptor);
            lockDescriptor = -1;
            problem = "another copy of the game is using " + folder.string();
            return;
        }
        // The lock alone keeps the folder where the owner file cannot be made.
        problem.clear();
        return;
    }
    if (inUseElsewhere) {
        problem = "another copy of the game is using " + folder.string();
        return;
    }
    if (problem.empty()) {
        // The folder cannot be written: there is nothing to guard.
        return;
    }
    // No lock to be had (a file system without locks): the owner file alone keeps the folder.
    problem.clear();
    locksGiven = false;
    if (ClaimOwnerFile()) {
        return;
    }
    if (inUseElsewhere) {
        problem = "another copy of the game is using " + folder.string();
    }
}

DataFolderLock::~DataFolderLock()
{
    const std::filesystem::path owner = folder / OwnerFileName;
    if ((lockDescriptor >= 0 || ownsOwnerFile) && OwnerIn(owner).id == ::getpid()) {
        ::unlink(owner.c_str());
    }
    if (lockDescriptor >= 0) {
        ::close(lockDescriptor);
    }
}

bool DataFolderLock::LockTheLockFile()
{
    const std::filesystem::path file = folder / LockFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        if (!Unwritable(error)) {
            problem = CannotLock(folder, error);
        }
        return false;
    }
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;
    if (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
        const int error = errno;
        ::close(fd);
        inUseElsewhere = error == EAGAIN || error == EACCES;
        problem = CannotLock(folder, error);
        return false;
    }
    lockDescriptor = fd;
    return true;
}

bool DataFolderLock::ClaimOwnerFile()
{
    const std::filesystem::path owner = folder / OwnerFileName;
    const std::filesystem::path mine = SideFile("");
    const std::string identity = Describe(::getpid());
    if (const int error = WriteWhole(mine, identity); error != 0) {
        ::unlink(mine.c_str());
        if (!Unwritable(error)) {
            problem = CannotClaim(folder, error);
        }
        return false;
    }
    // Each round either claims the file, finds its owner running, or takes over a stale owner file; a
    // copy that keeps finding the file gone and back is refused rather than kept waiting.
    for (int round = 0; round < 16 && !ownsOwnerFile && !inUseElsewhere && problem.empty(); ++round) {
        const int error = CreateOnlyWhereNone(owner);
        if (error == 0) {
            ownsOwnerFile = true;
        } else if (error != EEXIST) {
            problem = CannotClaim(folder, error);
        } else {
            TakeOverIfStale();
        }
    }
    ::unlink(mine.c_str());
    if (ownsOwnerFile) {
        ClearTakeOverTokens();
    } else if (!inUseElsewhere && problem.empty()) {
        inUseElsewhere = true;
    }
    return ownsOwnerFile;
}

int DataFolderLock::CreateOnlyWhereNone(const std::filesystem::path& target)
{
    if (linksGiven) {
        const int error = CreateByLink(SideFile(""), target);
        if (!LinksAreNotGiven(error)) {
            return error;
        }
        // Some file systems give no hard links; creating the file only where none is gives the same one
        // winner, with the identity written right after.
        linksGiven = false;
    }
    return CreateExclusive(target, Describe(::getpid()));
}

void DataFolderLock::TakeOverIfStale()
{
    const std::filesystem::path owner = folder / OwnerFileName;
    const std::optional<OwnerFile> seen = ReadOwnerFile(owner);
    if (!seen) {
        // Gone since: the next round claims it.
        return;
    }
    if (seen->BeingWritten() || RunsElsewhere(seen->owner)) {
        inUseElsewhere = true;
        return;
    }
    // Left behind by a run that ended without letting go (a kill, a power cut). Only the copy that holds a
    // token of this very file may replace it, and nothing else ever removes or replaces an owner file that
    // is there, so what the holder reads again is what it replaces. A token left by a copy that died
    // holding it passes the take-over on to the next token.
    for (int k = 1; k <= MaxTakeOverTokens; ++k) {
        const std::filesystem::path token = TakeOverToken(folder, *seen, k);
        const int error = CreateOnlyWhereNone(token);
        if (error == 0) {
            const std::optional<OwnerFile> now = ReadOwnerFile(owner);
            if (now && now->SameFileAs(*seen) && ::rename(SideFile("").c_str(), owner.c_str()) == 0) {
                ownsOwnerFile = true;
            }
            // Won or not (another copy came first, and the next round finds its claim), the file the token
            // names is no owner file any more: the token means nothing now.
            ::unlink(token.c_str());
            return;
        }
        if (error != EEXIST) {
            problem = CannotClaim(folder, error);
            return;
        }
        const std::optional<OwnerFile> holder = ReadOwnerFile(token);
        if (!holder) {
            // Its holder is done with it: the next round reads the owner file again.
            return;
        }
        if (holder->BeingWritten() || RunsElsewhere(holder->owner)) {
            // Another copy is taking the folder over this moment.
            inUseElsewhere = true;
            return;
        }
    }
}

void DataFolderLock::ClearTakeOverTokens() const
{
    // Every token names an owner file that is gone: this copy's claim is the owner file now, and no copy
    // takes over the claim of one that runs. A slow copy that makes a token again meanwhile finds the claim
    // changed and lets its token go.
    const std::string prefix = std::string(OwnerFileName) + ".takeover.";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            ::unlink(entry.path().c_str());
        }
    }
}

bool DataFolderLock::StillHeld() const
{
    if (!ownsOwnerFile) {
        return true;
    }
    const std::optional<OwnerFile> now = ReadOwnerFile(folder / OwnerFileName);
    return now && now->owner.id == ::getpid() && now->owner.start == StartOf(::getpid());
}

std::filesystem::path DataFolderLock::SideFile(const std::string& suffix) const
{
    return folder / (std::string(OwnerFileName) + "." + std::to_string(::getpid()) + suffix);
}

} // namespace eng
