// The symbol tables of the session fixture program (tests/fixtures/session/
// prog.f90) as the debug information describes them, and a scripted gdb for
// the commands that talk to gdb themselves: every command is recorded with
// its reply mode and answered from canned gdb 13 replies.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "backend/conversation.h"
#include "commands/breakpoints.h"
#include "commands/command_table.h"
#include "names_fixture.h"
#include "recording_gdb.h"

namespace session_fixture {

using namespace names_fixture;

struct Sent {
    int mode;
    std::string command;
    bool operator==(const Sent &o) const { return mode == o.mode && command == o.command; }
};

inline std::ostream &operator<<(std::ostream &os, const Sent &s)
{
    return os << "(" << s.mode << ") " << s.command;
}

struct Scripted_gdb {
    std::vector<Sent> sent;
    std::map<std::string, std::string> replies;  // command (newline included) -> reply lines
};

inline Scripted_gdb &scripted()
{
    static Scripted_gdb g;
    return g;
}

inline int scripted_exchange(int mode, const char *command, Reply_lines *replies)
{
    Scripted_gdb &g = scripted();
    std::string cmd = command != nullptr ? command : "";
    g.sent.push_back({mode, cmd});
    auto it = g.replies.find(cmd);
    return recording_gdb::hand_on(it != g.replies.end() ? it->second : std::string(), replies);
}

// A null-terminated list of heap lines, as the command loop hands a
// decoder, made from a text of lines.
struct Lines {
    std::vector<char *> list;
    explicit Lines(const std::string &text)
    {
        for (const std::string &l : recording_gdb::lines_of(text)) list.push_back(strdup(l.c_str()));
        list.push_back(nullptr);
    }
    ~Lines()
    {
        for (char *l : list) std::free(l);
    }
    char **data() { return list.data(); }
};

// module M (V, MSUB(N)); program PROG (I, TOTAL, X); SUB(K, ACC) with J and
// the SAVE variable S; OUTER(X) with Y and the internal INNER (Z); WIDE
// with seven dummies.
class Session : public Names {
protected:
    void SetUp() override
    {
        Names::SetUp();
        scripted() = Scripted_gdb{};
        frame_exchange = scripted_exchange;
        command_exchange = scripted_exchange;
        bp_list.clear();
        handler = nullptr;
        decoder = nullptr;
        catch_quit = core_active = 0;

        m_scope = module("M", &m);
        v = variable("V", m_scope, STG_STATIC, 0, DT_INTEGER);
        v->access = ACCESS_PUBLIC;
        msub_scope = procedure(m_scope, "MSUB", PK_MODULE, DT_SUBROUTINE, &msub);
        dummy(msub, "N", msub_scope);

        prog_scope = procedure(global_scope, "PROG", PK_MAIN, DT_UNKNOWN, &prog);
        program_name = S("PROG");
        variable("I", prog_scope, STG_AUTOMATIC, 0, DT_INTEGER);
        total = variable("TOTAL", prog_scope, STG_AUTOMATIC, 0, DT_INTEGER);
        variable("X", prog_scope, STG_AUTOMATIC);

        sub_scope = procedure(global_scope, "SUB", PK_EXTERNAL, DT_SUBROUTINE, &sub);
        dummy(sub, "K", sub_scope);
        dummy(sub, "ACC", sub_scope);
        variable("J", sub_scope, STG_AUTOMATIC, 0, DT_INTEGER);
        saved = variable("S", sub_scope, STG_STATIC_REFERENCED, 0, DT_INTEGER);

        outer_scope = procedure(global_scope, "OUTER", PK_EXTERNAL, DT_SUBROUTINE, &outer);
        dummy(outer, "X", outer_scope);
        y = variable("Y", outer_scope, STG_AUTOMATIC);
        inner_scope = procedure(outer_scope, "INNER", PK_INTERNAL, DT_SUBROUTINE, &inner);
        variable("Z", inner_scope, STG_AUTOMATIC);

        wide_scope = procedure(global_scope, "WIDE", PK_EXTERNAL, DT_SUBROUTINE, &wide);
        for (const char *name : {"FIRST_ARGUMENT", "SECOND_ARGUMENT", "THIRD_ARGUMENT",
                                 "FOURTH_ARGUMENT", "FIFTH_ARGUMENT", "SIXTH_ARGUMENT",
                                 "SEVENTH_ARGUMENT"})
            dummy(wide, name, wide_scope);
        current_scope = global_scope;
    }
    void TearDown() override
    {
        command_exchange = dbx_process;
        bp_list.clear();
        handler = nullptr;
        Names::TearDown();
    }

    void dummy(Symbol *proc, const char *name, Scope *scope)
    {
        add_dummy(proc, variable(name, scope, STG_DUMMY, ATTR_DUMMY, DT_INTEGER));
    }

    static void reply(const std::string &command, const std::string &lines)
    {
        scripted().replies[command] = lines;
    }
    static std::vector<Sent> sent()
    {
        std::vector<Sent> s = scripted().sent;
        scripted().sent.clear();
        return s;
    }

    // Runs a translator on a command line as the dispatcher rebuilt it:
    // the commands it queued, its reply mode, and whether it left the
    // decoder (the command loop then sends and decodes).
    struct Translated {
        std::vector<std::string> queued;
        int mode;
        bool decodes;
    };
    static Translated translate(Translator t, Decoder d, const std::string &line)
    {
        handler = t;
        decoder = d;
        char *text = strdup(line.c_str());
        char *buff[8] = {};
        int mode = REPLY_RUNNING;
        t(text, buff, &mode);
        Translated r{{}, mode, decoder != nullptr};
        for (char *c : buff)
            if (c != nullptr) {
                r.queued.push_back(c);
                std::free(c);
            }
        std::free(text);
        return r;
    }
    // Runs a decoder on reply lines and returns what it showed.
    std::string decode(Decoder d, const std::string &lines)
    {
        Lines l(lines);
        d(l.data());
        return shown();
    }

public:
    Scope *m_scope, *msub_scope, *prog_scope, *sub_scope, *outer_scope, *inner_scope, *wide_scope;
    Symbol *m, *v, *msub, *prog, *total, *sub, *saved, *outer, *y, *inner, *wide;
};

} // namespace session_fixture
