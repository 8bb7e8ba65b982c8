// Initial-value checks and pointer initialisation checks.
//
// check_initial_value is the one entry for both: its entry settles the
// entity's derived-type parameters and declared character length, then
// takes the data-object checks or, for a data or procedure pointer, the
// pointer checks.  The checks run in a fixed order and stop at the first
// rejection.  Sizes are computed with overflow checks: a total that does
// not fit in 64 bits counts as too big.
#include "semantics/initial_values.h"

#include <cstdlib>
#include <cstring>

#include "arith/char_convert.h"
#include "arith/convert.h"
#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "declarations/bound_checks.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "semantics/declarators.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/instance_evaluation.h"
#include "semantics/tp_dependence.h"
#include "semantics/type_compatibility.h"
#include "semantics/type_specifiers.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/type_descriptions.h"
#include "types/value_copy.h"
#include "types/value_store.h"

namespace {

// Sizes of initial values stay below this; a variable with an initial
// value below LIMIT_SAVED.
constexpr int64_t LIMIT_VALUE = int64_t(1) << 40;
constexpr int64_t LIMIT_SAVED = int64_t(1) << 31;
constexpr int64_t BYTES_PER_MB = 1048576;

// DOWN is signed, and a value of zero or less means there is no daughter to follow, so such nodes
// give 0. data_target relies on the same convention when it takes a negative DOWN as the sign of a
// name leaf.
Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

// Variables and components keep the pointer attribute in flags; for every other class the question
// is whether the symbol is a procedure pointer, which eeflags records. Both entry points branch on
// this answer, so they agree on which checks an entity gets.
bool is_pointer(const Symbol *s)
{
    if (s->sclass == S_VARIABLE || s->sclass == S_COMPONENT) return (s->flags & ATTR_POINTER) != 0;
    return (s->eeflags & EEATTR_PROC_POINTER) != 0;
}

// The mark outlives the check that sets it: image_length reads it and fails without a further
// message when the length of a marked symbol is not constant.
void set_error_mark(Symbol *s) { s->eflags |= EATTR_ERROR_REPORTED; }

bool is_scalar(const Symbol *s) { return s->ai == nullptr || s->ai->rank == 0; }

// The scope a message names for an entity: a component's type definition.
Scope *scope_named(const Symbol *s)
{
    // A component whose owner or owner's scope is not set falls through to the scope of its own
    // scope_id, so a message still has a scope to name.
    if ((s->sclass == S_COMPONENT || s->sclass == S_PROC_COMPONENT) && s->comp.owner != nullptr &&
        s->comp.owner->dt.own_scope != nullptr)
        return s->comp.owner->dt.own_scope;
    return get_scope(s->scope_id);
}

// A length word made a length: a constant, or a length expression that is
// a constant scalar INTEGER (neither procedure, pointer nor allocatable),
// 0 when negative.  False when it is not constant.
bool constant_length(int32_t word, int64_t *length)
{
    // Lengths and expression references share one signed word: zero or more is the length itself,
    // while negative words are expressions or special values such as LEN_DEFERRED.
    if (word >= 0) {
        *length = word;
        return true;
    }
    // A special negative word fails here and leaves *length untouched. The callers preload *length
    // with the raw word, so after a failure they still hold a negative value they can recognise.
    if (!len_is_expression(word)) return false;
    Inode e = expression_of(word);
    if (!constant_scalar_integer(e) || (tree_node(e)->flags & (NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE))) return false;
    // A negative constant counts as an empty string: an expression worth -4 gives length 0, not a
    // failure.
    int64_t v = get_iscalar(e);
    *length = v < 0 ? 0 : v;
    return true;
}

const char *type_text(const Symbol *s) { return describe_type_and_kind_of_symbol(s); }

// The description of a target for "$T", cut to the message width.
Stringptr target_text(Inode v) { return description_of(v); }

// ---------------------------------------------------------------------------
// Pointer initialisation.

int null_pointer(Symbol *p, Inode v)
{
    // The first daughter is the function name and its siblings are the arguments, so a sibling
    // means NULL was given an argument, which is rejected here.
    Inode name = first_daughter(v);
    if (name != 0 && NEXT(name) != 0) {
        display_error_message(MC_ERROR, 3664);
        return 0;
    }
    int rank = p->sclass >= S_NAME && p->ai != nullptr ? p->ai->rank : 0;
    // The reference arrives typed DT_CLASS_STAR. It takes the type, kind, length and rank of the
    // pointer, then becomes a constant with a null value, so later readers see a typed null of the
    // right rank.
    SET_TYPE_INFO(v, p->cdtype, p->type, uint32_t(p->kind), uint32_t(p->len), uint32_t(rank));
    tree_node(v)->flags |= NODE_FLAG_CONSTANT;
    store_valuep(v, nullptr);
    return 1;
}

// The tests go from the general to the particular: the target must be a procedure, then not a
// pointer, and only a plain name is looked up for its symbol. Component pointers get their own
// message numbers because those messages also name the type's scope.
int procedure_target(Symbol *p, Inode v)
{
    const Tree_node *n = tree_node(v);
    bool component = p->sclass == S_PROC_COMPONENT;
    if (!(n->flags & NODE_FLAG_PROCEDURE)) {
        display_error_message(MC_ERROR, 5500, target_text(v), p);
        return 0;
    }
    if (n->flags & NODE_FLAG_POINTER) {
        if (component) display_error_message(MC_ERROR, 5547, target_text(v), p, scope_named(p));
        else display_error_message(MC_ERROR, 5546, target_text(v), p);
        return 0;
    }
    // A target that is not an N_NAME leaf has no symbol read here; it is accepted without the
    // internal and dummy tests and without the extension message.
    if (n->ntype != N_NAME) return 1;
    Symbol *b = symptr_to_symbolptr(SYMPTR(v));
    if (is_proc_kind(b, PK_INTERNAL)) {
        if (component) display_error_message(MC_ERROR, 5549, p, scope_named(p), b);
        else display_error_message(MC_ERROR, 5548, p, b);
        return 0;
    }
    if (b->flags & ATTR_DUMMY) {
        if (component) display_error_message(MC_ERROR, 5551, p, scope_named(p), b);
        else display_error_message(MC_ERROR, 5550, p, b);
        return 0;
    }
    // Comparing the node with default_init tells whether v is the component's recorded default
    // value. The message is an extension notice, so the target is accepted either way.
    if (component && p->comp.default_init == v)
        display_error_message(MC_EXTENSION_F2008, 5596, p, p->comp.owner, b);
    else
        display_error_message(MC_EXTENSION_F2008, 5591, p, b);
    return 1;
}

// The base of a data target's designator; null after the message for a
// vector subscript.
Inode target_base(Inode v)
{
    // The walk follows first daughters towards the base. For x%y(3)%z it passes the outer
    // component, the array element and the inner component, and returns the leaf for x. An N_AM
    // node met as the designator itself, or as the second daughter of a component, ends the walk
    // with the message.
    Inode n = v;
    for (int depth = 0; n != 0 && depth < 100000; ++depth) {
        uint32_t t = tree_node(n)->ntype;
        if (t == N_AM) break;
        if (t == N_ARELM || t == N_SECTION || t == N_SUBSTRING || t == N_RE || t == N_IM) {
            n = first_daughter(n);
            continue;
        }
        if (t == N_COMPONENT) {
            Inode part = first_daughter(n) ? NEXT(first_daughter(n)) : 0;
            if (part != 0 && tree_node(part)->ntype == N_AM) {
                n = part;
                break;
            }
            n = first_daughter(n);
            continue;
        }
        return n;
    }
    semerr("E: Initial data target has a vector subscript");
    return 0;
}

// Attributes are tested before rank, rank before type and type before character length, and the
// first failure returns. Side effects on the symbols come only after the target has passed them
// all, so a rejected target leaves both symbols unchanged.
int data_target(Symbol *p, Inode v, int64_t declared_length)
{
    const Tree_node *n = tree_node(v);
    if (n->flags & NODE_FLAG_PROCEDURE) {
        display_error_message(MC_ERROR, 5499, p, target_text(v));
        return 0;
    }
    if (n->flags & NODE_FLAG_POINTER) {
        semerr("E: Initial data target is a pointer");
        return 0;
    }
    if (n->flags & NODE_FLAG_COINDEXED) {
        semerr("E: Initial data target is a coindexed object");
        return 0;
    }
    if (n->flags & NODE_FLAG_ALLOCATABLE) {
        display_error_message(MC_ERROR, 5501, target_text(v), p);
        return 0;
    }
    int p_rank = p->ai != nullptr ? p->ai->rank : 0;
    // An array target for a pointer without array information is settled here, so the next test
    // can compare two ranks and needs to single out only the scalar target.
    if (n->rank != 0 && p->ai == nullptr) {
        display_error_message(MC_ERROR, 5502, target_text(v), p);
        return 0;
    }
    if (p->ai != nullptr && p_rank != int(n->rank)) {
        if (n->rank == 0) display_error_message(MC_ERROR, 5503, target_text(v), p);
        else display_error_message(MC_ERROR, 5504, target_text(v), p_rank, p, int32_t(n->rank));
        return 0;
    }
    if (!sym_is_type_compatible_with_node(p, v, 1)) {
        int number = (p->eeflags & EEATTR_CLASS) ? 5506 : 5505;
        display_error_message(MC_ERROR, number, p, type_text(p), target_text(v), describe_type_and_kind_of_node(v));
        return 0;
    }
    int64_t target_length = int64_t(int32_t(n->length));
    // A deferred-length pointer accepts any target length; otherwise the two must be equal, so a
    // pointer of length 5 rejects a target of length 8. A negative target length is not a plain
    // constant, and when errors have already been counted the rejection is silent.
    if (p->type == DT_CHARACTER && declared_length != LEN_DEFERRED && declared_length != target_length) {
        if (target_length < 0 && ypnerr_() > 0) return 0;
        display_error_message(MC_ERROR, 5507, p, declared_length, target_text(v), target_length);
        return 0;
    }
    Inode base = target_base(v);
    if (base == 0) return 0;
    // The base of a designator is a name.
    if (DOWN(base) >= 0 || tree_node(base)->ntype != N_NAME) Panic("Initial data target without a name");
    Symbol *b = symptr_to_symbolptr(SYMPTR(base));
    // The description needs a describable designator; otherwise the name of the base symbol stands
    // in for it in the messages.
    Stringptr target = describable(v) ? target_text(v) : b->name;
    if (p->sclass == S_COMPONENT && p->comp.default_init == v) {
        display_error_message(MC_EXTENSION_F2008, 5595, p, p->comp.owner, target);
    } else {
        // Only this branch sets ATTR_POINTER_ASSIGNED; a component's default value describes the
        // type and leaves the component's flags alone.
        display_error_message(MC_EXTENSION_F2008, 5590, p, target);
        p->flags |= ATTR_POINTER_ASSIGNED;
    }
    // A static local variable that becomes a target enters its
    // procedure's static reference list.
    if (b->storage_class == STG_STATIC && current_scope != nullptr && current_scope->kind == SCOPE_PROGRAM_UNIT) {
        Symbol *unit = current_scope->own_symbol;
        if (unit == nullptr || unit->sclass != S_PROCEDURE) Panic("Scope $P not proc?", current_scope);
        // The new cell goes at the head of the list, with the old head as its successor, and
        // belongs to the procedure's symbol from then on.
        Symbol_cell *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
        *cell = Symbol_cell{b, unit->proc.host_list2};
        unit->proc.host_list2 = cell;
        // Changing the storage class also prevents duplicates: a second pointer initialised to the
        // same variable no longer finds STG_STATIC and adds no cell.
        b->storage_class = STG_STATIC_REFERENCED;
    }
    return 1;
}

int pointer_checks(Symbol *p, Inode v, int64_t declared_length)
{
    const Tree_node *n = tree_node(v);
    // NULL is recognised by its form, a pointer function reference still typed DT_CLASS_STAR. It
    // is tested first because it suits data and procedure pointers alike and would fail the target
    // checks of both.
    if (n->ntype == N_FUNCTION_REFERENCE && (n->flags & NODE_FLAG_POINTER) && n->type == DT_CLASS_STAR)
        return null_pointer(p, v);
    if (p->sclass == S_PROCEDURE || p->sclass == S_PROC_COMPONENT) return procedure_target(p, v);
    return data_target(p, v, declared_length);
}

// ---------------------------------------------------------------------------
// Data objects.

bool named_constant(const Symbol *s) { return s->sclass == S_PARAMETER; }

// Steps 1 to 6: the null value, the type, the shape and the constancy.
int value_checks(Symbol *s, Inode v)
{
    const Tree_node *n = tree_node(v);
    // A value that is both pointer and constant is a null, the form null_pointer produces, and a
    // data object cannot take it.
    if ((n->flags & NODE_FLAG_POINTER) && (n->flags & NODE_FLAG_CONSTANT)) {
        display_error_message(MC_ERROR, 3665, s->name);
        return 0;
    }
    int type_message = named_constant(s) ? 3666 : 3667;
    if (!types_conform2(s->type, uint32_t(s->kind), uint32_t(s->len), n->type, n->kind, n->length)) {
        display_error_message(MC_ERROR, type_message, s, type_text(s), describe_type_and_kind_of_node(v));
        return 0;
    }
    // Such a value conforms and is accepted, but storing it as INTEGER can change it, hence the
    // warning. A named constant already flagged ATTR_INITIALISED gets none.
    if (s->type == DT_INTEGER && (n->type == DT_REAL || n->type == DT_COMPLEX || n->type == DT_DOUBLE)) {
        if (s->sclass == S_COMPONENT)
            display_error_message(MC_WARNING, 3668, scope_named(s), s, type_text(s), describe_type_and_kind_of_node(v));
        else if (!(named_constant(s) && (s->flags & ATTR_INITIALISED)))
            display_error_message(MC_WARNING, type_message, s, type_text(s), describe_type_and_kind_of_node(v));
    }
    if (n->rank != 0) {
        if (is_scalar(s)) {
            display_error_message(MC_ERROR, 3669, s->name);
            return 0;
        }
        // A failed shape check marks a named constant, whose uses depend on its value; other
        // entities are rejected without the mark.
        if (!check_xdim_and_shape(s, n->shape, nullptr, 0)) {
            if (named_constant(s)) set_error_mark(s);
            return 0;
        }
        if (s->sclass == S_COMPONENT && s->ai->shape_kind == SHAPE_EXPLICIT && !constant_shapep(n->shape))
            display_error_message(MC_QUESTIONABLE, 4946, s, scope_named(s));
        else if (s->sclass == S_COMPONENT && s->ai->shape_kind == SHAPE_EXPLICIT_VARIABLE && constant_shapep(n->shape))
            display_error_message(MC_QUESTIONABLE, 4947, s, scope_named(s));
    } else if (s->ai != nullptr && s->ai->shape_kind == SHAPE_IMPLIED) {
        // An implied-shape array takes its extents from its value, and data_checks counts its
        // elements from the value's shape, so a scalar value leaves nothing to derive them from.
        display_error_message(MC_ERROR, 4819, s, int32_t(s->ai->rank));
        set_error_mark(s);
        return 0;
    }
    if (!(n->flags & NODE_FLAG_CONSTANT)) {
        display_error_message(MC_ERROR, 3670, s->name);
        return 0;
    }
    return 1;
}

// Step 7: the character lengths compared.
void length_checks(Symbol *s, Inode v)
{
    if (s->type != DT_CHARACTER) return;
    const Tree_node *n = tree_node(v);
    // An assumed length is taken from the value: an explicitly typed constant of length * given a
    // value of 5 characters gets length 5. There is then nothing to compare.
    if (s->len == LEN_ASSUMED) {
        if (s->flags & ATTR_EXPLICIT_TYPE) s->len = int32_t(n->length);
        return;
    }
    // Both lengths start as raw words and are replaced when constant. A declared length of 3 with
    // a 5-character value warns of the longer value; 5 with 3 gives only the informational
    // message. A declared length that stays negative satisfies neither comparison.
    int64_t vl = int32_t(n->length), dl = s->len;
    constant_length(int32_t(n->length), &vl);
    constant_length(s->len, &dl);
    if (vl < 0) Panic("Constant char expr has non-constant length!");
    if (dl >= 0 && dl < vl) display_error_message(MC_WARNING, 3671, s->name);
    else if (vl < dl) display_error_message(MC_INFO, 3672, s->name);
}

// Step 11: the length of the image; false with the result in *result when
// the checks end here.
bool image_length(Symbol *s, Inode v, int64_t *l2, int *result)
{
    *l2 = s->len;
    if (s->type == DT_CHARACTER) {
        if (s->len == LEN_ASSUMED) {
            *l2 = int32_t(tree_node(v)->length);
        } else if (len_is_expression(s->len) && !constant_length(s->len, l2)) {
            if (s->eflags & EATTR_ERROR_REPORTED) {
                *result = 0;
                return false;
            }
            // A component's length may depend on something not yet known, so its value is accepted
            // without an image.
            if (s->sclass == S_COMPONENT) {
                *result = 1;
                return false;
            }
        }
    }
    // A length still negative here cannot size an image. Other entities are accepted as they are,
    // but a named constant must own a value, so for it this is an error.
    if (*l2 >= 0) return true;
    if (!named_constant(s)) {
        *result = 1;
        return false;
    }
    display_error_message(MC_ERROR, *l2 == LEN_DEFERRED ? 4435 : 3537, s);
    set_error_mark(s);
    *result = 0;
    return false;
}

// Step 12: the size limits; false with the result when the checks end.
bool size_checks(Symbol *s, int64_t element, int64_t count, int64_t *total, int *result)
{
    int64_t t = 0;
    bool overflow = __builtin_mul_overflow(count, element, &t);
    // The overflow flag must be tested as well as the product: 2^62 elements of 8 bytes wrap to 0
    // and would look like an empty object. The limit itself is excluded, so 2^37 elements of 8
    // bytes, exactly 2^40, are rejected.
    if (overflow || t >= LIMIT_VALUE) {
        // A total beyond 64 bits is shown as the largest one.
        int64_t shown = overflow ? INT64_MAX : t;
        if (named_constant(s)) display_error_message(MC_ERROR, 3264, s->name, shown);
        else display_error_message(MC_ERROR, 3267, s, shown);
        set_error_mark(s);
        *result = 0;
        return false;
    }
    // The comparison is in bytes and the setting itself is still allowed; only the message
    // converts it to megabytes.
    if (named_constant(s) && t > max_param_size) {
        display_error_message(MC_ERROR, 4752, s, t, max_param_size / BYTES_PER_MB);
        set_error_mark(s);
        *result = 0;
        return false;
    }
    if (s->sclass == S_VARIABLE && t >= LIMIT_SAVED) {
        display_error_message(MC_ERROR, 4649, s, t);
        *result = 0;
        return false;
    }
    // An empty object has no bytes to convert, so the checks end successfully. A scalar of derived
    // type may have size zero and still carry a value, so it goes on.
    if (t < 0 || (t == 0 && !(is_scalar(s) && type_is_derived(s->type)))) {
        *result = 1;
        return false;
    }
    *total = t;
    return true;
}

// The image of a value: a block of its own, or the value's own storage in
// the value store (which keeps it).
struct Image {
    void *bytes = nullptr;
    // True when bytes came from malloc90 and must be freed; false when they belong to the value
    // store. There is no destructor, so whoever holds an Image must call release or hand the bytes
    // on.
    bool own = false;

