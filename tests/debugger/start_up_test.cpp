// The marker scan of the executable and the core-file check, on bytes made
// here (the exits of start-up are the session tests').
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <elf.h>
#include <string>
#include <sys/procfs.h>
#include <unistd.h>
#include <vector>

#include "backend/conversation.h"
#include "commands/command_loop.h"

namespace {

// The paths handed to the callback, in order. They are kept outside the tests because scan_markers
// gets a plain function, which has no object of its own to store them in.
std::vector<std::string> &loaded()
{
    static std::vector<std::string> paths;
    return paths;
}

// The callback for scan_markers: nonzero says the path was loaded, zero that it failed. The path
// is noted before the result is chosen, so a failing one is in the list too. An empty path counts
// as loaded.
int record(const char *path)
{
    loaded().push_back(path);
    return path[0] == '!' ? 0 : 1;  // "!" paths fail to load
}

// Scans bytes held in memory through a stream and returns what scan_markers returned. The list is
// emptied first, so that loaded() afterwards holds the paths of this scan alone. The stream is
// opened for reading, so the bytes behind the const_cast are not written.
int scan(const std::string &bytes)
{
    loaded().clear();
    FILE *f = fmemopen(const_cast<char *>(bytes.data()), bytes.size(), "rb");
    int n = scan_markers(f, record);
    std::fclose(f);
    return n;
}

TEST(Marker_scan, PathsEndAtEveryTerminatorAndBrokenSequencesRestart)
{
    using namespace std::string_literals;
    // The bytes are std::string and those with a NUL inside use the s suffix, because a plain
    // literal would end at the first NUL. The cases end a path at a NUL, a newline, an angle
    // bracket, a double quote or the end of the input.
    struct Case {
        std::string bytes;
        std::vector<std::string> paths;
    } cases[] = {
        {"", {}},
        {"no marker here @(x)", {}},
        {"xx@($)a.f90\0yy"s, {"a.f90"}},
        {"@($)a.f90\nb", {"a.f90"}},
        {"<@($)a.f90>", {"a.f90"}},
        {"\"@($)dir/a.f90\"", {"dir/a.f90"}},
        {"@($)at end", {"at end"}},
        {"@($)", {""}},
        // A doubled first byte, and a sequence broken by a byte that starts
        // it again.
        {"@@($)a.f90\0"s, {"a.f90"}},
        {"@(@($)b.f90\0"s, {"b.f90"}},
        {"@($@($)c.f90\0"s, {"c.f90"}},
        {"@ ($)d.f90\0"s, {}},
        {"@($)one.f90\0junk@($)two.f90\0@($)three.f90"s, {"one.f90", "two.f90", "three.f90"}},
        // The terminator is consumed: a marker right after it is found.
        {"@($)x>@($)y>", {"x", "y"}},
        // Bytes above 127 are no terminators.
        {"@($)\xe9t\xe9.f90\0"s, {"\xe9t\xe9.f90"}},
    };
    for (const Case &c : cases) {
        // The result is the number of paths loaded, and a marker with nothing after it counts as
        // one empty path.
        EXPECT_EQ(scan(c.bytes), int(c.paths.size())) << c.bytes;
        EXPECT_EQ(loaded(), c.paths) << c.bytes;
    }
}

TEST(Marker_scan, StopsAtTheFirstPathThatFailsToLoad)
{
    // The length is given because the text contains NULs: 6 bytes for the first marker, 9 for the
    // second and 6 for the third make 21. A failure returns -1, not the number loaded before it.
    EXPECT_EQ(scan(std::string("@($)a\0@($)!bad\0@($)c\0", 21)), -1);
    EXPECT_EQ(loaded(), (std::vector<std::string>{"a", "!bad"}));
}

TEST(Marker_scan, AnOverlongPathIsCutNotOverrun)
{
    // The path is cut to MAX_MARKER_PATH characters, and the other 500 are skipped up to the
    // terminator. They must not turn up as a path of their own, and the marker behind them must
    // still be found.
    std::string bytes = "@($)" + std::string(MAX_MARKER_PATH + 500, 'p') + ">@($)next>";
    EXPECT_EQ(scan(bytes), 2);
    ASSERT_EQ(loaded().size(), 2u);
    EXPECT_EQ(loaded()[0].size(), MAX_MARKER_PATH);
    EXPECT_EQ(loaded()[1], "next");
}

// A core file as the kernel or gcore writes it, as far as the check reads
// it: the ELF header, one note segment, and in it the process information.
std::string core_image(const char *fname, bool with_note = true, uint16_t type = ET_CORE)
{
    Elf64_Ehdr eh = {};
    std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
    eh.e_ident[EI_CLASS] = ELFCLASS64;
    eh.e_ident[EI_DATA] = ELFDATA2LSB;
    eh.e_ident[EI_VERSION] = EV_CURRENT;
    eh.e_type = type;
    eh.e_machine = EM_X86_64;
    eh.e_phoff = sizeof eh;
    eh.e_phentsize = sizeof(Elf64_Phdr);
    // The load header comes first and the note header second, directly after the ELF header. Tests
    // that patch an image rely on these positions.
    eh.e_phnum = 2;
    std::string notes;
    // Appends one note: header, owner name with its NUL, then the data, the last two filled up to
    // a multiple of four. The header holds the sizes before filling. For "CORE" that is 5, while
    // (5 + 3) & ~3 = 8 bytes are written.
    auto add_note = [&notes](const char *owner, uint32_t note_type, const std::string &desc) {
        Elf64_Nhdr h = {uint32_t(std::strlen(owner) + 1), uint32_t(desc.size()), note_type};
        notes.append(reinterpret_cast<const char *>(&h), sizeof h);
        std::string name(owner, std::strlen(owner) + 1);
        name.resize((name.size() + 3) & ~size_t(3), '\0');
        notes += name;
        std::string d = desc;
        d.resize((d.size() + 3) & ~size_t(3), '\0');
        notes += d;
    };
    // This note stands before the one with the name, so the check has to step over it by its sizes
    // to get there.
    add_note("CORE", NT_PRSTATUS, std::string(336, '\0'));
    if (with_note) {
        elf_prpsinfo info = {};
        // The kernel keeps 15 characters of the name and a NUL.
        std::memcpy(info.pr_fname, fname, std::min(std::strlen(fname), sizeof info.pr_fname - 1));
        // The arguments hold more of a long name than pr_fname does, but the expected results
        // below follow the 15 characters of pr_fname.
        std::snprintf(info.pr_psargs, sizeof info.pr_psargs, "./%s arg", fname);
        add_note("CORE", NT_PRPSINFO, std::string(reinterpret_cast<const char *>(&info), sizeof info));
    }
    Elf64_Phdr load = {};
    load.p_type = PT_LOAD;
    Elf64_Phdr note = {};
    note.p_type = PT_NOTE;
    // The headers take 64 + 2 * 56 = 176 bytes, so the notes start at 4272. A check that read just
    // the first block of the file would miss them.
    note.p_offset = sizeof eh + 2 * sizeof(Elf64_Phdr) + 4096;  // notes far from the start
    note.p_filesz = notes.size();
    std::string image(reinterpret_cast<const char *>(&eh), sizeof eh);
    image.append(reinterpret_cast<const char *>(&load), sizeof load);
    image.append(reinterpret_cast<const char *>(&note), sizeof note);
    // Fills the gap with zeros up to p_offset; without it the notes would not lie where their
    // header says.
    image.resize(note.p_offset, '\0');
    image += notes;
    return image;
}

// The file at a temporary path while the object lives.
struct Temporary_file {
    // mkstemp writes the final name over the X characters, so this has to be a writable array.
    char path[32] = "/tmp/kelvo_core_XXXXXX";
    explicit Temporary_file(const std::string &bytes)
    {
        int fd = mkstemp(path);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(fd);
    }
    ~Temporary_file() { unlink(path); }
};

// Writes the image to a temporary file, asks core_names_program about it and removes the file
// again. The descriptor is closed before the question, since the function opens the file by its
// path.
int check(const std::string &image, const char *executable_path)
{
    char path[] = "/tmp/kelvo_core_XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, image.data(), image.size()), ssize_t(image.size()));
    close(fd);
    int r = core_names_program(path, executable_path);
    unlink(path);
    return r;
}

TEST(Core_file, NamesTheProgramByItsProcessName)
{
    // The directory part of the executable is ignored. Both names are compared over at most 15
    // characters: a_rather_long_progXXX is cut to a_rather_long_p and matches, while
    // a_rather_long_ has 14 and does not. Shorter names must agree completely, as prog and prog2
    // show.
    struct Case {
        const char *fname;
        const char *executable;
        int names;
    } cases[] = {
        {"prog", "prog", 1},
        {"prog", "./prog", 1},
        {"prog", "/some/dir/prog", 1},
        {"prog", "prog2", 0},
        {"prog2", "prog", 0},
        {"other", "prog", 0},
        // The note holds 15 characters of a longer name.
        {"a_rather_long_program_name", "a_rather_long_program_name", 1},
        {"a_rather_long_program_name", "dir/a_rather_long_progXXX", 1},
        {"a_rather_long_program_name", "a_rather_long_pr", 1},
        {"a_rather_long_program_name", "a_rather_long_p", 1},
        {"a_rather_long_program_name", "a_rather_long_", 0},
    };
    for (const Case &c : cases) EXPECT_EQ(check(core_image(c.fname), c.executable), c.names) << c.fname << " " << c.executable;
}

TEST(Core_file, AnythingButACoreWithTheNoteIsNone)
{
    EXPECT_EQ(check(core_image("prog", false), "prog"), 0);
    EXPECT_EQ(check(core_image("prog", true, ET_EXEC), "prog"), 0);
    EXPECT_EQ(check("not an ELF file, but it names prog", "prog"), 0);
    EXPECT_EQ(check("", "prog"), 0);
    std::string cut = core_image("prog");
    // The 40 bytes come off the argument text at the end of the last note. The process name is
    // still in the file, but a note that is not complete does not count.
    cut.resize(cut.size() - 40);
    EXPECT_EQ(check(cut, "prog"), 0);
    // A note whose size runs past its segment.
    std::string bad = core_image("prog");
    Elf64_Nhdr h;
    size_t at = sizeof(Elf64_Ehdr) + 2 * sizeof(Elf64_Phdr) + 4096;
    std::memcpy(&h, bad.data() + at, sizeof h);
    // The first note now claims almost 4 GB. In 32 bits its end would wrap: 12 + 8 + 0xFFFFFFF0
    // gives 4, which looks like a place inside the segment. The intact name note behind it must
    // not be reached that way.
    h.n_descsz = 0xFFFFFFF0u;
    std::memcpy(bad.data() + at, &h, sizeof h);
    EXPECT_EQ(check(bad, "prog"), 0);
    EXPECT_EQ(core_names_program("/nonexistent/core", "prog"), 0);
}

// A core image whose load segment says it holds `load_size` bytes at the
// end of the file, of which the file keeps `kept`.
std::string core_with_load(size_t load_size, size_t kept)
{
    std::string image = core_image("prog");
    Elf64_Phdr load;
    std::memcpy(&load, image.data() + sizeof(Elf64_Ehdr), sizeof load);
    // The segment starts where the image ended, so the bytes appended below are its contents. With
    // kept smaller than load_size the file ends before the segment does.
    load.p_offset = image.size();
    load.p_filesz = load_size;
    std::memcpy(image.data() + sizeof(Elf64_Ehdr), &load, sizeof load);
    image.append(kept, '\x5a');
    return image;
}

TEST(Core_file, ACoreThatIsNotUsedSaysWhy)
{
    std::string no_room = core_image("prog");
    Elf64_Phdr note;
    std::memcpy(&note, no_room.data() + sizeof(Elf64_Ehdr) + sizeof note, sizeof note);
    // Adding the size of the notes to this offset wraps past zero to a small number, so the sum
    // alone would seem to lie within the file. The answer expected is that this is no core file,
    // not that it is truncated.
    note.p_offset = ~uint64_t(0) - 4;  // an end past any file
    std::memcpy(no_room.data() + sizeof(Elf64_Ehdr) + sizeof note, &note, sizeof note);
    // A single missing byte, 8191 of 8192, already makes a core truncated. The cut in the notes
    // leaves 4 bytes of the first note header, the cut in the headers 10 bytes of the first
    // program header.
    struct Case {
        const char *what;
        std::string image;
        int state;
        const char *reason;
    } cases[] = {
        {"whole", core_image("prog"), CORE_USABLE, ""},
        {"with its memory", core_with_load(8192, 8192), CORE_USABLE, ""},
        {"another program's", core_image("other"), CORE_IGNORED, "it is a core of other, not of prog"},
        {"without the name note", core_image("prog", false), CORE_IGNORED, "it does not name its program"},
        {"cut in its memory", core_with_load(8192, 8191), CORE_IGNORED, "it is truncated"},
        {"cut in its notes", core_image("prog").substr(0, sizeof(Elf64_Ehdr) + 2 * sizeof(Elf64_Phdr) + 4100),
         CORE_IGNORED, "it is truncated"},
        {"cut in its headers", core_image("prog").substr(0, sizeof(Elf64_Ehdr) + 10), CORE_IGNORED,
         "it is truncated"},
        {"with a segment beyond any file", no_room, CORE_IGNORED, "it is not a core file"},
        {"an executable", core_image("prog", true, ET_EXEC), CORE_IGNORED, "it is not a core file"},
        {"no ELF file", "a text that names prog", CORE_IGNORED, "it is not a core file"},
        {"empty", "", CORE_IGNORED, "it is empty"},
    };
    for (const Case &c : cases) {
        Temporary_file f(c.image);
        // The text set beforehand shows that the reason is written in every case, and emptied for
        // a usable core.
        std::string reason = "stale";
        EXPECT_EQ(check_core_file(f.path, "./prog", &reason), c.state) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
    }
    std::string reason;
    // A core that does not exist is a state of its own, without a reason, as there is nothing to
    // tell the user.
    EXPECT_EQ(check_core_file("/nonexistent/prog.core", "prog", &reason), CORE_NONE);
    EXPECT_EQ(reason, "");
    // A directory does exist, so it is ignored with a reason and not treated as absent.
    EXPECT_EQ(check_core_file("/tmp", "prog", &reason), CORE_IGNORED);
    EXPECT_EQ(reason, "it is not a file");
}

} // namespace
