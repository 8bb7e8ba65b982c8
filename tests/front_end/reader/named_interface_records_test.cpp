// NI records against the records that declare their interfaces: the same
// completion whichever comes first, in a module, in a procedure and at the
// level of the file; a generic named as an interface; and the function
// names of length expressions that no record declares.
#include "death_test.h"
#include "core/type_spec.h"
#include "reader_fixture.h"
#include "symbols/symbol_lookup.h"

using namespace reader_fixture;

namespace {

class Named_interface_records : public Reader {
protected:
    // The dump line of the symbol of that name (the first one met).
    static std::string dump_line(const std::string &name)
    {
        std::string dump = dump_loaded_scopes();
        size_t at = dump.find("\n  " + name + " class ");
        if (at == std::string::npos) return "no " + name;
        return dump.substr(at + 3, dump.find('\n', at + 1) - at - 3);
    }
};

const char *const IFACE = "PROC IFACE 1 2 0 0 0 2 8 5 0 0 0 0 0 0 0 0\nVAR X 3   2 8 5 0 0 0 2 0 0 0 1\nENDPROC\n";
const char *const USER = "NIPROC (IFACE) E 1 10 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n";

TEST_F(Named_interface_records, TheSameCompletionInBothRecordOrders)
{
    struct Level {
        const char *name, *before, *after;
    } levels[] = {
        {"module", "MODULE M,1,0\n", "ENDMOD\n"},
        {"procedure", "PROC P 0 1 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n", "ENDPROC\n"},
        {"file", "", ""},
    };
    for (const Level &l : levels) {
        std::string lines[2];
        for (int order = 0; order < 2; ++order) {
            Child_result r = run_in_child([&] {
                std::string body = order == 0 ? std::string(IFACE) + USER : std::string(USER) + IFACE;
                write_file("o.g90", std::string("VN 0 0 4 0 0 0\n") + l.before + body + l.after + "END\n");
                if (read_stab("o.f90", 0) != 1 || !messages().empty()) exit(3);
                fputs(dump_line("E").c_str(), stdout);
                exit(0);
            });
            EXPECT_EQ(r.exit_status, 0) << l.name << " " << order << "\n" << r.err;
            lines[order] = r.out;
        }
        EXPECT_NE(lines[0].find("pkind 10 dummies 1"), std::string::npos) << l.name << ": " << lines[0];
        EXPECT_NE(lines[0].find("args X (list of IFACE@"), std::string::npos) << l.name << ": " << lines[0];
        EXPECT_EQ(lines[0], lines[1]) << l.name;
    }
}

// A generic that shares its name with a module procedure stands, as an
// interface, for that procedure.
TEST_F(Named_interface_records, AGenericNamedAsInterfaceIsItsOwnSpecific)
{
    write_file("g.g90", "VN 0 0 4 0 0 0\nMODULE M,1,0\n"
                        "PROC G 1 8 0 0 0 2 8 5 0 0 0 0 0 0 0 0\nVAR X 3   2 8 5 0 0 0 2 0 0 0 1\nENDPROC\n"
                        "GENERIC G : G\nNIPROC (G) E 1 10 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\nENDMOD\nEND\n");
    ASSERT_EQ(read_stab("g.f90", 0), 1);
    EXPECT_EQ(messages(), "");
    EXPECT_NE(dump_line("E").find("args X (list of G@M)"), std::string::npos) << dump_line("E");
}

// A length that references a function no record declares: the name is
// the intrinsic of that name, not a variable; a name that a later record
// of the unit declares is left to that record.
TEST_F(Named_interface_records, UndeclaredFunctionNamesOfLengthsAreIntrinsics)
{
    write_file("l.g90", "VN 0 0 4 0 0 0\nMODULE M,1,0\nPROC S 3 2 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n"
                        "VAR C 3   3 1 a 5 0 0 2 0 0 0 1\n"
                        "VAR D 3   3 1 a =(Fn (Nm LEN_TRIM) (Nm C)) 0 0 2 0 0 0 1\n"
                        "VAR E 3   3 1 a =(Fn (Nm SCALE) (Nm C)) 0 0 2 0 0 0 1\n"
                        "PROC SCALE 0 3 0 0 0 1 4 3 0 0 0 2 0 0 0 0\nENDPROC\nENDPROC\nENDMOD\nEND\n");
    ASSERT_EQ(read_stab("l.f90", 0), 1);
    EXPECT_EQ(messages(), "");
    Scope *s = find_scope(find_in_scope(mkstring("S"),
                                        S_NAME, find_scope(find_in_scope(mkstring("M"), S_MODULE, global_scope, 1, 0)), 1,
                                        0));
    ASSERT_NE(s, nullptr);
    Symbol *len_trim = find_in_scope(mkstring("LEN_TRIM"), S_NAME, s, 1, 0);
    ASSERT_NE(len_trim, nullptr);
    EXPECT_EQ(len_trim->sclass, S_PROCEDURE);
    EXPECT_EQ(len_trim->pkind, PK_INTRINSIC);
    EXPECT_NE(len_trim->proc.intrinsic_index, 0);
    Symbol *scale = find_in_scope(mkstring("SCALE"), S_NAME, s, 1, 0);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->pkind, PK_DUMMY);
}

} // namespace
