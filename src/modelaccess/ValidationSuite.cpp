/*
 * Turns a validation mode into a set of tests and runs them over a model. ValidateForMode creates
 * a validator, asks TestsOfMode for the kinds, has AddValidationTest construct each one in the
 * validator, and then starts the walk. A new kind needs both a place in the lists of TestsOfMode
 * and a case in AddValidationTest; without the case it would be skipped silently.
 */
#include "modelaccess/ValidationSuite.h"

#include "foundation/QvError.h"
#include "modelaccess/EnclosureVMListValidation.h"
#include "modelaccess/MetaVMValidation.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/NetworkValidator.h"
#include "modelaccess/ValidationTests.h"

namespace qv {

std::vector<ValidationTestKind> TestsOfMode(ValidationMode mode) {
    using K = ValidationTestKind;
    switch (mode) {
        case ValidationMode::Full:
            // Full holds all eleven kinds, and is the one mode with Consistent422Signals and
            // RemapKeys.
            return {K::UniqueVMNumbers,      K::UniqueAddress,   K::UniqueAbbreviation,
                    K::ConnectorUsed,        K::ConnectorGrouped,  K::Consistent422Signals,
                    K::CombinedSignals,      K::ValidAbbreviation, K::RemapKeys,
                    K::MetaVMConstituents,  K::EnclosureVMLists};
        case ValidationMode::Communication:
        case ValidationMode::Password:
        case ValidationMode::Binding:
        case ValidationMode::Name:
        case ValidationMode::Time:
            return {K::UniqueAddress};
        case ValidationMode::Hardware:
            return {K::UniqueAddress, K::UniqueAbbreviation, K::ValidAbbreviation};
        case ValidationMode::VirtualMatrix:
            // The list of Full without Consistent422Signals and RemapKeys, in a different order.
            return {K::UniqueVMNumbers,   K::UniqueAddress, K::UniqueAbbreviation,
                    K::ValidAbbreviation, K::ConnectorUsed, K::ConnectorGrouped,
                    K::CombinedSignals,   K::MetaVMConstituents, K::EnclosureVMLists};
        case ValidationMode::Namespace:
        case ValidationMode::LocalPreset:
            // The two modes differ in MetaVMConstituents alone, which LocalPreset leaves out. The
            // vector type is spelled out because the conditional operator cannot take bare braced
            // lists.
            return mode == ValidationMode::Namespace
                       ? std::vector<ValidationTestKind>{K::UniqueVMNumbers, K::UniqueAddress,
                                                         K::UniqueAbbreviation,
                                                         K::ValidAbbreviation,
                                                         K::MetaVMConstituents}
                       : std::vector<ValidationTestKind>{K::UniqueVMNumbers, K::UniqueAddress,
                                                         K::UniqueAbbreviation,
                                                         K::ValidAbbreviation};
    }
    // Reached when the number is none of the enumerators, for example 10 cast to ValidationMode.
    // The switch has no default, so a compiler can warn when a new mode lacks a case.
    return {};
}

void AddValidationTest(NetworkValidator& validator, ValidationTestKind kind,
                       const ValidationOptions& options) {
    namespace vtexts = texts::validation;
    // Each case passes the display name and leaves any candidate at its default, so the tests
    // check the model itself. A kind without a case adds nothing.
    switch (kind) {
        case ValidationTestKind::UniqueVMNumbers:
            validator.Add<UniqueVMNumbers>(vtexts::kUniqueVMNumberTest);
            return;
        case ValidationTestKind::UniqueAddress:
            validator.Add<UniqueAddress>(vtexts::kUniqueAddressTest);
            return;
        case ValidationTestKind::UniqueAbbreviation:
            validator.Add<UniqueAbbreviation>(vtexts::kUniqueAbbreviationTest);
            return;
        case ValidationTestKind::ValidAbbreviation:
            validator.Add<ValidAbbreviation>(vtexts::kValidAbbreviationTest);
            return;
        case ValidationTestKind::ConnectorUsed:
            validator.Add<ConnectorUsed>(vtexts::kConnectorUsedTest);
            return;
        case ValidationTestKind::ConnectorGrouped:
            validator.Add<ConnectorGrouped>(vtexts::kConnectorGroupedTest);
            return;
        case ValidationTestKind::CombinedSignals:
            validator.Add<CombinedSignalValidation>(vtexts::kCombinedSignalTest);
            return;
        case ValidationTestKind::Consistent422Signals:
            validator.Add<Consistent422Signals>(vtexts::k422Test);
            return;
        case ValidationTestKind::RemapKeys:
            // The one place where the options matter: by default the findings are errors, and with
            // outOfRangeKeysAreWarnings set they are warnings.
            validator.Add<RemapKeyValidation>(
                vtexts::kRemapKeyTest,
                options.outOfRangeKeysAreWarnings ? ErrorRating_Warning : ErrorRating_Error);
            return;
        case ValidationTestKind::MetaVMConstituents:
            validator.Add<MetaVMConstituentValidation>(
                texts::meta_vm_validation::kTestName);
            return;
        case ValidationTestKind::EnclosureVMLists:
            validator.Add<EnclosureVMListValidation>(texts::enclosure_vm_list::kTestName);
            return;
    }
}

bool ValidateForMode(ExceptionAccumulator& errors, AbstractZoModel& model, ValidationMode mode,
                     const ValidationOptions& options) {
    // Validator and tests are built anew on each call, so what a test gathers, such as names
    // already seen, never carries over to the next validation.
    NetworkValidator validator(errors, model);
    // Tests register for their reports in their constructors, so they must all be added before the
    // walk starts. With an empty list the loop does nothing and ValidateNetwork still runs.
    for (ValidationTestKind kind : TestsOfMode(mode)) AddValidationTest(validator, kind, options);
    return validator.ValidateNetwork();
}

}  // namespace qv
