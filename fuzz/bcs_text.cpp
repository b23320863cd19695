// BCS text from a switcher, or typed as commands, over any bytes: the parser,
// the reply path of a BCS session with requests pending and the command path
// must end, keep their lists within their capacities and send nothing longer
// than a packet holds.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "test_support/BCSTextCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of its own, so that reading one byte past it is caught.
    const std::string text(reinterpret_cast<const char*>(data), size);
    qv::test_support::BCSTextCheck check;
    const std::string problem = check.Run(text);
    if (!problem.empty()) {
        std::fprintf(stderr, "bcs text: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
