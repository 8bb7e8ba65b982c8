#include "semantics/type_rules.h"

#include <cstring>

#include "core/alloc.h"
#include "diagnostics/diagnostics.h"
#include "types/type_params.h"

namespace {

// Two handles name the same parameter values: both 0, or both nonzero and
// equal by the comparison given.
template <typename Equal> bool same_params(uint32_t a, uint32_t b, Equal equal)
{
    if (a == 0 || b == 0) return a == b;
    return equal(a, b) != 0;
}

// Index in the type's cache of the first instance matching (kpp, lpp), or -1.
int32_t find_instance(const Symbol *type, uint32_t kpp, uint32_t lpp)
{
    const Type_fields &t = type->dt;
    for (int32_t i = 0; i < t.n_pdt_instances; ++i) {
        if (same_params(t.pdt_instance_kpp[i], kpp, eq_kind_params) &&
            same_params(t.pdt_instance_lpp[i], lpp, eq_len_params))
            return i;
    }
    return -1;
}

// Room for one more instance: 8 at the first, doubled when full.
void grow_instances(Type_fields &t)
{
    if (t.n_pdt_instances < t.max_pdt_instances) return;
    int32_t max = t.max_pdt_instances ? t.max_pdt_instances * 2 : 8;
    uint64_t n = uint64_t(max);
    t.pdt_instance_kpp = static_cast<uint32_t *>(realloc90(t.pdt_instance_kpp, n * sizeof(uint32_t)));
    t.pdt_instance_lpp = static_cast<uint32_t *>(realloc90(t.pdt_instance_lpp, n * sizeof(uint32_t)));
    t.pdt_instance_dtp = static_cast<int64_t **>(realloc90(t.pdt_instance_dtp, n * sizeof(int64_t *)));
    t.pdt_instance_init =
        static_cast<uint8_t **>(realloc90(t.pdt_instance_init, n * sizeof(uint8_t *)));
    t.max_pdt_instances = max;
}

// Words of a recorded vector: its length word when it is sound, else the
// type's vector length.
int64_t vector_words(const Symbol *type, const int64_t *v)
{
    int64_t n = v[1];
    if (n < 2) n = type->dt.dtp_size;
    return n < 2 ? 2 : n;
}

} // namespace

void maybe_add_unique_tp_to_type(Symbol *type, uint32_t *kpp, uint32_t *lpp, int64_t *dtp,
                                 uint8_t *init)
{
    Type_fields &t = type->dt;
    int32_t i = find_instance(type, *kpp, *lpp);
    if (i < 0) {
        grow_instances(t);
        i = t.n_pdt_instances++;
        t.pdt_instance_kpp[i] = *kpp;
        t.pdt_instance_lpp[i] = *lpp;
        t.pdt_instance_dtp[i] = nullptr;
        t.pdt_instance_init[i] = nullptr;
    }
    *kpp = t.pdt_instance_kpp[i];
    *lpp = t.pdt_instance_lpp[i];
    if (dtp && !t.pdt_instance_dtp[i]) {
        t.pdt_instance_dtp[i] = dtp;
        t.pdt_instance_init[i] = init;
    }
}

int64_t *maybe_dtp_for_unique_kind_len(Symbol *type, uint32_t kpp, uint32_t lpp)
{
    if (kpp == 0 && lpp == 0) return nullptr;
    int32_t i = find_instance(type, kpp, lpp);
    return i < 0 ? nullptr : type->dt.pdt_instance_dtp[i];
}

int64_t *create_dtp_vector(Symbol *type, uint32_t kpp, uint32_t lpp, uint8_t **init)
{
    // The vector of an instance is its recorded vector, which the type
    // keeps (callers only read it); an instance never recorded cannot be
    // laid out here.
    int32_t i = find_instance(type, kpp, lpp);
    int64_t *recorded = i < 0 ? nullptr : type->dt.pdt_instance_dtp[i];
    if (!recorded) {
        semerr("P: Missing dtp for kind?");
        return nullptr;
    }
    uint8_t *image = type->dt.pdt_instance_init[i];
    if (image && init) {
        // A caller's image receives a copy; otherwise it shares the type's.
        if (*init) std::memcpy(*init, image, size_t(vector_words(type, recorded)));
        else *init = image;
    }
    return recorded;
}

int64_t *create_simple_dtp_vector(Symbol *type, Symbol *entity)
{
    if (entity->sclass <= 12) {
        semerr("P: $X is not a name", entity);
        return nullptr;
    }
    entity->dtp_vec = create_dtp_vector(type, uint32_t(entity->kind), uint32_t(entity->len),
                                        &entity->dtp_image);
    return entity->dtp_vec;
}
