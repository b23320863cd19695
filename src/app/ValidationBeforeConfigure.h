#pragma once
#include <cstddef>
#include <functional>

#include "app/ConfigureKind.h"

namespace qv {

class ExceptionAccumulator;
class ZoApp;
class ZoModel;

// The longest device-discovery configuration string a full or VM
// configuration sends.
inline constexpr std::size_t kMaxDDConfigStringLength = 512;

// Validates the model for the configuration kind: the tests of the kind are
// run by a network validator into the accumulator (the key-mapping test
// rated by "EnableOutOfRangeKeyAssignments"), together with the validator's
// own checks. An empty discovery string is first given its default. For a
// full or VM configuration a discovery string over the limit is put before
// the person (a box, then the string's dialog) until it fits: anything but
// OK adds the too-long error. True when the model may be configured for the
// kind. discoveryStringEdited, when given, is set when the dialog's OK stored
// a different string, so that the caller can mark its document modified.
// runTests, when given, runs the model's tests (which take a while on a
// large model), for example on another thread while the window waits, and
// answers false when they were cancelled; BuildValidationSuite then answers
// false with cancelled set. Without it the tests run on the calling thread.
using ValidationTestRunner = std::function<bool(const std::function<void()>& tests)>;
bool BuildValidationSuite(ExceptionAccumulator& errors, ZoModel& model, ConfigureKind kind,
                          ZoApp& app, bool* discoveryStringEdited = nullptr,
                          const ValidationTestRunner& runTests = {}, bool* cancelled = nullptr);

}  // namespace qv
