// Declarations in Fortran syntax from the symbol tables.
//
// Every printer builds its text as a string; the show_/describe_ forms
// write it to screen.  Lengths, kinds and bounds that are expressions in
// the program are shown as "<expr>": the debugger has no value for them.

#include "printers/declarations.h"

#include <string>

#include "commands/command_table.h"
#include "core/arrayinfo.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "fortran/names.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbols.h"

// Turns symbol records into Fortran declaration text by joining small fragments. A variable line
// is the type, the attributes, "::", the name, the bounds and a trailing comment, and a procedure
// body reuses that same line for its dummy arguments. The helpers return an empty string when
// there is nothing to say, so callers append results without testing them. The text builders only
// read the symbols and keep no state between calls. This table is indexed by type code, so its
// order must match the codes.
const char *const dtype_spec[19] = {
    "Unknown", "INTEGER", "REAL",  "CHARACTER", "LOGICAL",  "COMPLEX", "DOUBLE PRECISION",
    "TYPE(",   "SUBROUTINE", "Error", "Generic", "Namelist", "Typename", "Label",
    "BOZ",     "SSSPEC",  "Numeric", "SUBROUTINE", "Hollerith",
};

namespace {


// INTENT values.
enum : uint8_t { INTENT_IN = 1, INTENT_OUT = 2, INTENT_INOUT = 3 };

const char *name_of(const Symbol *s) { return strptr_to_charp(s->name); }

// A constant lower bound of 1 is Fortran's default and is left out: bounds 1 and 10 give "10", 0
// and 9 give "0:9", and 1 with an assumed size gives "*".
std::string dimension_text(const Dimension_entry &d)
{
    std::string out;
    bool lower_shown = false;
    if (d.lower_kind == BOUND_EXPRESSION) {
        out = "<expr>";
        lower_shown = true;
    } else if (d.lower_kind == BOUND_CONSTANT && d.lower != 1) {
        out = std::to_string(d.lower);
        lower_shown = true;
    }
    // A deferred upper bound needs the colon even with no lower bound shown; the switch then adds
    // nothing, leaving ":".
    if (lower_shown || d.upper_kind == BOUND_DEFERRED) out += ":";
    switch (d.upper_kind) {
    case BOUND_ASSUMED_SIZE: out += "*"; break;
    case BOUND_EXPRESSION: out += "<expr>"; break;
    case BOUND_CONSTANT: out += std::to_string(d.upper); break;
    default: break;
    }
    return out;
}

std::string intent_text(const Symbol *s)
{
    switch (s->intent) {
    case INTENT_IN: return ",INTENT(IN)";
    case INTENT_OUT: return ",INTENT(OUT)";
    case INTENT_INOUT: return ",INTENT(INOUT)";
    default: return "";
    }
}

std::string access_text(uint8_t access)
{
    return access == ACCESS_PRIVATE ? ",PRIVATE" : access == ACCESS_PUBLIC ? ",PUBLIC" : "";
}

// The attributes of a variable or component, in declaration order.
std::string attributes_text(const Symbol *s)
{
    // Each fragment brings its own leading comma, so the result can follow the type directly,
    // whether or not any attribute is set.
    std::string out;
    if (s->flags & ATTR_POINTER) out += ",POINTER";
    if (s->flags & ATTR_OPTIONAL) out += ",OPTIONAL";
    out += intent_text(s);
    out += access_text(s->access);
    if (s->flags & ATTR_TARGET) out += ",TARGET";
    if (s->flags & ATTR_ALLOCATABLE) out += ",ALLOCATABLE";
    if (s->flags & ATTR_SAVE) out += ",SAVE";
    return out;
}

// The target counts only if its class is S_COMMON; otherwise the result is null, which callers
// must test before asking for its name.
const Symbol *common_block_of(const Symbol *s)
{
    return s->target != nullptr && s->target->sclass == S_COMMON ? s->target : nullptr;
}

// The first matching origin wins, so a function result is never also described as a dummy
// argument. Initialisation is independent and is appended to whichever origin was chosen, or
// stands alone.
std::string comment_text(const Symbol *s)
{
    std::string out;
    const Symbol *block = common_block_of(s);
    if (s->result_of != nullptr)
        out = "  ! RESULT of " + std::string(name_of(s->result_of));
    else if ((s->storage_class == STG_COMMON || s->storage_class == STG_INNER_REF) && block != nullptr)
        out = "  ! in COMMON/" + std::string(name_of(block)) + "/";
    else if ((s->flags & ATTR_EQUIV_COMMON) && block != nullptr)
        out = "  ! EQUIVALENCEd into COMMON/" + std::string(name_of(block)) + "/";
    else if (s->flags & ATTR_DUMMY)
        out = "  ! Dummy argument";
    else if (s->flags & ATTR_EQUIVALENCE)
        out = "  ! EQUIVALENCEd";
    if (s->flags & ATTR_INITIALISED) out += "  ! Initialised";
    return out;
}

// Everything that is not a subroutine type counts as a function, including a symbol of unknown
// type.
bool is_function(const Symbol *s) { return !is_subroutine_type(s->type); }

} // namespace

