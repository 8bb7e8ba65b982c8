// libFuzzer target: the core-file check reads a file that is outside input
// (any file named after the executable with ".core").
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

#include "backend/conversation.h"

int core_file_fuzz_one(const uint8_t *data, size_t size)
{
    int fd = memfd_create("core", 0);
    if (fd < 0) return 0;
    if (write(fd, data, size) == ssize_t(size)) {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
        core_names_program(path, "prog");
        core_names_program(path, "./a_rather_long_program_name");
    }
    close(fd);
    return 0;
}

// The fuzzer's entry; the tests replay the seeds through the function above.
#ifdef KELVO_FUZZ_TARGET
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return core_file_fuzz_one(data, size);
}
#endif
