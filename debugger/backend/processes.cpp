// The processes of a debugging session, read from /proc.
//
// gdb is our child; the program under debug is gdb's child, started on the
// same terminal.  Its process id is found among gdb's children by the base
// name of its command (argv[0]), compared with the base name of the
// executable as typed, so "./prog" and "prog" find the same process.  The
// children are read from /proc/<gdb>/task/<tid>/children; where the kernel
// offers no such file, every process's parent is read instead.  Nothing
// runs a shell or writes a temporary file.
#include "backend/conversation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#include "reader/info_reader.h"

namespace {

const char *base_name(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// The state letter and parent of a process from its stat line; false when
// the process is gone.  The command name in the line may hold blanks and
// parentheses: the fields follow its last ")".
bool read_stat(pid_t pid, char *state, pid_t *parent)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    FILE *f = std::fopen(path, "re");
    if (f == nullptr) return false;
    char buf[1024];
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    char *close = std::strrchr(buf, ')');
    if (close == nullptr) return false;
    int ppid = 0;
    if (std::sscanf(close + 1, " %c %d", state, &ppid) != 2) return false;
    *parent = ppid;
    return true;
}

// argv[0] of a process, or empty.
std::string command_word(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/cmdline", int(pid));
    FILE *f = std::fopen(path, "re");
    if (f == nullptr) return {};
    std::string word;
    for (int c; (c = std::fgetc(f)) != EOF && c != '\0';) word.push_back(char(c));
    std::fclose(f);
    return word;
}

void add_numbers(const char *path, std::vector<pid_t> &out)
{
    FILE *f = std::fopen(path, "re");
    if (f == nullptr) return;
    for (int pid; std::fscanf(f, "%d", &pid) == 1;) out.push_back(pid);
    std::fclose(f);
}

// gdb's children: from the children files of its threads, else by a scan
// of every process's parent.
std::vector<pid_t> children_of(pid_t parent)
{
    std::vector<pid_t> kids;
    char dir_path[64];
    std::snprintf(dir_path, sizeof dir_path, "/proc/%d/task", int(parent));
    bool have_files = false;
    if (DIR *d = opendir(dir_path)) {
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
            std::string path = std::string(dir_path) + "/" + e->d_name + "/children";
            FILE *probe = std::fopen(path.c_str(), "re");
            if (probe == nullptr) continue;
            std::fclose(probe);
            have_files = true;
            add_numbers(path.c_str(), kids);
        }
        closedir(d);
    }
    if (have_files) return kids;
    if (DIR *d = opendir("/proc")) {
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
            pid_t pid = std::atoi(e->d_name);
            char state;
            pid_t pp;
            if (read_stat(pid, &state, &pp) && pp == parent) kids.push_back(pid);
        }
        closedir(d);
    }
    return kids;
}

} // namespace

std::vector<pid_t> child_processes(pid_t parent) { return children_of(parent); }

pid_t parent_process(pid_t pid)
{
    char state;
    pid_t parent;
    return pid > 0 && read_stat(pid, &state, &parent) ? parent : 0;
}

int proc_status(pid_t pid)
{
    char state;
    pid_t parent;
    if (pid <= 0 || !read_stat(pid, &state, &parent)) return PROC_NONE;
    switch (state) {
    case 'R': return PROC_RUNNING;
    case 'S': return PROC_SLEEPING;
    case 'Z': return PROC_ZOMBIE;
    case 'T': return PROC_STOPPED;
    default: return PROC_OTHER;
    }
}

pid_t find_process(const char *name)
{
    if (current_process != 0) return current_process;
    if (dbx_pid <= 0 || name == nullptr) return 0;
    const char *wanted = base_name(name);
    for (pid_t pid : children_of(dbx_pid)) {
        std::string word = command_word(pid);
        if (word.empty() || std::strcmp(base_name(word.c_str()), wanted) != 0) continue;
        current_process = pid;
        if (debug != nullptr) std::fprintf(debug, "Found %s Process ID = %d\n", name, int(pid));
        return pid;
    }
    return 0;
}

long voluntary_sleeps(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    FILE *f = std::fopen(path, "re");
    if (f == nullptr) return -1;
    long count = -1;
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &count) == 1) break;
    std::fclose(f);
    return count;
}
