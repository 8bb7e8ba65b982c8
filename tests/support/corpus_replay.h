// The seed inputs of a fuzz target's corpus, replayed through the target's
// one-input function in every build, so that its entry point stays sound
// where no fuzzer is built.
#pragma once

#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

// Hands each file of the directory (but those whose names start with a
// dot) to `one`; the number of files replayed, -1 when the directory
// cannot be read.
inline int replay_corpus(const std::string &dir, int (*one)(const uint8_t *, size_t))
{
    DIR *d = opendir(dir.c_str());
    if (d == nullptr) return -1;
    int n = 0;
    while (dirent *e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream f(dir + "/" + e->d_name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        one(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        n++;
    }
    closedir(d);
    return n;
}
