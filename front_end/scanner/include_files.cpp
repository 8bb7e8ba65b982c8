// Opening the file of an INCLUDE line, and telling files apart.
//
// The search is the name as written, then each -I directory in order.  A
// file is opened without blocking and checked before it is read: only a
// regular file is accepted, because a directory opens on some systems and
// then fails at its first read (a fatal I/O error for the compilation), and
// a FIFO without a writer would block the compilation.  The descriptor is
// switched back to blocking reads before it becomes a stream.
//
// Files are told apart by device and inode, not by name: the name of a
// file depends on how it was written and on line directives, its identity
// does not.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "reader/info_reader.h"
#include "scanner/source_scanners.h"

namespace scanner {

namespace {

constexpr const char *NOT_REGULAR = "not a regular file";

// One attempt.  On failure *failure names the reason (a system text or
// NOT_REGULAR).
FILE *open_regular_file(const char *path, const char **failure)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *failure = std::strerror(errno);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        *failure = std::strerror(errno);
        close(fd);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        *failure = NOT_REGULAR;
        close(fd);
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        *failure = std::strerror(errno);
        close(fd);
        return nullptr;
    }
    FILE *f = fdopen(fd, "r");
    if (f == nullptr) {
        *failure = std::strerror(errno);
        close(fd);
    }
    return f;
}

void copy_text(char *to, size_t size, const char *from)
{
    if (size == 0) return;
    std::snprintf(to, size, "%s", from);
}

} // namespace

FILE *open_include_file(const char *name, char *path, size_t path_size, char *failure,
                        size_t failure_size)
{
    const char *why = nullptr;
    FILE *f = open_regular_file(name, &why);
    if (f != nullptr) {
        copy_text(path, path_size, name);
        return f;
    }
    size_t name_length = std::strlen(name);
    char joined[INCLUDE_PATH_LIMIT];
    for (int k = 0; k < n_I_options; k++) {
        const char *dir = i_option[k];
        if (dir == nullptr) continue;
        size_t dir_length = std::strlen(dir);
        if (dir_length + name_length + 2 >= size_t(INCLUDE_PATH_LIMIT)) continue;
        bool slash = dir_length > 0 && dir[dir_length - 1] == '/';
        std::snprintf(joined, sizeof joined, "%s%s%s", dir, slash ? "" : "/", name);
        f = open_regular_file(joined, &why);
        if (f != nullptr) {
            copy_text(path, path_size, joined);
            return f;
        }
    }
    copy_text(failure, failure_size, why);
    return nullptr;
}

File_identity file_identity(FILE *f)
{
    File_identity id{0, 0, false};
    struct stat st;
    if (f != nullptr && fstat(fileno(f), &st) == 0) id = {uint64_t(st.st_dev), uint64_t(st.st_ino), true};
    return id;
}

File_identity main_file_identity()
{
    File_identity id = file_identity(source);
    struct stat st;
    if (!id.known && mainfilename != nullptr && stat(mainfilename, &st) == 0)
        id = {uint64_t(st.st_dev), uint64_t(st.st_ino), true};
    return id;
}

bool same_file(const File_identity &a, const File_identity &b)
{
    return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

} // namespace scanner
