#include "engine/platform/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace eng {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        problem = "cannot lock the data folder " + folder.string() + ": " + std::strerror(errno);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        inUseElsewhere = error == EWOULDBLOCK;
        problem = inUseElsewhere ? "another copy of the game is using " + folder.string()
                                 : "cannot lock the data folder " + folder.string() + ": " + std::strerror(error);
        return;
    }
    descriptor = fd;
}

DataFolderLock::~DataFolderLock()
{
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

} // namespace eng
