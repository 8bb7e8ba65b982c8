// What the masked and reshape-pack diff tests share in reading a golden
// row: the cdtype, length and element bytes of a type field, the words of
// a field, the numbers of a field and a shape from its extents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/type_codes.h"
#include "types/shape_store.h"

namespace element_row_diff {

struct Element_type {
    uint32_t cdtype;
    uint32_t length;
    size_t bytes;
};

inline Element_type element_type(const std::string &t)
{
    static const std::map<std::string, Element_type> types = {
        {"I1", {CD_INTEGER1, 0, 1}}, {"I2", {CD_INTEGER2, 0, 2}},  {"I4", {CD_INTEGER4, 0, 4}},
        {"I8", {CD_INTEGER8, 0, 8}}, {"R4", {CD_REAL4, 0, 4}},     {"R8", {CD_REAL8, 0, 8}},
        {"C4", {CD_COMPLEX4, 0, 8}}, {"C8", {CD_COMPLEX8, 0, 16}}, {"L1", {CD_LOGICAL1, 0, 1}},
        {"L4", {CD_LOGICAL4, 0, 4}}, {"CH3", {CD_CHARACTER, 3, 3}},
    };
    return types.at(t);
}

inline std::vector<std::string> fields(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

inline std::vector<int64_t> numbers_of(const std::string &text)
{
    std::vector<int64_t> out;
    for (const std::string &w : fields(text)) out.push_back(std::stoll(w));
    return out;
}

inline Shapeptr shape_of(const std::vector<int64_t> &extents)
{
    Shape_record r{int32_t(extents.size()), {}};
    for (size_t k = 0; k < extents.size(); ++k) r.extent[k] = extents[k];
    return mkshape(r);
}

}  // namespace element_row_diff
