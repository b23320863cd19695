#pragma once
// A configure write that a device did not take, or a setting that cannot
// reach its device at all: the run goes on, but the device now differs from
// the model, which the run's result must say (CountUnwritten).

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"

namespace qv {

// A warning of the class given (class 6 for the records of the request
// layer, class 9 where the write's own text says so) for a write that a
// device did not take.
class UnwrittenWarning : public QvError {
public:
    UnwrittenWarning(const std::string& text, std::int32_t errorClass)
        : QvError(text.c_str(), errorClass, 0, 0, 0, ErrorRating_Warning), class_(errorClass) {}
    std::int32_t GetErrorClass() const override { return class_; }
    // The devices now differ from the model: said whatever the option for
    // warnings says, as the run's closing error points to these.
    bool IsAlwaysReported() const override { return true; }
    QV_ERROR_MOVE_TO_HEAP(UnwrittenWarning)

private:
    std::int32_t class_;
};

// How many writes the accumulator holds that a device did not take.
inline std::size_t CountUnwritten(const ExceptionAccumulator& errors) {
    std::size_t count = 0;
    for (const auto& error : errors.Errors()) {
        if (dynamic_cast<const UnwrittenWarning*>(error.get()) != nullptr) ++count;
    }
    return count;
}

}  // namespace qv
