// The preference file's reader over any bytes: see CheckPreferenceText.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "test_support/PreferenceFileCheck.h"

// Hands a copy of the input to the check as a string; a non-empty answer is printed, and the abort
// makes the fuzzer record that input as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string fault = qv::test_support::CheckPreferenceText(text);
    if (!fault.empty()) {
        std::fprintf(stderr, "preferences: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
