// Preloaded into a casino run (LD_PRELOAD) by the data folder tests: every whole-file lock fails with ENOLCK,
// as on a file system that gives no locks (flock and open-file-description locks; the settings store's own
// byte-range locks keep working, so the run can still play).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <string.h>
#include <sys/file.h>

typedef int (*FcntlCall)(int, int, ...);

int flock(int fd, int operation)
{
    (void)fd;
    (void)operation;
    errno = ENOLCK;
    return -1;
}

static int Forward(const char* name, int fd, int command, void* argument)
{
    if (command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_OFD_GETLK) {
        errno = ENOLCK;
        return -1;
    }
    // dlsym hands a function back as an object pointer; POSIX lets it be copied into a function pointer.
    FcntlCall next = 0;
    void* found = dlsym(RTLD_NEXT, name);
    memcpy(&next, &found, sizeof next);
    if (next == 0) {
        errno = ENOSYS;
        return -1;
    }
    return next(fd, command, argument);
}

int fcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return Forward("fcntl", fd, command, argument);
}

int fcntl64(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return Forward("fcntl64", fd, command, argument);
}
