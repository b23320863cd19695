#pragma once
#include <cstdint>
#include <vector>

namespace qv {

class AbstractZoModel;
class ExceptionAccumulator;
class NetworkValidator;

// What is about to be configured; the numbers are those of the configure
// kinds, and each chooses the tests of its validation.
enum class ValidationMode : std::int32_t {
    Full = 0,
    Communication = 1,
    Hardware = 2,
    VirtualMatrix = 3,
    Namespace = 4,
    Password = 5,
    Binding = 6,
    LocalPreset = 7,
    Name = 8,
    Time = 9,
};

// The validation tests, by what they check.
enum class ValidationTestKind : std::int32_t {
    UniqueVMNumbers,
    UniqueAddress,
    UniqueAbbreviation,
    ValidAbbreviation,
    ConnectorUsed,
    ConnectorGrouped,
    CombinedSignals,
    Consistent422Signals,
    RemapKeys,
    // Meta VMs that can be downloaded (MetaVMValidation.h).
    MetaVMConstituents,
    // Enclosures whose devices can list their VMs (EnclosureVMListValidation.h).
    EnclosureVMLists,
};

// The settings of a validation that the preferences decide.
struct ValidationOptions {
    // "EnableOutOfRangeKeyAssignments": key mappings to missing VMs or
    // channels are warnings rather than errors.
    bool outOfRangeKeysAreWarnings = false;
};

// The tests a validation of the mode runs, in the order they are added. A
// mode without tests (another configure kind) gives none: the validator's own
// checks remain.
std::vector<ValidationTestKind> TestsOfMode(ValidationMode mode);

// Constructs the test of the kind, with its display name and without a
// candidate, against the validator, which takes it.
void AddValidationTest(NetworkValidator& validator, ValidationTestKind kind,
                       const ValidationOptions& options);

// A full network validation with the tests of the mode into the accumulator;
// true when it holds no error of rating 2 afterwards.
bool ValidateForMode(ExceptionAccumulator& errors, AbstractZoModel& model, ValidationMode mode,
                     const ValidationOptions& options = {});

}  // namespace qv
