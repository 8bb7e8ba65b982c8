// What the handlers of the leaf evaluation share: the attribute set one
// evaluation fills in, its common exits, and the entry points of the
// handler of each kind of leaf.  Private to the expression folder.
//
// Every handler fills in the attribute set and ends in one of the exits
// below, which write it into the node and give 1; a handler that fails
// returns 0 and leaves the node's attributes as they were.  Each call of
// evleaf keeps its own set, so nested evaluations do not disturb it.
#pragma once

#include <cstdint>

#include "core/type_codes.h"
#include "core/uindex.h"

struct Symbol;

struct Leaf {
    Inode node;
    int mode;
    Stringptr defined_name;  // the statement function being defined, or 0
    Symbol *sym = nullptr;     // the bound symbol, references followed
    Symbol *source = nullptr;  // the symbol whose type the leaf takes
    uint32_t type = DT_ERROR;
    int32_t kind = 0;
    int32_t length = 0;
    uint32_t cdtype = 0;
    uint32_t rank = 0;
    Shapeptr shape = 0;
    bool constant = false;
    bool polymorphic = false;
    bool procedure = false;
    bool pointer = false;
    bool allocatable = false;
};

// Writes the set into the node (bits 5 to 8 of its flags are kept); 1.
int leaf_epilogue(Leaf &l);
// Not a constant: the constant, polymorphic and procedure flags cleared.
int leaf_not_constant(Leaf &l);
// A constant: the constant flag set, polymorphic and procedure cleared.
int leaf_constant(Leaf &l);
// A literal: a constant scalar with no flag but the constant flag.
int literal_epilogue(Leaf &l);

// The node type of the leaf's parent, 0 when it has none.
uint32_t parent_type(Inode leaf);
// 1 when the node is its parent's first daughter.
bool is_first_daughter(Inode node);

// The handlers, by kind of leaf.
int bind_name_leaf(Leaf &l);             // names and component names
// A component name given as text: 1 or 0 when it is finished, or
// TEXT_NAME_BOUND when it has become a component-name leaf to be bound.
constexpr int TEXT_NAME_BOUND = 2;
int component_name_as_text(Leaf &l);
int variable_leaf(Leaf &l);              // class 14
int parameter_leaf(Leaf &l);             // class 15
int component_leaf(Leaf &l);             // class 18
int implied_do_variable_leaf(Leaf &l);   // class 24
int type_parameter_leaf(Leaf &l);        // class 27
int procedure_leaf(Leaf &l);             // class 17
int entry_leaf(Leaf &l);                 // class 16
int procedure_component_leaf(Leaf &l);   // class 26
int procedure_designator(Leaf &l);       // classes 7 and 25, and the tail of 16, 17, 26
int literal_leaf(Leaf &l);               // literals, the omitted operand, labels

// The restrictions on variables in the restricted evaluation modes: 1 when
// the leaf goes on, 0 after a message.  `implied_do` applies only the rule
// on array declarators not yet evaluated.
int restricted_variable_rules(Leaf &l, bool implied_do);
