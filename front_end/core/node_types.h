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
                                // of a type-parameter value and of an upper cobound,
                                // and the asterisk unit of an input/output statement
    N_TYPE_DECL = 32,           // type declaration; file: Ty
    N_IMPLIED_DO = 82,          // implied-DO; file: DO
    N_IMPLIED_DO_CONTROL = 84,  // implied-DO; file: Do.  Also the loop control of a counted
                                // DO statement: the DO variable's name leaf first
    N_DEFERRED_TYPE_PARAM = 68, // a type-parameter value ":"
    N_INIT_ASSIGN = 161,        // initialisation "= value": the declarator, then the value
    N_INIT_POINTER = 162,       // initialisation "=> target"; also an entity of a PROCEDURE
                                // statement with an initial target: the pointer's name
                                // leaf, then the target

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

    // Statements, constructs and the leaves and parts of statements that
    // the parser support reads and builds.
    N_PROGRAM = 7,
    N_SUBROUTINE = 8,
    N_ENTRY = 10,
    N_POINTER_ASSIGNMENT = 50,
    N_GOTO = 52,
    N_IF_CONSTRUCT = 58,
    N_ELSEIF = 59,
    N_ELSE = 60,
    N_ENDIF = 61,
    N_FORMAT = 64,
    N_ENDDO = 85,
    N_EXIT = 87,
    N_CYCLE = 88,
    N_CONTINUE = 89,
    N_LABEL = 126,               // leaf: the statement's own label (Symptr)
    N_LABEL_REFERENCE = 127,     // leaf: a label referred to (Symptr)
    N_WHERE = 135,
    N_ELSEWHERE = 136,
    N_END_WHERE = 138,
    N_DEALLOCATE = 144,
    N_DESIGNATOR_WRAPPER_146 = 146,  // an allocation's object, first
    N_BEFORE_FIXUP = 176,        // stands before the statement tree a fix-up settles
    N_GENERIC_SPEC = 183,        // generic spec: its name leaf first
    N_INTERFACE_BLOCK = 186,
    N_SELECT = 191,
    N_CASE = 193,
    N_END_SELECT = 197,
    N_CALL = 198,
    N_END = 201,
    N_CONSTRUCT_NAME = 203,      // leaf: a construct name (Symptr)
    N_INTERFACE_BODY = 211,      // program-unit node of an interface body
    N_END_FORALL = 223,
    N_SELECT_TYPE = 239,
    N_ASSOCIATION = 240,         // associate-name leaf, then the selector; an actual argument
                                 // holding one is seen through like a keyword argument
    N_ASSOCIATE = 244,
    N_END_ASSOCIATE = 245,
    N_ASSOCIATE_NAME = 246,      // leaf: an associate name (Symptr)
    N_BLOCK = 280,
    N_END_BLOCK = 281,
    N_COARRAY_DECLARATOR = 293,  // the declared name first, then its codimensions
    N_CRITICAL = 303,
    N_END_CRITICAL = 304,
    N_CHANGE_TEAM = 311,
    N_COARRAY_ASSOCIATION = 312, // a coarray declarator, then the selector
    N_END_TEAM = 313,
    N_SELECT_RANK = 318,
    N_RANK = 319,
    N_COMMON_NAME = 31,          // leaf: a COMMON block (Symptr)

    // OpenMP directives that open regions, and SECTION.
    N_OMP_CRITICAL = 329,
    N_OMP_END_CRITICAL = 334,
    N_OMP_MASKED = 354,
    N_OMP_MASTER = 355,
    N_OMP_ORDERED = 360,
    N_OMP_PARALLEL = 361,
    N_OMP_PARALLEL_SECTIONS = 363,
    N_OMP_PARALLEL_WORKSHARE = 364,
    N_OMP_SECTION = 370,
    N_OMP_SECTIONS = 371,
    N_OMP_SINGLE = 373,
    N_OMP_TASK = 375,
    N_OMP_TASKGROUP = 376,
    N_OMP_WORKSHARE = 382,

    // Provisional references: the grammar's guess at what N(list) is,
    // 1000 plus the node type of the reading guessed.  Every node type
    // above N_PROVISIONAL is provisional.
    N_PROVISIONAL = 1000,
    N_PROVISIONAL_SUBSTRING = 1110,
    N_PROVISIONAL_ELEMENT = 1113,
    N_PROVISIONAL_REFERENCE = 1128,
    N_PROVISIONAL_SECTION = 1202,
    N_COMPONENT_2 = 434,         // described and checked as a component reference
    N_CONVERTED_VALUE = 579,     // leaf: a value converted for a component's default
    // Nodes the evaluation of leaves and designators looks for around a
    // leaf.
    N_STATEMENTS_2 = 2,          // nodes whose daughters are statements
    N_STATEMENTS_3 = 3,
    N_STATEMENTS_4 = 4,
    N_STATEMENTS_5 = 5,
    N_STATEMENTS_6 = 6,
    N_STATEMENTS_204 = 204,
    N_UNRESTRICTED_26 = 26,      // a variable under these is never restricted
    N_UNRESTRICTED_44 = 44,      // in a declaration or constant expression
    N_DATA_STMT = 42,
    N_DATA_VALUE = 45,           // a value of a DATA statement
    N_DATA_REPEATED_VALUE = 46,  // the repeated value r*c
    N_DATA_IMPLIED_DO = 47,      // an implied DO of a DATA statement's object list
    N_ARGUMENT_LIST = 48,        // the dummy-argument list of an ENTRY
    N_ASSIGNMENT_STMT = 49,
    N_ASSIGN_STMT = 51,
    N_COMPUTED_GOTO = 53,
    N_ASSIGNED_GOTO = 54,
    N_ARITHMETIC_IF = 55,
    N_IF_STMT = 57,
    N_STOP_STMT = 62,
    N_PAUSE_STMT = 63,
    N_WRITE_STMT = 71,
    N_READ_STMT = 72,
    N_PRINT_STMT = 73,
    N_OPEN_STMT = 74,
    N_CLOSE_STMT = 75,
    N_INQUIRE_STMT = 76,
    N_BACKSPACE_STMT = 77,
    N_ENDFILE_STMT = 78,
    N_REWIND_STMT = 79,
    N_NULLIFY_STMT = 143,
    N_IMAGE_STAT = 147,          // STAT= of an image selector
    N_STMT_FUNCTION_STMT = 156,
    N_RETURN_STMT = 199,
    N_SUBROUTINE_CALL_RESOLVED = 217,  // a CALL resolved through a generic or binding
    N_OMP_UPDATED_VARIABLE = 221,      // its first daughter is updated by an OpenMP directive
    N_ERROR_STOP_STMT = 285,
    N_QUIET_SPEC = 289,          // QUIET= of STOP and ERROR STOP: its expression first
    // Image control statements.
    N_SYNC_ALL = 294,
    N_SYNC_IMAGES = 295,
    N_SYNC_MEMORY = 296,
    N_SYNC_TEAM = 297,
    N_FORM_TEAM = 301,
    N_LOCK = 305,
    N_UNLOCK = 307,
    N_EVENT_POST = 308,
    N_EVENT_WAIT = 309,
    N_IMAGE_TEAM = 299,          // TEAM= of an image selector
    N_IMAGE_TEAM_NUMBER = 300,   // TEAM_NUMBER= of an image selector
    // Nodes that messages describe as their first daughter.
    N_WRAPPER_702 = 702,
    N_WRAPPER_738 = 738,
};
