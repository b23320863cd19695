#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "test_support/SeedFiles.h"

namespace qv::test_support {

// The configuration-file fixtures (tests/data/zcf/*.zcf), in name order: the
// seeds of the deterministic mutation passes.
inline std::vector<std::string> ZCFSeeds() {
    return ReadSeedFiles(std::string(QV_TEST_DATA_DIR) + "/zcf", ".zcf");
}

// Small random edits of a text: bytes overwritten or inserted (often ones a
// configuration-file reader treats specially), ranges deleted or repeated, the
// end cut off. The raw output of mt19937 is the same on every platform and no
// distributions are used, so a seed gives the same mutants everywhere.
class ZCFMutator {
public:
    explicit ZCFMutator(std::uint32_t seed) : random_(seed) {}

    std::string Mutate(std::string text) {
        const int edits = 1 + static_cast<int>(Below(4));
        for (int i = 0; i < edits; ++i) {
            const std::size_t at = Below(text.size() + 1);
            switch (Below(5)) {
                case 0:  // overwrite a byte
                    if (at < text.size()) text[at] = Byte();
                    break;
                case 1:  // insert bytes the scanner treats specially
                    text.insert(at, 1 + Below(3), Byte());
                    break;
                case 2:  // delete a range
                    text.erase(at, Below(17));
                    break;
                case 3: {  // repeat a range
                    const std::string piece = text.substr(at, Below(33));
                    text.insert(Below(text.size() + 1), piece);
                    break;
                }
                default:  // cut the end off
                    text.resize(at);
                    break;
            }
        }
        return text;
    }

private:
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : random_() % n; }
    char Byte() {
        static constexpr std::array<char, 14> kSpecial = {'\0', '\r', '\n', '"', '\'', '/', '0',
                                                          'x',  ' ',  '9',  'e', '\t', '-', '\xff'};
        if (Below(2) == 0) return kSpecial[Below(kSpecial.size())];
        return static_cast<char>(random_() & 0xff);
    }

    std::mt19937 random_;
};

}  // namespace qv::test_support
