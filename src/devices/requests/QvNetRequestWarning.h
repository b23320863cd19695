#pragma once
// The warning a request layer adds when a device's namespace (or another
// record whose loss the caller survives) cannot be read or written: error
// class 6, type 0, rating warning, no location code. A configure write that
// the device did not take is an UnwrittenWarning: the run goes on, but the
// device now differs from the model, which the run's result must say
// (CountUnwritten).

#include <cstddef>
#include <string>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/TypedErrors.h"
#include "foundation/UnwrittenWarning.h"

namespace qv {

class QvNetRequestWarning : public QvError {
public:
    explicit QvNetRequestWarning(const std::string& text)
        : QvError(text.c_str(), ErrorClass_EnclosureError, 0, 0, 0, ErrorRating_Warning) {}
    std::int32_t GetErrorClass() const override { return ErrorClass_EnclosureError; }
    QV_ERROR_MOVE_TO_HEAP(QvNetRequestWarning)
};

// A read of something a device holds that got no usable answer (none came
// in time, or one the program could not read): the error or warning the
// read's failure always gave, marked so that a discovery can tell that it
// did not read all the devices hold (CountFailedReads).
class FailedRead {
public:
    FailedRead() = default;
    FailedRead(const FailedRead&) = default;
    FailedRead& operator=(const FailedRead&) = default;
    virtual ~FailedRead() = default;
};

class FailedReadError : public QvError, public FailedRead {
public:
    explicit FailedReadError(const std::string& text, std::int32_t rating = ErrorRating_Error)
        : QvError(text.c_str(), rating) {}
    QV_ERROR_MOVE_TO_HEAP(FailedReadError)
};

class FailedReadWarning : public QvNetRequestWarning, public FailedRead {
public:
    explicit FailedReadWarning(const std::string& text) : QvNetRequestWarning(text) {}
    QV_ERROR_MOVE_TO_HEAP(FailedReadWarning)
};

// The network error of a read's status word.
class FailedNetworkRead : public QvNetworkError, public FailedRead {
public:
    explicit FailedNetworkRead(StatusWord status) : QvNetworkError(status) {}
    QV_ERROR_MOVE_TO_HEAP(FailedNetworkRead)
};

// The error that ends a discovery that could not read all the devices hold
// (its reads that failed are told before it): the model it built is
// incomplete, never a success.
class IncompleteDiscoveryError : public QvError {
public:
    explicit IncompleteDiscoveryError(const std::string& text)
        : QvError(text.c_str(), ErrorRating_Error) {}
    QV_ERROR_MOVE_TO_HEAP(IncompleteDiscoveryError)
};

inline bool HoldsIncompleteDiscovery(const ExceptionAccumulator& errors) {
    for (const auto& error : errors.Errors()) {
        if (dynamic_cast<const IncompleteDiscoveryError*>(error.get()) != nullptr) return true;
    }
    return false;
}

// How many reads the accumulator holds that got no usable answer.
inline std::size_t CountFailedReads(const ExceptionAccumulator& errors) {
    std::size_t count = 0;
    for (const auto& error : errors.Errors()) {
        if (dynamic_cast<const FailedRead*>(error.get()) != nullptr) ++count;
    }
    return count;
}

}  // namespace qv
