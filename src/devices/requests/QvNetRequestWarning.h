#pragma once
// The warning a request layer adds when a device's namespace (or another
// record whose loss the caller survives) cannot be read or written: error
// class 6, type 0, rating warning, no location code. A configure write that
// the device did not take is an UnwrittenWarning: the run goes on, but the
// device now differs from the model, which the run's result must say
// (CountUnwritten).

#include <string>

#include "foundation/QvError.h"
#include "foundation/UnwrittenWarning.h"

namespace qv {

class QvNetRequestWarning : public QvError {
public:
    explicit QvNetRequestWarning(const std::string& text)
        : QvError(text.c_str(), ErrorClass_EnclosureError, 0, 0, 0, ErrorRating_Warning) {}
    std::int32_t GetErrorClass() const override { return ErrorClass_EnclosureError; }
    QV_ERROR_MOVE_TO_HEAP(QvNetRequestWarning)
};

}  // namespace qv
