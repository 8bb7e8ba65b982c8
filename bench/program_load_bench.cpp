// Entering whole programs through the front end's own calls, as the
// information-file reader enters them, at growing sizes; each benchmark
// times the entry and end of every scope of one program, from fresh stores,
// and reports time_per_symbol (the time over the number of names the
// program declares) besides the total:
//
//   BM_module_use_all    a module with N variables and N/10 module
//                        procedures, used by a main program without ONLY
//   BM_module_use_only   the same, used with an ONLY list naming every
//                        variable and procedure
//   BM_module_chain      M modules of 10 variables, each using the one
//                        before; the main program uses the last
//   BM_module_lattice    M modules of 10 variables, each using every one
//                        before it; the main program uses the last (also
//                        reported per USE statement, of which there are
//                        M(M-1)/2)
//   BM_internal_procs    a subroutine with N variables and N internal
//                        procedures, each using one host variable
//   BM_implicit_names    a subroutine with N implicitly typed names
//   BM_modproc_forward   a module with P module procedures, each calling
//                        the one after it (a forward reference the end
//                        of the module settles), used by a main program
//
// Modules are entered by a loader installed in the reader's place, which
// runs their builders when use_module asks for them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/alloc.h"
#include "diagnostics/diagnostics.h"
#include "symbols/dummy_arguments.h"
#include "symbols/end_of_scope.h"
#include "symbols/implicit.h"
#include "reader/info_reader.h"
#include "symbols/module_use.h"
#include "symbols/name_entry.h"
#include "symbols/scope_checks.h"
#include "symbols/scopes.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "symbols/type_declarations.h"
#include "core/type_spec.h"
#include "symbols/use_completion.h"

