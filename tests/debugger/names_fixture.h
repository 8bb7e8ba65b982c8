// A small program's symbol tables, built as the debug information
// describes them, for the name translation and printer tests; a recording
// stand-in for gdb that answers "frame" and "where" from canned replies;
// and the screen captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backend/conversation.h"
#include "commands/command_table.h"
#include "core/arrayinfo.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "fortran/names.h"
#include "reader/info_reader.h"
#include "recording_gdb.h"
#include "symbol_fixtures.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"

namespace names_fixture {

using namespace symbol_fixtures;

// gdb as the frame moves see it: every command is recorded; "frame" and
// "where" are answered from the canned replies, anything else with nothing.
struct Fake_gdb {
    std::vector<std::string> sent;
    std::string frame_reply;
    std::string where_reply;
};

inline Fake_gdb &fake_gdb()
{
    static Fake_gdb g;
    return g;
}

inline int fake_exchange(int, const char *command, Reply_lines *replies)
{
    Fake_gdb &g = fake_gdb();
    std::string cmd = command != nullptr ? command : "";
    g.sent.push_back(cmd);
    const std::string *reply = cmd == "frame\n" ? &g.frame_reply : cmd == "where\n" ? &g.where_reply : nullptr;
    return recording_gdb::hand_on(reply != nullptr ? *reply : std::string(), replies);
}

class Names : public Symbols {
protected:
    void SetUp() override
    {
        Symbols::SetUp();
        fake_gdb() = Fake_gdb{};
        frame_exchange = fake_exchange;
        f77_option = 0;
        program_name = 0;
        saved_frame = 0;
        frame_number = jumped_to_frame = 0;
        frame_saved_scope = nullptr;
        captured = std::tmpfile();
        screen = captured;
        decoder = nullptr;
    }
    void TearDown() override
    {
        screen = stdout;
        free_cells();
        if (captured != nullptr) std::fclose(captured);
        frame_exchange = dbx_process;
        f77_option = 0;
        program_name = 0;
        current_scope = global_scope;
        Symbols::TearDown();
    }
    // What was written to screen since the last call.
    std::string shown()
    {
        std::string text;
        std::fflush(captured);
        std::rewind(captured);
        for (int c; (c = std::fgetc(captured)) != EOF;) text += char(c);
        std::fclose(captured);
        captured = std::tmpfile();
        screen = captured;
        return text;
    }
    // The lines of the messages reported since the last call.
    std::vector<std::string> said()
    {
        std::vector<std::string> lines;
        for (const Recorded &r : recorded()) lines.push_back(r.line);
        recorded().clear();
        return lines;
    }

    // A procedure of a kind and type named in a parent scope, with its own
    // scope.
    static Scope *procedure(Scope *parent, const char *name, int pkind, uint32_t type, Symbol **own)
    {
        Scope *s = named_scope(parent, SCOPE_PROGRAM_UNIT, name, S_PROCEDURE);
        s->own_symbol->pkind = uint8_t(pkind);
        s->own_symbol->type = type;
        if (own != nullptr) *own = s->own_symbol;
        return s;
    }
    static Scope *module(const char *name, Symbol **own)
    {
        Scope *s = named_scope(global_scope, SCOPE_MODULE, name, S_MODULE);
        if (own != nullptr) *own = s->own_symbol;
        return s;
    }
    static Symbol *variable(const char *name, Scope *scope, int storage, uint32_t flags = 0,
                            uint32_t type = 2)
    {
        Symbol *v = sym(name, S_VARIABLE, scope);
        v->storage_class = uint8_t(storage);
        v->flags |= flags;
        v->type = type;
        return v;
    }
    static void add_dummy(Symbol *proc, Symbol *d)
    {
        Symbol_cell **tail = &proc->proc.dummies;
        while (*tail != nullptr) tail = &(*tail)->next;
        *tail = new Symbol_cell{d, nullptr};
        cells().push_back(*tail);
    }
    static void add_member(Symbol_cell **list, Symbol *m)
    {
        while (*list != nullptr) list = &(*list)->next;
        *list = new Symbol_cell{m, nullptr};
        cells().push_back(*list);
    }
    static std::vector<Symbol_cell *> &cells()
    {
        static std::vector<Symbol_cell *> c;
        return c;
    }
    static void free_cells()
    {
        for (Symbol_cell *c : cells()) delete c;
        cells().clear();
    }

    struct Bound {
        int64_t lower, upper;
        uint8_t lower_kind, upper_kind;
    };
    // Array information with these dimensions (bound kinds: 1 constant,
    // 2 expression, 3 deferred, 4 assumed size, 5 implicit 1).
    static arrayinfo *array_of(const std::vector<Bound> &dims)
    {
        arrayinfo *ai = mk_ai(1);
        ai->rank = uint8_t(dims.size());
        for (size_t d = 0; d < dims.size(); ++d) {
            ai->dims[d].lower = dims[d].lower;
            ai->dims[d].upper = dims[d].upper;
            ai->dims[d].lower_kind = dims[d].lower_kind;
            ai->dims[d].upper_kind = dims[d].upper_kind;
        }
        return ai;
    }

