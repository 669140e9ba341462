// Preloaded into a casino run (LD_PRELOAD) by the data folder tests, to play a file system that lacks what a
// local one gives. NO_FILE_LOCKS_FAIL lists what fails, separated by commas (unset: "locks"):
//   locks      every whole-file lock fails with ENOLCK (flock and open-file-description locks; the settings
//              store's own byte-range locks keep working, so the run can still play)
//   all-locks  every lock fails with ENOLCK, the byte-range locks too
//   links      every hard link fails with EPERM
//   exclusive  every exclusive create (O_EXCL) fails with EINVAL
// NO_FILE_LOCKS_DELAY_MS slows every link, removal, rename and exclusive create by that many milliseconds,
// as on a network file system.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

typedef int (*FcntlCall)(int, int, ...);
typedef int (*OpenCall)(const char*, int, ...);
typedef int (*TwoPathCall)(const char*, const char*);
typedef int (*LinkAtCall)(int, const char*, int, const char*, int);
typedef int (*PathCall)(const char*);
typedef int (*UnlinkAtCall)(int, const char*, int);
typedef int (*RenameAtCall)(int, const char*, int, const char*);

static int Fails(const char* what)
{
    const char* list = getenv("NO_FILE_LOCKS_FAIL");
    if (list == 0) {
        list = "locks";
    }
    const size_t length = strlen(what);
    for (const char* at = list; (at = strstr(at, what)) != 0; at += length) {
        const int starts = at == list || at[-1] == ',';
        const int ends = at[length] == '\0' || at[length] == ',';
        if (starts && ends) {
            return 1;
        }
    }
    return 0;
}

static void Slowly(void)
{
    const char* delay = getenv("NO_FILE_LOCKS_DELAY_MS");
    const long milliseconds = delay != 0 ? atol(delay) : 0;
    if (milliseconds > 0) {
        struct timespec pause = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
        nanosleep(&pause, 0);
    }
}

// dlsym hands a function back as an object pointer; POSIX lets it be copied into a function pointer.
static void* Next(const char* name)
{
    return dlsym(RTLD_NEXT, name);
}

int flock(int fd, int operation)
{
    typedef int (*FlockCall)(int, int);
    if (Fails("locks") || Fails("all-locks")) {
        errno = ENOLCK;
        return -1;
    }
    FlockCall next = 0;
    void* found = Next("flock");
    memcpy(&next, &found, sizeof next);
    return next != 0 ? next(fd, operation) : (errno = ENOSYS, -1);
}

static int Forward(const char* name, int fd, int command, void* argument)
{
    const int wholeFile = command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_OFD_GETLK;
    const int byteRange = command == F_SETLK || command == F_SETLKW || command == F_GETLK;
    if ((wholeFile && (Fails("locks") || Fails("all-locks"))) || (byteRange && Fails("all-locks"))) {
        errno = ENOLCK;
        return -1;
    }
    FcntlCall next = 0;
    void* found = Next(name);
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

static int OpenThrough(const char* name, const char* path, int flags, mode_t mode)
{
    if ((flags & O_EXCL) != 0) {
        Slowly();
        if (Fails("exclusive")) {
            errno = EINVAL;
            return -1;
        }
    }
    OpenCall next = 0;
    void* found = Next(name);
    memcpy(&next, &found, sizeof next);
    return next != 0 ? next(path, flags, mode) : (errno = ENOSYS, -1);
}

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t)va_arg(arguments, int) : 0;
    va_end(arguments);
    return OpenThrough("open", path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t)va_arg(arguments, int) : 0;
    va_end(arguments);
    return OpenThrough("open64", path, flags, mode);
}

int link(const char* from, const char* to)
{
    Slowly();
    if (Fails("links")) {
        errno = EPERM;
        return -1;
    }
    TwoPathCall next = 0;
    void* found = Next("link");
    memcpy(&next, &found, sizeof next);
    return next != 0 ? next(from, to) : (errno = ENOSYS, -1);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    Slowly();
    if (Fails("links")) {
        errno = EPERM;
        return -1;
    }
    LinkAtCall next = 0;
    void* found = Next("linkat");
    memcpy(&next, &found, sizeof next);
    return next != 0 ? next(fromFolder, from, toFolder, to, flags) : (errno = ENOSYS, -1);
}

int unlink(const char* path)
{
    Slowly();
    PathCall next = 0;
    void* found = Next("unlink");
    memcpy(&next, &found, sizeof next);
    return next != 0 ? next(path) : (errno = ENOSYS, -1);
}

int unlinkat(int folder, const char* path, int flags)
{
    Slowly();
    UnlinkAtCall next = 0;
    void* found = Next("unlinkat");
    memcpy(&next, &found, sizeof next);
    return next != 0 ? next(folder, path, flags) : (errno = ENOSYS, -1);
}

int rename(const char* from, const char* to)
{
    Slowly();
    TwoPathCall next = 0;
    void* found = Next("rename");
    memcpy(&next, &found, sizeof next);
    return next != 0 ? next(from, to) : (errno = ENOSYS, -1);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    Slowly();
    RenameAtCall next = 0;
    void* found = Next("renameat");
    memcpy(&next, &found, sizeof next);
    return next != 0 ? next(fromFolder, from, toFolder, to) : (errno = ENOSYS, -1);
}
