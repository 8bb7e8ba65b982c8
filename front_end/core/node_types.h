// Tree node types (`ntype`): one numbering shared by the trees read from
// debug information, the evaluator and statement analysis.  Node types are
// not token codes.  This header names every node type that code outside the
// node store names; the store's own table of leaf forms keeps the numbers
// of the statement-level leaves it classifies.
//
// Where information files write a node with a code of their own, the code is
// given in the comment ("file: Se").

#pragma once

#include <cstdint>

enum Node_type : uint32_t {
    // Type specifiers and declarations.
    N_TS_INTEGER = 13,          // file: KI
    N_TS_REAL = 14,             // file: KR
    N_TS_DOUBLE = 15,           // file: KD
    N_TS_COMPLEX = 16,          // file: KC
    N_TS_LOGICAL = 17,          // file: KL
    N_TS_CHARACTER = 18,        // file: Kh
    N_TS_DOUBLE_COMPLEX = 19,   // file: KZ
    N_TS_STAR = 20,             // part of a type specifier; file: *s.  Also the "*"
                                // of a type-parameter value and of an upper cobound
    N_TYPE_DECL = 32,           // type declaration; file: Ty
    N_IMPLIED_DO = 82,          // implied-DO; file: DO
    N_IMPLIED_DO_CONTROL = 84,  // implied-DO; file: Do
    N_DEFERRED_TYPE_PARAM = 68, // a type-parameter value ":"
    N_INIT_ASSIGN = 161,        // initialisation "= value": the declarator, then the value
    N_INIT_POINTER = 162,       // initialisation "=> target"

    // Statements, also named as the statement codes that checks are given.
    N_IMPLICIT = 34,
    N_DO_CONSTRUCT = 83,
    N_ALLOCATE = 145,
    N_FORALL = 220,
    N_CLASS_IS = 242,
    N_TYPE_IS = 243,
    N_DO_CONCURRENT = 283,

    // Operators.
    N_CONCAT = 90,      // //
    N_EQV = 91,         // .EQV.; file: =L
    N_NEQV = 92,        // .NEQV.; file: !=
    N_OR = 93,          // .OR.; file: |
    N_AND = 94,         // .AND.; file: &
    N_NOT = 95,         // .NOT.; file: !
    N_LT = 96,
    N_LE = 97,
    N_EQ = 98,
    N_NE = 99,
    N_GT = 100,
    N_GE = 101,
    N_PLUS = 102,       // binary +
    N_MINUS = 103,      // binary -
    N_TIMES = 104,
    N_DIVIDE = 105,
    N_UPLUS = 106,      // unary +; file: ++
    N_UMINUS = 107,     // unary -; file: --
    N_POWER = 108,      // **
    N_PAREN = 109,      // parentheses; file: Sp
    N_SUBSTRING = 110,  // file: Ss
    N_SE = 111,         // file: Se
    N_DF = 112,         // file: Df
    N_ARELM = 113,      // array element; file: Ae

    // Literals (leaves holding a Stringptr).
    N_INTEGER_LITERAL = 114,    // file: Ci
    N_PZ = 115,                 // file: Pz
    N_LOGICAL_LITERAL = 116,    // file: CL
    N_REAL_LITERAL = 117,       // file: Cr
    N_CHARACTER_LITERAL = 118,  // file: Cc
    N_DOUBLE_LITERAL = 119,     // file: Cd
    N_BOZ_LITERAL = 120,        // file: Cb

    // References and constructors.
    N_FUNCTION_REFERENCE = 128,  // file: Fn
    N_SFREF = 129,               // statement-function reference
    N_BOUNDS_ASSUMED_SIZE = 139, // a "*" dimension spec; its daughter, when present,
                                 // the lower bound
    N_BOUNDS = 140,              // an explicit dimension spec: the upper bound, or the
                                 // lower and the upper bound
    N_TYPE_SPEC_PART = 141,      // file: Pb
    N_STRUCTURE_CONSTRUCTOR = 142,  // file: Sc
    N_HOLLERITH = 148,           // file: CH
    N_ARRAY_CONSTRUCTOR = 157,   // file: Ac
    N_TYPE_NAME = 163,           // leaf: a derived-type name's Symptr; file: Nt
    N_TYPE_SPEC_PART_2 = 164,    // file: P2
    N_OPERATOR_NAME = 169,       // leaf: a name that may hold '.'; file: No
    N_KEYWORD_ARGUMENT = 170,    // a keyword leaf and the value; file: Pa
    N_NAME = 171,                // leaf: a name's Symptr; file: Nm
    N_TYPE_PARAMS = 172,         // type-parameter list; file: Tp
    N_COMPONENT = 175,           // component reference; file: %
    N_USER_BINARY = 180,         // file: U1
    N_USER_UNARY = 181,          // file: U2
    N_BOUNDS_COMPONENT = 182,    // a ":" dimension spec; its daughter, when present, the
                                 // lower bound
    N_TRIPLET = 185,             // section triplet; file: At, Tr
    N_AM = 200,                  // file: Am
    N_SECTION = 202,             // array section; file: As
    N_COMPONENT_NAME = 207,      // leaf: a component's Symptr
    N_NAME_TEXT = 208,           // leaf: a name's Stringptr, no symbol; file: Cn, Nc
    N_ARGUMENT_KEYWORD = 209,    // leaf: a keyword's Stringptr; file: CK
    N_KIND_LITERAL = 214,        // literal with a kind suffix; file: _
    N_PROCEDURE_NAME = 215,      // leaf: the specific procedure of a resolved generic reference
    N_DEFINED_ASSIGNMENT = 216,  // resolved defined assignment
    N_DEFINED_OPERATION = 218,   // resolved defined operation
    N_FUNCTION_REFERENCE_2 = 219,  // reference resolved through a generic name: the
                                   // specific procedure, then the generic name
    N_TP_ENQUIRY = 277,          // type-parameter enquiry; file: Te
    N_RE = 278,                  // %RE; file: Re
    N_IM = 279,                  // %IM; file: Im
    N_COINDEXED = 298,
    N_ASSUMED_RANK_SPEC = 317,   // the array spec "(..)"
    N_COMPONENT_2 = 434,         // described and checked as a component reference
    N_CONVERTED_VALUE = 579,     // leaf: a value converted for a component's default
    // Nodes that messages describe as their first daughter.
    N_WRAPPER_702 = 702,
    N_WRAPPER_738 = 738,
};
