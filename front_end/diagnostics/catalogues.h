// Message catalogues and phrase tables, English and Japanese (Shift_JIS).
// The reporter points the working pointers at one language when it is
// prepared; every user reads a table through its working pointer.
#pragma once

constexpr int SEMSG_FIRST = 3000, SEMSG_LAST = 5701, SEMSG_COUNT = 2702;
constexpr int YPMSG_FIRST = 1000, YPMSG_LAST = 1951, YPMSG_COUNT = 952;

// SEMSG_COUNT texts followed by two null entries.
extern const char *const english_semsg[SEMSG_COUNT + 2];
extern const char *const nihongo_semsg[SEMSG_COUNT + 2];
extern const char *const english_ypmsg[YPMSG_COUNT];
extern const char *const nihongo_ypmsg[YPMSG_COUNT];

// Phrase tables: row counts, the two languages, and the working pointers.
#define KELVO_PHRASE_TABLES(X)        \
    X(f90com_message, 25)             \
    X(lexer_error_message, 28)        \
    X(Ordinal, 31)                    \
    X(blockname_string, 25)           \
    X(eac_rejection_reason, 38)       \
    X(iac_rejection_reason, 12)       \
    X(cafer_complaint, 13)            \
    X(node_is_writable_condition, 17) \
    X(operandtext, 9)                 \
    X(interoperability_check, 8)      \
    X(storage_unit_description, 6)    \
    X(operation_description, 5)       \
    X(argument_count, 3)              \
    X(token_description, 3)           \
    X(token_context_msg, 3)           \
    X(side_description, 2)            \
    X(typename_description, 2)        \
    X(tbp_actual_or_interface, 2)     \
    X(protected_item_name, 2)

#define KELVO_DECLARE_PHRASE_TABLE(name, rows)           \
    constexpr int name##_rows = rows;                    \
    extern const char *const english_##name[rows];       \
    extern const char *const nihongo_##name[rows];       \
    extern const char *const *name;
KELVO_PHRASE_TABLES(KELVO_DECLARE_PHRASE_TABLE)
#undef KELVO_DECLARE_PHRASE_TABLE

extern const char *const *semsg;
extern const char *const *ypmsg;

extern const char *const english_BLOCK_construct_name;
extern const char *const nihongo_BLOCK_construct_name;
extern const char *const english_BLOCK_DATA_program_unit;
extern const char *const nihongo_BLOCK_DATA_program_unit;

// Points every working pointer at the English (language 0) or Japanese
// (language 1) tables.
void select_catalogues(int language);
