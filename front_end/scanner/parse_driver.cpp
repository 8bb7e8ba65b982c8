// The parse driver: prepares the front end's tables, runs the statement
// grammar and links every node of the finished tree to its parent.
//
// kelvo has no statement grammar of its own; one is registered with
// set_statement_grammar.  Without one, yparse_ fails (a nonzero result)
// and links nothing.
//
// The link pass walks the tree in pre-order without recursion: it goes down
// first daughters and along next siblings, and climbs back through the
// parent links it has just set, so it needs no stack and visits each node
// once whatever the tree's depth.

#include "scanner/parser_support.h"

#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "symbols/symbols.h"

namespace parse_driver {
uint8_t initialised = 0;
}

namespace {

int (*statement_grammar)() = nullptr;

// The result a driver gets when no grammar is registered.
constexpr int NO_GRAMMAR = 1;

void link_parents()
{
    Inode root = make_inode(PT_root);
    int64_t first = DOWN(root);
    if (first <= 0) return;
    PT_setu(root, root);
    Inode parent = root;
    Inode n = Inode(first);
    for (;;) {
        PT_setu(n, parent);
        int64_t d = DOWN(n);
        if (d > 0) {
            parent = n;
            n = Inode(d);
            continue;
        }
        while (NEXT(n) == 0) {
            n = UP(n);
            if (n == root) return;
        }
        parent = UP(n);
        n = NEXT(n);
    }
}

} // namespace

void set_statement_grammar(int (*grammar)()) { statement_grammar = grammar; }

void init_parser()
{
    inistr_();
    yz_init();
    inisym_();
    parse_driver::initialised = 1;
}

int yparse_(int32_t *errors, int32_t *warnings)
{
    if (!parse_driver::initialised) {
        // Each run without init_parser starts from empty tables.
        inistr_();
        yz_init();
        inisym_();
    }
    in_parser = 1;
    int result = statement_grammar != nullptr ? statement_grammar() : NO_GRAMMAR;
    in_parser = 0;
    *errors = ypnerr_();
    *warnings = ypnwarn();
    if (result != 0 || *errors != 0) return result;
    link_parents();
    return result;
}
