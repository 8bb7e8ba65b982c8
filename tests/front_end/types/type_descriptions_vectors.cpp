// Type-parameter vectors for the type-description tests, built apart from
// them: the vector header and the LEN-word header name their codes alike.
#include <vector>

#include "core/alloc.h"
#include "types/type_params.h"

// KIND vector of values; an entry below 0 stands for an unknown value.
Kind_param_ptr description_test_kinds(const std::vector<int64_t> &values)
{
    auto *v = static_cast<Kind_param *>(malloc90(sizeof(Kind_param) * values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        v[i] = values[i] < 0 ? Kind_param{7, 0} : Kind_param{0, values[i]};
    return new_kind_params(int32_t(values.size()), v);
}

// LEN vector of {code, value} records.
Len_param_ptr description_test_lens(const std::vector<std::pair<int32_t, int64_t>> &records)
{
    auto *v = static_cast<Len_param *>(malloc90(sizeof(Len_param) * records.size()));
    for (size_t i = 0; i < records.size(); ++i) v[i] = Len_param{records[i].first, records[i].second};
    return new_len_params(int32_t(records.size()), v);
}