    void share(Inode v)
    {
        // The old block has to go first, since overwriting the pointer would lose the block
        // allocated on entry to convert_into_image.
        release();
        bytes = get_valuep(v);
    }
    void release()
    {
        if (own) std::free(bytes);
        bytes = nullptr;
        own = false;
    }
};

// Step 13: the value converted into the image.
int convert_into_image(Symbol *s, Inode v, uint32_t c, int64_t l2, int64_t element, int64_t count,
                       int64_t total, Image &image_out)
{
    const Tree_node *n = tree_node(v);
    bool array_value = n->rank != 0, array_entity = !is_scalar(s);
    // A named constant needs room for all its elements, while a scalar given to any other array is
    // converted just once. For 100 elements of 8 bytes that is 800 bytes against 8. A size of zero
    // still allocates one byte.
    int64_t bytes = named_constant(s) || array_value ? total : element;
    image_out.bytes = malloc90(uint64_t(bytes > 0 ? bytes : 1));
    image_out.own = true;
    void *image = image_out.bytes;
    // Equal cdtypes are not enough for characters: a different length means padding or cutting,
    // which goes through new_convert_chars.
    bool same = n->cdtype == c && (s->type != DT_CHARACTER || int64_t(int32_t(n->length)) == l2);
    if (same) {
        // Scalar characters, derived-type scalars and whole arrays reuse the value's own storage;
        // other scalars are copied, and a scalar given to an array is repeated count times.
        if (!array_value && !array_entity && (s->type == DT_CHARACTER || type_is_derived(s->type)))
            image_out.share(v);
        else if (!array_value && !array_entity)
            value_copy(v, image);
        else if (!array_value)
            broadcast_copy(v, count, image);
        else
            image_out.share(v);
        return 1;
    }
    if (n->type == DT_CHARACTER) {
        if (named_constant(s) && array_entity && !array_value) {
            // Each element is converted on its own at its own offset: with an element size of 10
            // the third element starts at byte 20. One failed conversion fails the whole value.
            for (int64_t i = 0; i < count; ++i)
                if (!new_convert_chars(v, static_cast<char *>(image) + i * element, int32_t(l2), c)) return 0;
            return 1;
        }
        return new_convert_chars(v, image, int32_t(l2), c);
    }
    if (!array_value) {
        if (named_constant(s) && array_entity) convert_broadcast(v, n->cdtype, image, c, count);
        else convert_scalar_value(v, n->cdtype, image, c);
    } else {
        // A datum size of zero passes a null source, and the value store is not consulted.
        int64_t e = node_datum_size(v);
        convert_array_value(e != 0 ? get_valuep(v) : nullptr, n->cdtype, e, image, c, count);
    }
    return 1;
}

int data_checks(Symbol *s, Inode v)
{
    if (!value_checks(s, v)) return 0;
    // This precedes image_length because it may replace an assumed length in s->len with the
    // length of the value.
    length_checks(s, v);
    if (s->flags & ATTR_POINTER) return 1;
    uint32_t c = resolve_kind(s->type, s->kind);
    // A cdtype of 0 is expected for a component whose kind is a nonconstant expression; its value
    // is accepted unconverted. Otherwise an earlier error must explain it, and without one the
    // state is inconsistent.
    if (c == 0) {
        if (s->sclass == S_COMPONENT && !type_is_derived(s->type) && kind_is_expression(s->kind) &&
            !(tree_node(expression_of(s->kind))->flags & NODE_FLAG_CONSTANT))
            return 1;
        if (ypnerr_() != 0) return 0;
        Panic("error cdtype without error?");
    }
    const Tree_node *n = tree_node(v);
    // Only named constants keep an image. Any other entity whose value already has its cdtype
    // leaves here; the rest go on so that the size limits and the conversion itself are checked.
    if (n->cdtype == c && !named_constant(s)) return 1;
    int64_t l2 = 0;
    int result = 0;
    if (!image_length(s, v, &l2, &result)) return result;
    int64_t element = cdtype_kind_len_size(c, uint32_t(s->kind), uint32_t(l2));
    int64_t count = 1;
    if (!is_scalar(s)) count = s->ai->shape_kind == SHAPE_IMPLIED ? nelts_from_shape(n->shape) : s->ai->size;
    int64_t total = 0;
    if (!size_checks(s, element, count, &total, &result)) return result;
    Image image;
    result = convert_into_image(s, v, c, l2, element, count, total, image);
    if (named_constant(s) && result == 1) {
        // Ownership of the bytes passes to the symbol, so the image must not be released on this
        // path. On the other path it was needed only for the checks.
        s->param.value_copy = image.bytes;
        return 1;
    }
    image.release();
    return result;
}

} // namespace

