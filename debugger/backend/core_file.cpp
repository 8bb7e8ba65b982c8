// Whether a core file belongs to the program under debug, and is whole.
//
// A core file is an ELF file whose note segments hold, among others, the
// process-information note (NT_PRPSINFO, owner "CORE") that the kernel and
// gdb's gcore write.  Its pr_fname field holds the process name, at most
// 15 characters and a NUL; the core names the program when that name equals
// the executable's base name, as far as the field holds it.  Only the
// headers and the notes are read, wherever they are in the file.
//
// A core is whole when the file holds every byte its program headers (and
// its section headers, when it has them) place in it: a core cut short,
// by a full disc or a size limit, would show gdb memory it does not have.
#include "backend/conversation.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <elf.h>
#include <string>
#include <sys/procfs.h>
#include <sys/stat.h>
#include <vector>

namespace {

bool read_at(FILE *f, uint64_t offset, void *buf, size_t n)
{
    return offset <= uint64_t(LONG_MAX) && std::fseek(f, long(offset), SEEK_SET) == 0 &&
           std::fread(buf, 1, n, f) == n;
}

// The process name of the first NT_PRPSINFO note in one note segment.
bool name_in_notes(const std::vector<unsigned char> &notes, std::string *name)
{
    size_t pos = 0;
    auto align4 = [](size_t n) { return (n + 3) & ~size_t(3); };
    while (pos + sizeof(Elf64_Nhdr) <= notes.size()) {
        Elf64_Nhdr h;
        std::memcpy(&h, notes.data() + pos, sizeof h);
        size_t name_at = pos + sizeof h;
        size_t desc_at = name_at + align4(h.n_namesz);
        size_t next = desc_at + align4(h.n_descsz);
        if (next > notes.size() || next <= pos) return false;
        bool core_owner = h.n_namesz == 5 && std::memcmp(notes.data() + name_at, "CORE", 5) == 0;
        constexpr size_t fname_end = offsetof(elf_prpsinfo, pr_fname) + sizeof(elf_prpsinfo::pr_fname);
        if (core_owner && h.n_type == NT_PRPSINFO && h.n_descsz >= fname_end) {
            const char *f = reinterpret_cast<const char *>(notes.data() + desc_at +
                                                           offsetof(elf_prpsinfo, pr_fname));
            *name = std::string(f, strnlen(f, sizeof(elf_prpsinfo::pr_fname)));
            return true;
        }
        pos = next;
    }
    return false;
}

// Upper bound of a note segment read into memory.
constexpr Elf64_Xword MAX_NOTES_SIZE = Elf64_Xword(64) << 20;

// The end of a table or segment in the file, or UINT64_MAX when the sum
// overflows.
uint64_t end_of(uint64_t offset, uint64_t size)
{
    return offset > UINT64_MAX - size ? UINT64_MAX : offset + size;
}

// The checks on an open file of `size` bytes; "" for a whole core.
std::string check_open_core(FILE *f, uint64_t size, std::string *name, bool *named)
{
    *named = false;
    Elf64_Ehdr eh;
    if (!read_at(f, 0, &eh, sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_type != ET_CORE || eh.e_phentsize != sizeof(Elf64_Phdr))
        return "it is not a core file";
    uint64_t needed = end_of(eh.e_phoff, uint64_t(eh.e_phnum) * sizeof(Elf64_Phdr));
    if (eh.e_shoff != 0 && eh.e_shnum != 0)
        needed = std::max(needed, end_of(eh.e_shoff, uint64_t(eh.e_shnum) * eh.e_shentsize));
    std::vector<Elf64_Phdr> headers;
    for (int k = 0; k < eh.e_phnum; k++) {
        Elf64_Phdr ph;
        if (!read_at(f, eh.e_phoff + uint64_t(k) * sizeof ph, &ph, sizeof ph)) break;
        headers.push_back(ph);
        if (ph.p_filesz != 0) needed = std::max(needed, end_of(ph.p_offset, ph.p_filesz));
    }
    if (needed > size) return needed == UINT64_MAX ? "it is not a core file" : "it is truncated";
    for (const Elf64_Phdr &ph : headers) {
        if (ph.p_type != PT_NOTE || ph.p_filesz == 0 || ph.p_filesz > MAX_NOTES_SIZE) continue;
        std::vector<unsigned char> notes(ph.p_filesz);
        if (!read_at(f, ph.p_offset, notes.data(), notes.size())) continue;
        if ((*named = name_in_notes(notes, name))) break;
    }
    return "";
}

} // namespace

int check_core_file(const char *core_path, const char *executable_path, std::string *reason)
{
    reason->clear();
    struct stat st;
    if (stat(core_path, &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return CORE_NONE;
        *reason = std::string("it cannot be read (") + std::strerror(errno) + ")";
        return CORE_IGNORED;
    }
    if (!S_ISREG(st.st_mode)) {
        *reason = "it is not a file";
        return CORE_IGNORED;
    }
    if (st.st_size == 0) {
        *reason = "it is empty";
        return CORE_IGNORED;
    }
    FILE *f = std::fopen(core_path, "rbe");
    if (f == nullptr) {
        *reason = std::string("it cannot be read (") + std::strerror(errno) + ")";
        return CORE_IGNORED;
    }
    std::string name;
    bool named = false;
    *reason = check_open_core(f, uint64_t(st.st_size), &name, &named);
    std::fclose(f);
    if (!reason->empty()) return CORE_IGNORED;
    const char *slash = std::strrchr(executable_path, '/');
    std::string base = slash != nullptr ? slash + 1 : executable_path;
    constexpr size_t held = sizeof(elf_prpsinfo::pr_fname) - 1;
    if (base.size() > held) base.resize(held);
    if (!named || name.empty()) {
        *reason = "it does not name its program";
        return CORE_IGNORED;
    }
    if (name != base) {
        *reason = "it is a core of " + name + ", not of " + base;
        return CORE_IGNORED;
    }
    return CORE_USABLE;
}

int core_names_program(const char *core_path, const char *executable_path)
{
    std::string reason;
    return check_core_file(core_path, executable_path, &reason) == CORE_USABLE ? 1 : 0;
}
