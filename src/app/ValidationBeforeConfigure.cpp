#include "app/ValidationBeforeConfigure.h"

#include <string>

#include "app/AppPreferences.h"
#include "app/AppTexts.h"
#include "app/ZoApp.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "modelaccess/ValidationSuite.h"
#include "modelaccess/ZoModel.h"

namespace qv {

bool BuildValidationSuite(ExceptionAccumulator& errors, ZoModel& model, ConfigureKind kind,
                          ZoApp& app, bool* discoveryStringEdited,
                          const ValidationTestRunner& runTests, bool* cancelled) {
    if (model.GetDDConfigString().empty()) model.SetDDConfigString("");

    ValidationOptions options;
    options.outOfRangeKeysAreWarnings = app.GetBoolPreference(Pref::kEnableOutOfRangeKeyAssignments);
    // Kinds past the last validation mode (reboot and above) run no test; the
    // validator's own checks remain.
    // False when the accumulator holds an error of rating 2 afterwards.
    bool passed = false;
    const auto tests = [&] {
        passed = ValidateForMode(errors, model, static_cast<ValidationMode>(kind), options);
    };
    if (!runTests) {
        tests();
    } else if (!runTests(tests)) {
        if (cancelled != nullptr) *cancelled = true;
        return false;
    }
    if (!passed) return false;

    if (kind != ConfigureKind::Full && kind != ConfigureKind::VirtualMatrix) return true;
    // The dialog's answer is checked again: the string is shown again until
    // it fits or the person gives up.
    // Without a person there is no dialog: the message says what to change.
    const char* end = !app.IsUnattended() ? AppText::kDDStringTooLongEnd
                      : app.IsAutomated() ? AppText::kDDStringTooLongEndAutomation
                                          : AppText::kDDStringTooLongEndBatch;
    while (model.GetDDConfigString().size() > kMaxDDConfigStringLength) {
        std::string edited = model.GetDDConfigString();
        app.Prompt().Message(AppText::kDDStringTooLongBegin + std::to_string(edited.size()) +
                                 AppText::kDDStringTooLongMiddle +
                                 std::to_string(kMaxDDConfigStringLength) + end,
                             PromptIcon::None);
        if (!app.Dialogs().EditDDConfigString(edited, model.MakeDefaultDDConfigString())) {
            errors.Add(QvError(AppText::kDDStringTooLong, ErrorClass_UnknownQvError, 0, 0, 0,
                               ErrorRating_Error));
            return false;
        }
        const std::string before = model.GetDDConfigString();
        model.SetDDConfigString(edited);
        if (discoveryStringEdited != nullptr && model.GetDDConfigString() != before) {
            *discoveryStringEdited = true;
        }
    }
    return true;
}

}  // namespace qv
