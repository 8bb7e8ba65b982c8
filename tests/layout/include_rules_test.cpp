// The include rules that keep dependencies running one way, debugger ->
// front end -> run-time library:
//   - a file of runtime/ includes only files of runtime/;
//   - a file of front_end/ never includes a file of debugger/;
//   - a header of front_end/core/ includes only headers of front_end/core/.
// Quoted includes are resolved the way the build resolves them (beside the
// including file, then under each include root); system includes in angle
// brackets are not the project's and are not checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Where a quoted include resolves, as the top-level folder it lies in
// ("runtime", "front_end", "debugger"), or "" when it resolves nowhere.
std::string resolve_root(const fs::path& top, const fs::path& including, const std::string& name) {
    const fs::path candidates[] = {including.parent_path() / name, top / "front_end" / name,
                                   top / "runtime" / name, top / "debugger" / name};
    for (const fs::path& c : candidates) {
        if (fs::exists(c)) {
            fs::path rel = fs::relative(fs::weakly_canonical(c), fs::weakly_canonical(top));
            return rel.begin()->string();
        }
    }
    return "";
}

std::vector<std::string> quoted_includes(const fs::path& file) {
    static const std::regex include_line(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> names;
    std::ifstream in(file);
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, include_line)) names.push_back(m[1]);
    return names;
}

bool is_source(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".inc";
}

// Every include of the tree under `top` that breaks a rule, as
// "file: include".
std::vector<std::string> include_violations(const fs::path& top) {
    std::vector<std::string> bad;
    auto walk = [&](const char* folder, auto&& check) {
        if (!fs::exists(top / folder)) return;
        for (const auto& entry : fs::recursive_directory_iterator(top / folder)) {
            if (!entry.is_regular_file() || !is_source(entry.path())) continue;
            for (const std::string& name : quoted_includes(entry.path()))
                if (!check(entry.path(), name))
                    bad.push_back(fs::relative(entry.path(), top).string() + ": " + name);
        }
    };
    walk("runtime", [&](const fs::path& f, const std::string& n) {
        return resolve_root(top, f, n) == "runtime";
    });
    walk("front_end", [&](const fs::path& f, const std::string& n) {
        return resolve_root(top, f, n) != "debugger";
    });
    walk("front_end/core", [&](const fs::path& f, const std::string& n) {
        if (f.extension() != ".h") return true;
        fs::path target = fs::weakly_canonical(f.parent_path() / n);
        if (!fs::exists(target)) target = fs::weakly_canonical(top / "front_end" / n);
        const fs::path core = fs::weakly_canonical(top / "front_end" / "core");
        return fs::exists(target) && target.parent_path() == core;
    });
    return bad;
}

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

}  // namespace

TEST(IncludeRules, TheTreeKeepsThem) {
    const std::vector<std::string> bad = include_violations(KELVO_SOURCE_DIR);
    std::string list;
    for (const std::string& b : bad) list += b + "\n";
    EXPECT_TRUE(bad.empty()) << list;
}

// The checker itself: a planted tree with one include of each forbidden kind
// and the allowed ones beside them.
TEST(IncludeRules, ForbiddenIncludesAreFound) {
    const fs::path top = fs::temp_directory_path() / ("kelvo_include_rules_" + std::to_string(getpid()));
    fs::remove_all(top);
    write(top / "runtime/zunf90.h", "#pragma once\n");
    write(top / "runtime/kernel.cpp", "#include \"zunf90.h\"\n#include <cmath>\n");
    write(top / "runtime/bad.cpp", "#include \"core/alloc.h\"\n");
    write(top / "front_end/core/alloc.h", "#pragma once\n#include \"core/uindex.h\"\n");
    write(top / "front_end/core/uindex.h", "#pragma once\n");
    write(top / "front_end/core/bad.h", "#include \"symbols/symbols.h\"\n#include \"zunf90.h\"\n");
    write(top / "front_end/core/alloc.cpp", "#include \"symbols/symbols.h\"\n");
    write(top / "front_end/symbols/symbols.h", "#include \"core/alloc.h\"\n#include \"zunf90.h\"\n");
    write(top / "front_end/symbols/bad.cpp", "#include \"commands/loop.h\"\n");
    write(top / "debugger/commands/loop.h", "#include \"symbols/symbols.h\"\n");
    std::vector<std::string> bad = include_violations(top);
    std::sort(bad.begin(), bad.end());
    const std::vector<std::string> expected = {
        "front_end/core/bad.h: symbols/symbols.h",
        "front_end/core/bad.h: zunf90.h",
        "front_end/symbols/bad.cpp: commands/loop.h",
        "runtime/bad.cpp: core/alloc.h",
    };
    EXPECT_EQ(bad, expected);
    fs::remove_all(top);
}
