// A test-side information loader: modules and submodules are registered by
// name with a builder that enters their entities through the front end's
// own calls, and are entered when use_module or a submodule opener asks
// the reader for them (load_module / load_submodule).  Each load is
// counted, so that a test can see that a module is read once however often
// it is used.
//
// Use with the Symbols fixture (symbol_fixtures.h): call
// module_loader::install() in the test (or its SetUp) after the stores are
// fresh, register with define_module / define_submodule, then USE.
//
// A builder runs with the module's (or submodule's) scope current and must
// leave it current on return; the loader then closes the scope and
// restores the scope that was current when the load was asked for.
#pragma once

#include <functional>
#include <string>
#include <deque>

#include "reader/info_reader.h"
#include "symbols/module_use.h"
#include "symbols/name_entry.h"
#include "symbols/scopes.h"
#include "core/string_table.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "symbols/end_of_scope.h"
#include "symbol_fixtures.h"

namespace module_loader {

using Builder = std::function<void()>;

// Whether the loader closes scopes with end_scope (the front end's own end
// of a module, with its checks), or by hand: clearing the module's
// being-entered bit and returning to the parent, which is all the lookups
// need.
inline bool use_end_scope = true;

struct Module_definition {
    std::string name;
    bool intrinsic = false;
    bool not_present = false;  // MODULE_NOT_PRESENT: entities from an information file
    Builder build;
    int loads = 0;
};

struct Submodule_definition {
    std::string ancestor;
    std::string parent;  // empty: the parent is the ancestor module
    std::string name;
    Builder build;
    int loads = 0;
};

inline std::deque<Module_definition> &modules()
{
    static std::deque<Module_definition> m;
    return m;
}

inline std::deque<Submodule_definition> &submodules()
{
    static std::deque<Submodule_definition> s;
    return s;
}

inline Stringptr str(const std::string &text)
{
    return addchs_(text.data(), int32_t(text.size()));
}

// Registers a module (an intrinsic one with intrinsic set).  An empty
// builder gives a module without entities.
inline Module_definition &define_module(const std::string &name, Builder build = {},
                                        bool intrinsic = false)
{
    Module_definition d;
    d.name = name;
    d.intrinsic = intrinsic;
    d.build = std::move(build);
    modules().push_back(std::move(d));
    return modules().back();
}

// Registers submodule `name` of `ancestor`, whose parent is the submodule
// `parent` (empty: the ancestor module).  load_submodule finds it by the
// text "ANCESTOR:NAME".
inline Submodule_definition &define_submodule(const std::string &ancestor,
                                              const std::string &parent, const std::string &name,
                                              Builder build = {})
{
    Submodule_definition d;
    d.ancestor = ancestor;
    d.parent = parent;
    d.name = name;
    d.build = std::move(build);
    submodules().push_back(std::move(d));
    return submodules().back();
}

// How often the module (of that nature) was loaded.
inline int loads(const std::string &name, bool intrinsic = false)
{
    for (const Module_definition &d : modules())
        if (d.name == name && d.intrinsic == intrinsic) return d.loads;
    return 0;
}

// How often the submodule "ANCESTOR:NAME" was loaded.
inline int submodule_loads(const std::string &text)
{
    for (const Submodule_definition &d : submodules())
        if (d.ancestor + ":" + d.name == text) return d.loads;
    return 0;
}

// Closes the scope the builder left current (module or submodule scope s).
inline void close_scope(Scope *s)
{
    if (use_end_scope) {
        current_scope = s;
        end_scope();
        return;
    }
    Symbol *own = s->own_symbol;
    if (own != nullptr && own->sclass == S_MODULE) {
        own->mod.naming_flags &= uint8_t(~MODULE_SCOPE_NAMED);
        if ((own->mod.module_flags & MODULE_NOT_PRESENT) && in_notpresent_module > 0)
            --in_notpresent_module;
    }
    // A submodule scope returns to the global scope, as end_scope does.
    current_scope = s->kind == SCOPE_SUBMODULE ? global_scope : s->parent;
}

// Enters a module now, as the reader does: declared in the global scope,
// its scope opened under the global scope and named, the builder run, the
// scope closed; the scope current before is restored.  The module symbol.
inline Symbol *enter_module(Module_definition &d)
{
    ++d.loads;
    Scope *saved = current_scope;
    current_scope = global_scope;
    Symptr m = ideclare_module(str(d.name), d.intrinsic ? 1 : 0);
    Symbol *ms = symptr_to_symbolptr(m);
    if (d.not_present) ms->mod.module_flags |= MODULE_NOT_PRESENT;
    Scope *s = begin_scope(SCOPE_MODULE);
    iname_scope(m);
    if (d.build) d.build();
    close_scope(s);
    current_scope = saved;
    return ms;
}

// Enters the registered module of that name (and nature) at once; null
// when none is registered.
inline Symbol *enter_module(const std::string &name, bool intrinsic = false)
{
    for (Module_definition &d : modules())
        if (d.name == name && d.intrinsic == intrinsic) return enter_module(d);
    return nullptr;
}

// load_module: nature 1 loads the intrinsic definition, 2 the non-intrinsic
// one, 0 (and 3) the non-intrinsic one when registered, else the intrinsic
// one.  An unregistered name loads nothing and reports nothing (like an
// information file that names no source), so that use_module's own
// messages for a missing module show.
inline void load(Stringptr name, int nature)
{
    std::string text = strptr_to_charp(name);
    Module_definition *chosen = nullptr;
    for (Module_definition &d : modules()) {
        if (d.name != text) continue;
        if (nature == 1 ? d.intrinsic : !d.intrinsic) {
            chosen = &d;
            break;
        }
        if (nature != 1 && nature != 2 && chosen == nullptr) chosen = &d;  // intrinsic fallback
    }
    if (chosen != nullptr) enter_module(*chosen);
}

// load_submodule: enters the parent submodule named by text through
// old_submodule (with the global scope current) and returns its symbol.
inline Symbol *load_sub(Symbol *, const char *text, Stringptr)
{
    for (Submodule_definition &d : submodules()) {
        if (d.ancestor + ":" + d.name != text) continue;
        ++d.loads;
        Scope *saved = current_scope;
        current_scope = global_scope;
        Symptr sm = old_submodule(str(d.ancestor), d.parent.empty() ? 0 : str(d.parent),
                                  str(d.name));
        Symbol *result = nullptr;
        if (sm != 0) {
            result = symptr_to_symbolptr(sm);
            Scope *s = current_scope;
            if (d.build) d.build();
            close_scope(s);
        }
        current_scope = saved;
        return result;
    }
    return nullptr;
}

inline const Information_loader &loader()
{
    static const Information_loader l{load, load_sub};
    return l;
}

// Forgets every registration, closes scopes with end_scope again and
// installs the loader.
inline void install()
{
    use_end_scope = true;
    modules().clear();
    submodules().clear();
    set_information_loader(&loader());
}

inline void uninstall() { set_information_loader(nullptr); }

// The symbol fixture with this loader installed.
class Symbols_with_loader : public symbol_fixtures::Symbols {
protected:
    void SetUp() override
    {
        Symbols::SetUp();
        install();
    }
    void TearDown() override
    {
        uninstall();
        Symbols::TearDown();
    }
};

} // namespace module_loader
