#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/QvError.h"

namespace qv::test {

// Runs f and expects it to raise ERException of the given type and value.
template <class F>
void ExpectERException(F&& f, std::int32_t type, std::int32_t value = 0) {
    try {
        f();
        ADD_FAILURE() << "no ERException of type " << type;
    } catch (ERException& e) {
        EXPECT_EQ(ErrorTypeOf(e), type);
        EXPECT_EQ(e.GetValue(), value);
    }
}

}  // namespace qv::test
