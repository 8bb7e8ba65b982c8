// Every numbered code has one name: within each enumeration of the headers
// that name the front end's codes (node types, type classes, cdtypes, the
// generic numbers of the intrinsics), no value is given two names, and no
// name is given twice.  The headers are read as text, as the include rules
// are.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string file_text(const fs::path &p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CodeNames, EachCodeOfEachEnumerationHasOneName)
{
    const fs::path top = KELVO_SOURCE_DIR;
    const char *headers[] = {"front_end/core/node_types.h", "front_end/core/type_codes.h",
                             "front_end/core/generic_numbers.h"};
    static const std::regex enumeration(R"(enum\s+(\w+)[^{;]*\{([^}]*)\})");
    static const std::regex entry(R"(^\s*(\w+)\s*=\s*(0x[0-9a-fA-F]+|\d+)\s*,?)");
    for (const char *h : headers) {
        std::string text = file_text(top / h);
        ASSERT_FALSE(text.empty()) << h;
        int enumerations = 0;
        for (std::sregex_iterator e(text.begin(), text.end(), enumeration), end; e != end; ++e) {
            ++enumerations;
            std::map<unsigned long, std::string> by_value;
            std::map<std::string, int> names;
            std::stringstream body((*e)[2].str());
            std::string line;
            while (std::getline(body, line)) {
                std::smatch m;
                if (!std::regex_search(line, m, entry)) continue;
                unsigned long value = std::stoul(m[2].str(), nullptr, 0);
                std::string name = m[1].str();
                EXPECT_EQ(++names[name], 1) << h << " " << (*e)[1] << ": " << name << " named twice";
                auto [at, fresh] = by_value.emplace(value, name);
                EXPECT_TRUE(fresh) << h << " " << (*e)[1] << ": " << value << " is both " << at->second << " and "
                                   << name;
            }
            EXPECT_FALSE(by_value.empty()) << h << " " << (*e)[1];
        }
        EXPECT_GT(enumerations, 0) << h;
    }
}

// The intrinsic name tables give each generic name its own number by name,
// and a name that is only a specific GENERIC_NONE.
TEST(CodeNames, EachIntrinsicNameHasTheGenericNumberOfItsName)
{
    std::string text = file_text(fs::path(KELVO_SOURCE_DIR) / "front_end/symbols/intrinsic_names.cpp");
    static const std::regex row(R"re(\{"([A-Z_0-9]+)",\s*\w+,\s*(\w+)\})re");
    int rows = 0;
    for (std::sregex_iterator r(text.begin(), text.end(), row), end; r != end; ++r) {
        ++rows;
        std::string generic = (*r)[2].str();
        EXPECT_TRUE(generic == "GENERIC_NONE" || generic == "GENERIC_" + (*r)[1].str()) << (*r)[0];
    }
    EXPECT_GT(rows, 200);
}

} // namespace