    static std::string access(Symbol *s, Scope *from)
    {
        Scope *saved = current_scope;
        current_scope = from;
        std::string text = c_access_expression(s);
        current_scope = saved;
        return text;
    }
    static std::string lvalue(Symbol *s, Scope *from)
    {
        Scope *saved = current_scope;
        current_scope = from;
        char buffer[C_NAME_BUFFER];
        write_var(s, buffer);
        current_scope = saved;
        return buffer;
    }

    FILE *captured = nullptr;
};

// subroutine SUB(K) with locals, COMMON, EQUIVALENCE, SAVE and frame
// variables and the internal procedure INNER; subroutine OTHER; program
// PROG with INNER and type T; an unnamed main program with INNER and T;
// module M with V, F (and F's internal G), type T and EQUIVALENCE member E;
// module M_1 with F_1; the subroutine MY_SUB.
class Small_program : public Names {
protected:
    void SetUp() override
    {
        Names::SetUp();
        sub_scope = procedure(global_scope, "SUB", PK_EXTERNAL, DT_SUBROUTINE, &sub);
        other_scope = procedure(global_scope, "OTHER", PK_EXTERNAL, DT_SUBROUTINE, nullptr);
        x = variable("X", sub_scope, STG_AUTOMATIC);
        k = variable("K", sub_scope, STG_DUMMY, ATTR_DUMMY, DT_INTEGER);
        add_dummy(sub, k);
        blk = sym("BLK", S_COMMON, sub_scope);
        blank = sym("$common", S_COMMON, sub_scope);
        c = variable("C", sub_scope, STG_COMMON);
        c->target = blk;
        cb = variable("CB", sub_scope, STG_COMMON);
        cb->target = blank;
        eq = variable("EQ", sub_scope, STG_EQUIVALENCE);
        eq->var.equiv_group = 3;
        saved = variable("S", sub_scope, STG_STATIC_REFERENCED);
        saved14 = variable("S14", sub_scope, STG_STATIC_14);
        framed = variable("Y", sub_scope, STG_AUTOMATIC_REFERENCED, ATTR_INNER_REF);
        framed13 = variable("Y13", sub_scope, STG_VARIABLE_REFERENCED);
        framed15 = variable("Y15", sub_scope, STG_FRAME_15);
        inner_ref = variable("HV", sub_scope, STG_INNER_REF, ATTR_INNER_REF);
        sub_inner_scope = procedure(sub_scope, "INNER", PK_INTERNAL, DT_SUBROUTINE, &sub_inner);

        prog_scope = procedure(global_scope, "PROG", PK_MAIN, DT_UNKNOWN, &prog);
        procedure(prog_scope, "INNER", PK_INTERNAL, DT_SUBROUTINE, &prog_inner);
        prog_type = sym("T", S_TYPE, prog_scope);
        main_scope = procedure(global_scope, "$main$", PK_MAIN, DT_UNKNOWN, &unnamed);
        procedure(main_scope, "INNER", PK_INTERNAL, DT_SUBROUTINE, &main_inner);
        main_type = sym("T", S_TYPE, main_scope);

        m_scope = module("M", &m);
        v = variable("V", m_scope, STG_STATIC);
        v->access = ACCESS_PUBLIC;
        f_scope = procedure(m_scope, "F", PK_MODULE, DT_REAL, &f);
        procedure(f_scope, "G", PK_INTERNAL, DT_SUBROUTINE, &g);
        m_type = sym("T", S_TYPE, m_scope);
        m_eq = variable("E", m_scope, STG_EQUIVALENCE);
        m_eq->var.equiv_group = 2;
        m1_scope = module("M_1", &m1);
        procedure(m1_scope, "F_1", PK_MODULE, DT_REAL, &f1);
        procedure(global_scope, "MY_SUB", PK_EXTERNAL, DT_SUBROUTINE, &my_sub);
        a_b = variable("A_B", sub_scope, STG_INNER_REF);  // kind byte 8, no inner reference
    }

    Scope *sub_scope, *other_scope, *sub_inner_scope, *prog_scope, *main_scope, *m_scope, *f_scope,
        *m1_scope;
    Symbol *sub, *x, *k, *blk, *blank, *c, *cb, *eq, *saved, *saved14, *framed, *framed13,
        *framed15, *inner_ref, *sub_inner, *prog, *prog_inner, *prog_type, *unnamed, *main_inner,
        *main_type, *m, *v, *f, *g, *m_type, *m_eq, *m1, *f1, *my_sub, *a_b;
};

} // namespace names_fixture