namespace {

constexpr uint32_t INTEGER = 1, REAL = 2, SUBROUTINE = 8;

Type_spec of(uint32_t type) { return Type_spec{type, 0, 0}; }

void set_and_used(Symptr s)
{
    flag(s, ATTR_VALUE_SET);
    flag(s, ATTR_REFERENCED);
}

Stringptr str(const std::string &text) { return addchs_(text.data(), int32_t(text.size())); }

std::string numbered(const char *prefix, int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", prefix, i);
    return name;
}

// Messages are counted, not written: a clean program says nothing, and a
// benchmark that starts to say something has stopped measuring the program
// it claims to.
long messages_seen = 0;
void count_message(const Message_record &) { ++messages_seen; }

// Fresh stores, as a new process has them.
void fresh_stores()
{
    inistr_();
    f2003_option = 0;
    syntax_error = 0;
    in_parser = 0;
    in_notpresent_module = 0;
    strange_scoping_kluge = 0;
    u_option = 0;
    warn_assuming_subroutine = 0;
    inisym_();
    message_sink = count_message;
    total_errors = total_warnings = total_info = 0;
}

void drop_stores()
{
    reset_scope_store();
    for (Symbol_chunk &c : symtbl) c.used = 0;
    n_symbols = 0;
}

// ---------------------------------------------------------------------------
// The loader: modules registered by name with a builder, entered when
// use_module asks for them (declared in the global scope, scope opened and
// named, built, ended with end_scope).

using Builder = void (*)(int index);
struct Registered {
    Builder build;
    int index;
};
// By name: finding the module asked for costs the same however many are
// registered, so that the loader adds nothing that grows with the program.
std::unordered_map<std::string, Registered> registered;

void load(Stringptr name, int)
{
    auto it = registered.find(strptr_to_charp(name));
    if (it == registered.end()) return;
    const Registered &r = it->second;
    Scope *saved = current_scope;
    current_scope = global_scope;
    Symptr m = ideclare_module(name, 0);
    begin_scope(SCOPE_MODULE);
    iname_scope(m);
    r.build(r.index);
    end_scope();
    current_scope = saved;
}

Symbol *load_sub(Symbol *, const char *, Stringptr) { return nullptr; }

const Information_loader loader{load, load_sub};

// One measured program: stores made fresh and the loader installed outside
// the timing, the program entered inside it.
template <typename Enter>
void measure(benchmark::State &state, double names, Enter enter)
{
    long messages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fresh_stores();
        set_information_loader(&loader);
        messages_seen = 0;
        state.ResumeTiming();
        enter();
        state.PauseTiming();
        messages += messages_seen;
        if (current_scope != global_scope) std::abort();
        set_information_loader(nullptr);
        drop_stores();
        registered.clear();
        state.ResumeTiming();
    }
    state.counters["names"] = names;
    state.counters["messages"] = benchmark::Counter(double(messages), benchmark::Counter::kAvgIterations);
    state.counters["time_per_symbol"] = benchmark::Counter(
        names, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

Symptr variable(const std::string &name, uint32_t type)
{
    Symptr v = ideclare_symbol(str(name), S_VARIABLE);
    yydtype(v, of(type));
    return v;
}

// A module procedure (or internal procedure) with one local, entered with
// its host's scope current.
void contained_subroutine(const std::string &name, int pkind, const std::string &host_var)
{
    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr p = new_scope(str(name), S_PROCEDURE, pkind, 0);
    if (p == 0) std::abort();
    yydtype(p, of(SUBROUTINE));
    set_and_used(variable("T", REAL));
    if (!host_var.empty()) set_and_used(iget_symbol(str(host_var), S_VARIABLE));
    end_scope();
}

Scope *open_main(const char *name)
{
    current_scope = global_scope;
    Scope *s = begin_scope(SCOPE_PROGRAM_UNIT);
    if (new_scope(str(name), S_PROCEDURE, PK_MAIN, 0) == 0) std::abort();
    return s;
}

// ---------------------------------------------------------------------------
// A module with N variables and N/10 module procedures.

int module_size = 0;

void build_big_module(int)
{
    for (int i = 0; i < module_size; ++i) set_and_used(variable(numbered("V", i), REAL));
    for (int i = 0; i < module_size / 10; ++i)
        contained_subroutine(numbered("P", i), PK_MODULE, "");
}

void enter_module_user(int n, bool only)
{
    module_size = n;
    registered["BIG"] = {build_big_module, 0};
    open_main("MAIN");
    Symptr m = use_module(str("BIG"), only ? 1 : 0, 0);
    if (m == 0) std::abort();
    if (only) {
        for (int i = 0; i < n; ++i) use_list(m, str(numbered("V", i)), 0);
        for (int i = 0; i < n / 10; ++i) use_list(m, str(numbered("P", i)), 0);
    }
    end_use_statement(m);
    // The main program refers to every variable and calls every procedure.
    for (int i = 0; i < n; ++i) flag(iget_symbol(str(numbered("V", i)), S_VARIABLE), ATTR_REFERENCED);
    for (int i = 0; i < n / 10; ++i)
        flag(iget_symbol(str(numbered("P", i)), S_PROCEDURE), ATTR_INVOKED);
    end_scope();
}

void BM_module_use_all(benchmark::State &state)
{
    int n = int(state.range(0));
    measure(state, n + n / 10, [n] { enter_module_user(n, false); });
}
BENCHMARK(BM_module_use_all)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_module_use_only(benchmark::State &state)
{
    int n = int(state.range(0));
    measure(state, n + n / 10, [n] { enter_module_user(n, true); });
}
BENCHMARK(BM_module_use_only)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Chains and lattices of M modules: module Mk declares 10 variables of its
// own and uses M(k-1) (chain) or every Mj, j < k (lattice).

constexpr int PER_MODULE = 10;
bool lattice = false;

void build_linked_module(int k)
{
    int first = lattice ? 0 : k - 1;
    for (int j = first < 0 ? 0 : first; j < k; ++j) {
        Symptr m = use_module(str(numbered("M", j)), 0, 0);
        if (m == 0) std::abort();
        end_use_statement(m);
    }
    for (int i = 0; i < PER_MODULE; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "X%d_%d", k, i);
        set_and_used(variable(name, INTEGER));
    }
}

void enter_linked(int m_count, bool as_lattice)
{
    lattice = as_lattice;
    for (int k = 0; k < m_count; ++k) registered[numbered("M", k)] = {build_linked_module, k};
    open_main("MAIN");
    Symptr m = use_module(str(numbered("M", m_count - 1)), 0, 0);
    if (m == 0) std::abort();
    end_use_statement(m);
    // The first module's first variable, reached through the whole chain.
    flag(iget_symbol(str("X0_0"), S_VARIABLE), ATTR_REFERENCED);
    end_scope();
}

void BM_module_chain(benchmark::State &state)
{
    int m = int(state.range(0));
    measure(state, m * PER_MODULE, [m] { enter_linked(m, false); });
}
BENCHMARK(BM_module_chain)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_module_lattice(benchmark::State &state)
{
    int m = int(state.range(0));
    measure(state, m * PER_MODULE, [m] { enter_linked(m, true); });
    // A lattice of M modules has M(M-1)/2 USE statements between them.
    double uses = double(m) * double(m - 1) / 2 + 1;
    state.counters["time_per_use"] = benchmark::Counter(
        uses, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_module_lattice)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// A subroutine with N variables and N internal procedures, procedure Ik
// using host variable Hk.

void enter_internal_procs(int n)
{
    current_scope = global_scope;
    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr host = new_scope(str("HOST"), S_PROCEDURE, PK_EXTERNAL, 0);
    if (host == 0) std::abort();
    yydtype(host, of(SUBROUTINE));
    for (int i = 0; i < n; ++i) set_and_used(variable(numbered("H", i), REAL));
    for (int i = 0; i < n; ++i) flag(iget_symbol(str(numbered("I", i)), S_PROCEDURE), ATTR_INVOKED);
    for (int i = 0; i < n; ++i) contained_subroutine(numbered("I", i), PK_INTERNAL, numbered("H", i));
    end_scope();
}

void BM_internal_procs(benchmark::State &state)
{
    int n = int(state.range(0));
    measure(state, 2 * n, [n] { enter_internal_procs(n); });
}
BENCHMARK(BM_internal_procs)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// A subroutine with N implicitly typed names, set and used.

void enter_implicit_names(int n)
{
    current_scope = global_scope;
    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr unit = new_scope(str("TYPED"), S_PROCEDURE, PK_EXTERNAL, 0);
    if (unit == 0) std::abort();
    yydtype(unit, of(SUBROUTINE));
    for (int i = 0; i < n; ++i) set_and_used(iget_symbol(str(numbered("J", i)), S_VARIABLE));
    end_scope();
}

void BM_implicit_names(benchmark::State &state)
{
    int n = int(state.range(0));
    measure(state, n, [n] { enter_implicit_names(n); });
}
BENCHMARK(BM_implicit_names)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// A module with P module procedures Qk, each calling Q(k+1) before the
// module has entered it; the main program uses the module and calls Q0.

int forward_count = 0;

void build_forward_module(int)
{
    for (int i = 0; i < forward_count; ++i) {
        begin_scope(SCOPE_PROGRAM_UNIT);
        Symptr p = new_scope(str(numbered("Q", i)), S_PROCEDURE, PK_MODULE, 0);
        if (p == 0) std::abort();
        yydtype(p, of(SUBROUTINE));
        set_and_used(variable("T", REAL));
        if (i + 1 < forward_count) flag(iget_symbol(str(numbered("Q", i + 1)), S_PROCEDURE), ATTR_INVOKED);
        end_scope();
    }
}

void enter_forward_module(int n)
{
    forward_count = n;
    registered["FWD"] = {build_forward_module, 0};
    open_main("MAIN");
    Symptr m = use_module(str("FWD"), 0, 0);
    if (m == 0) std::abort();
    end_use_statement(m);
    flag(iget_symbol(str("Q0"), S_PROCEDURE), ATTR_INVOKED);
    end_scope();
}

void BM_modproc_forward(benchmark::State &state)
{
    int n = int(state.range(0));
    measure(state, n, [n] { enter_forward_module(n); });
}
BENCHMARK(BM_modproc_forward)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