std::string typespec_text(const Symbol *s)
{
    // For a derived type the type field refers to the type's own symbol instead of holding a table
    // code, so this case must return before the table is indexed.
    if (type_is_derived(s->type)) {
        const Symbol *t = symptr_to_symbolptr(s->type);
        return std::string((s->eeflags & EEATTR_CLASS) ? "CLASS(" : "TYPE(") + name_of(t) + ")";
    }
    // Codes beyond the last entry fall back to "Unknown" rather than reading past the table.
    std::string out = s->type <= DT_HOLLERITH ? dtype_spec[s->type] : dtype_spec[DT_UNKNOWN];
    // A kind of 0 adds nothing; a negative one marks an expression.
    if (s->kind >= 1)
        out += "(KIND=" + std::to_string(s->kind) + ")";
    else if (s->kind < 0)
        out += "(KIND=<expr>)";
    if (s->type == DT_CHARACTER) {
        out += "(LEN=";
        // Zero is a real length and prints as "LEN=0". Negative values are markers: assumed,
        // deferred, or otherwise an expression.
        if (s->len >= 0)
            out += std::to_string(s->len);
        else if (s->len == LEN_ASSUMED)
            out += "*";
        else if (s->len == LEN_DEFERRED)
            out += ":";
        else
            out += "<expr>";
        out += ")";
    }
    return out;
}

std::string dimensions_text(const arrayinfo *ai)
{
    std::string out = "(";
    // At most 31 dimensions are read, whatever rank the record holds.
    for (int d = 0; d < ai->rank && d < 31; ++d) {
        if (d > 0) out += ",";
        out += dimension_text(ai->dims[d]);
    }
    return out + ")";
}

std::string variable_declaration(const Symbol *s)
{
    std::string out = typespec_text(s) + attributes_text(s) + "::" + name_of(s);
    if (s->ai != nullptr) out += dimensions_text(s->ai);
    return out + comment_text(s) + "\n";
}

std::string procedure_declaration(const Symbol *s, int interface_flag)
{
    std::string out;
    std::string qualified = quoted_symbol_name(s);
    // The flag is tested first, so a module procedure requested as an interface gets its full body
    // instead of the single line.
    if (interface_flag)
        out = "INTERFACE\n  ";
    else if (s->pkind == PK_MODULE)
        return "MODULE PROCEDURE " + std::string(name_of(s)) + " ! " + qualified + "\n";

    if (s->flags & ATTR_RECURSIVE) out += "RECURSIVE ";
    // For a subroutine the type text is already the word "SUBROUTINE"; a function gets its result
    // type here and " FUNCTION" after it, as in "REAL(KIND=4) FUNCTION F(".
    out += typespec_text(s);
    if (is_function(s)) out += " FUNCTION";
    out += " " + std::string(name_of(s)) + "(";
    int n = 0;
    // The count limit ends the walk even if the list loops back on itself.
    for (const Symbol_cell *c = s->proc.dummies; c != nullptr && n < 65536; c = c->next, ++n) {
        if (n > 0) out += ",";
        // A cell without a symbol still keeps its position, giving "F(A,,B)"; the declarations
        // below skip it.
        if (c->sym != nullptr) out += name_of(c->sym);
    }
    out += ")";
    if (s->pkind == PK_MODULE)
        out += "  ! Module procedure";
    else if (s->pkind == PK_INTERNAL)
        out += "  ! Internal procedure";
    // The qualified name is set apart by one blank.
    out += " " + qualified + "\n";

    const Symbol *result = result_variable(s);
    // The shape may be recorded on the function or on its result variable; the function's own
    // record takes precedence. The POINTER flag is accepted from either.
    const arrayinfo *ai = s->ai != nullptr ? s->ai : result != nullptr ? result->ai : nullptr;
    uint32_t pointer = (s->flags | (result != nullptr ? result->flags : 0)) & ATTR_POINTER;
    if (is_function(s) && ai != nullptr)
        out += "    DIMENSION " + std::string(name_of(s)) + dimensions_text(ai) + "\n";
    else if (is_function(s) && pointer)
        out += "    POINTER " + std::string(name_of(s)) + "\n";

    n = 0;
    for (const Symbol_cell *c = s->proc.dummies; c != nullptr && n < 65536; c = c->next, ++n)
        if (c->sym != nullptr) out += "    " + variable_declaration(c->sym);
    out += is_function(s) ? "  END FUNCTION\n" : "  END SUBROUTINE\n";
    if (interface_flag) out += "END INTERFACE\n";
    return out;
}

// Neither this nor the dimensions form ends the line, so callers can continue it; the two describe
// forms write text that already ends in a newline.
void show_typespec(const Symbol *s) { std::fputs(typespec_text(s).c_str(), screen); }

void show_array_dimensions(const arrayinfo *ai) { std::fputs(dimensions_text(ai).c_str(), screen); }

void describe_var(const Symbol *s) { std::fputs(variable_declaration(s).c_str(), screen); }

void describe_proc(const Symbol *s, int interface_flag)
{
    std::fputs(procedure_declaration(s, interface_flag).c_str(), screen);
}
