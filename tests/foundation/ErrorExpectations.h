#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

// The number of the first error of a class and type (sequence 1).
inline std::uint32_t FirstNumber(std::int32_t errorClass, std::int32_t type) {
    return (static_cast<std::uint32_t>(errorClass) << 24) |
           (static_cast<std::uint32_t>(type) << 8) | 1u;
}

// Expects the error's text, rating, class, number (the first of its class and
// type) and location code.
inline void ExpectError(const QvError& e, std::int32_t errorClass, std::int32_t type,
                        const std::string& text, std::int32_t rating, std::int32_t location) {
    EXPECT_EQ(e.GetText(), text);
    EXPECT_EQ(e.GetRating(), rating) << text;
    EXPECT_EQ(e.GetErrorClass(), errorClass) << text;
    EXPECT_EQ(e.GetErrorNumber(), FirstNumber(errorClass, type)) << text;
    EXPECT_EQ(e.GetLocationCode(), location) << text;
}

}  // namespace qv::test