int check_initial_value(Symbol *s, Inode v)
{
    // While the kind is pending, len holds the tree index of the type parameters, not a length.
    // Decoding must come before anything reads either word; when it fails, both keep their old
    // values.
    if (s->kind == int32_t(KIND_PARAMS_PENDING) && type_is_derived(s->type)) {
        Type_spec spec{s->type, 0, 0};
        if (decode_type_and_type_params(symptr_to_symbolptr(s->type), Inode(uint32_t(s->len)), &spec, EXPR_CONSTANT,
                                        STMT_INITIAL_VALUE)) {
            s->kind = int32_t(spec.kind);
            s->len = int32_t(spec.len);
        }
    }
    int64_t declared_length = 0;
    // Entities of other types pass 0, which data_target ignores. A nonconstant length stays a
    // negative word, so LEN_DEFERRED reaches that comparison intact.
    if (s->type == DT_CHARACTER) {
        declared_length = s->len;
        if (len_is_expression(s->len)) constant_length(s->len, &declared_length);
    }
    if (is_pointer(s)) return pointer_checks(s, v, declared_length);
    return data_checks(s, v);
}

void decode_initial_value(Inode init)
{
    // The first daughter is the declarator and its sibling the value. The name may lie deeper in
    // the declarator, so the loop goes down first daughters until it meets one, and gives up
    // silently if there is none.
    Inode declarator = first_daughter(init);
    if (declarator == 0) return;
    Inode value = NEXT(declarator);
    Inode name = declarator;
    for (int depth = 0; name != 0 && tree_node(name)->ntype != N_NAME && depth < 100000; ++depth)
        name = first_daughter(name);
    if (name == 0 || tree_node(name)->ntype != N_NAME) return;
    Symbol *s = symptr_to_symbolptr(SYMPTR(name));
    bool pointer = is_pointer(s);
    uint32_t form = tree_node(init)->ntype;
    // The form of the initialisation must match the entity in both directions before the value is
    // looked at, because check_initial_value chooses its checks from the entity alone.
    if (pointer && form != N_INIT_POINTER) {
        display_error_message(MC_ERROR, 3662, s->name);
        return;
    }
    if (!pointer && form == N_INIT_POINTER) {
        display_error_message(MC_ERROR, 3663, s->name);
        return;
    }
    if (s->sclass == S_ENTRY || (s->sclass == S_PROCEDURE && !(s->eeflags & EEATTR_PROC_POINTER))) {
        display_error_message(MC_ERROR, 4186, s);
        return;
    }
    // A default value that uses a kind parameter has no single value for the type, so it must not
    // reach the constant evaluation below.
    if (s->sclass == S_COMPONENT && !(s->flags & ATTR_POINTER_OR_ALLOCATABLE) && kind_parameter_occurs_in_expr(value)) {
        if (nonactual_len_parameter_occurs_in_expr(value)) return;
        // The slot index is the old size of the vector: with dtp_size at 4 the component gets slot
        // 4 and the size becomes 5.
        Symbol *type = s->comp.owner;
        if (type == nullptr || type->dt.n_kind_params == 0) Panic("Nonconstant w/out tp?");
        // The default value takes the next free slot of the type's vector;
        // each instance evaluates and checks it.
        s->comp.definit_dtpi = type->dt.dtp_size++;
        return;
    }
    // The checks read the value's type, shape and constant flag, so evaluation comes first, and a
    // value that fails to evaluate is not checked.
    if (!evaluate_expression(value, EXPR_CONSTANT)) return;
    check_initial_value(s, value);
}
