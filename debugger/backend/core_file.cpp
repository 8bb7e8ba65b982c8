// Whether a core file belongs to the program under debug.
//
// A core file is an ELF file whose note segments hold, among others, the
// process-information note (NT_PRPSINFO, owner "CORE") that the kernel and
// gdb's gcore write.  Its pr_fname field holds the process name, at most
// 15 characters and a NUL; the core names the program when that name equals
// the executable's base name, as far as the field holds it.  Only the
// program headers and the notes are read, wherever they are in the file.
#include "backend/conversation.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <elf.h>
#include <string>
#include <sys/procfs.h>
#include <vector>

namespace {

bool read_at(FILE *f, long offset, void *buf, size_t n)
{
    return std::fseek(f, offset, SEEK_SET) == 0 && std::fread(buf, 1, n, f) == n;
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

} // namespace

int core_names_program(const char *core_path, const char *executable_path)
{
    FILE *f = std::fopen(core_path, "rbe");
    if (f == nullptr) return 0;
    std::string name;
    bool found = false;
    Elf64_Ehdr eh;
    if (read_at(f, 0, &eh, sizeof eh) && std::memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 &&
        eh.e_ident[EI_CLASS] == ELFCLASS64 && eh.e_type == ET_CORE &&
        eh.e_phentsize == sizeof(Elf64_Phdr)) {
        for (int k = 0; k < eh.e_phnum && !found; k++) {
            Elf64_Phdr ph;
            if (!read_at(f, long(eh.e_phoff + k * sizeof ph), &ph, sizeof ph)) break;
            if (ph.p_type != PT_NOTE || ph.p_filesz == 0 || ph.p_filesz > MAX_NOTES_SIZE) continue;
            std::vector<unsigned char> notes(ph.p_filesz);
            if (!read_at(f, long(ph.p_offset), notes.data(), notes.size())) continue;
            found = name_in_notes(notes, &name);
        }
    }
    std::fclose(f);
    if (!found || name.empty()) return 0;
    const char *slash = std::strrchr(executable_path, '/');
    std::string base = slash != nullptr ? slash + 1 : executable_path;
    constexpr size_t held = sizeof(elf_prpsinfo::pr_fname) - 1;
    if (base.size() > held) base.resize(held);
    return name == base ? 1 : 0;
}
