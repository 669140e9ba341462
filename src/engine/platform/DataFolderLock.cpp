#include "engine/platform/DataFolderLock.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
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

} // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& dataFolder) : folder(dataFolder)
{
    const std::filesystem::path owner = folder / OwnerFileName;
    if (LockTheLockFile()) {
        // A copy on a system that gives it no lock has only the owner file to go by.
        if (RunsElsewhere(OwnerIn(owner))) {
            ::close(lockDescriptor);
            lockDescriptor = -1;
            inUseElsewhere = true;
        } else {
            // Whatever an earlier run left there is stale: the lock says no copy runs.
            WriteOwnerFile();
            return;
        }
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
    const std::string lockProblem = problem;
    problem.clear();
    if (ClaimOwnerFile()) {
        return;
    }
    if (inUseElsewhere) {
        problem = "another copy of the game is using " + folder.string();
    } else if (problem.empty()) {
        problem = lockProblem;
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
    const std::filesystem::path mine = folder / (std::string(OwnerFileName) + "." + std::to_string(::getpid()));
    {
        std::ofstream out(mine, std::ios::trunc);
        out << Describe(::getpid());
        out.flush();
        if (!out) {
            const int error = errno != 0 ? errno : EIO;
            out.close();
            ::unlink(mine.c_str());
            if (!Unwritable(error)) {
                problem = CannotLock(folder, error);
            }
            return false;
        }
    }
    // A hard link is made whole or not at all, and never over an existing file, on every file system
    // (network ones included): whoever makes it owns the folder, and the owner file is never seen half written.
    for (int attempt = 0; attempt < 2 && !ownsOwnerFile; ++attempt) {
        if (::link(mine.c_str(), owner.c_str()) == 0) {
            ownsOwnerFile = true;
        } else if (errno != EEXIST) {
            problem = CannotLock(folder, errno);
            break;
        } else if (RunsElsewhere(OwnerIn(owner))) {
            inUseElsewhere = true;
            break;
        } else {
            // Left behind by a run that ended without letting go (a kill, a power cut).
            ::unlink(owner.c_str());
        }
    }
    ::unlink(mine.c_str());
    if (!ownsOwnerFile && !inUseElsewhere && problem.empty()) {
        // Another copy took it over between the two attempts.
        inUseElsewhere = true;
    }
    return ownsOwnerFile;
}

void DataFolderLock::WriteOwnerFile()
{
    const std::filesystem::path owner = folder / OwnerFileName;
    const std::filesystem::path mine = folder / (std::string(OwnerFileName) + "." + std::to_string(::getpid()));
    {
        std::ofstream out(mine, std::ios::trunc);
        out << Describe(::getpid());
    }
    // Replaced whole, so a copy without a lock never reads it half written.
    if (::rename(mine.c_str(), owner.c_str()) != 0) {
        ::unlink(mine.c_str());
    }
}

} // namespace eng
