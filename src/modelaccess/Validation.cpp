/*
 * Carries the shared part of validation tests and the suite that drives them. RunAll lends each
 * test the accumulator, runs it and raises its flag; visits can then add findings through Report
 * until UndoAll lowers the flag. UndoAll leaves the accumulator pointer in place, so the flag, not
 * the pointer, tells whether a run is on.
 */
#include "modelaccess/Validation.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/ZoModelError.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/NetworkValidator.h"

namespace qv {

// --- Validation ----------------------------------------------------------------

Validation::Validation(std::string name) : name_(std::move(name)) {}

Validation::~Validation() = default;

void Validation::Run(AbstractZoModel& /*model*/) {}

void Validation::Undo() {}

// --- ValidationTest ----------------------------------------------------------------

ValidationTest::ValidationTest(std::string name, NetworkValidator* validator,
                               std::int32_t sourceFile)
    : Validation(std::move(name)), validator_(validator), sourceFile_(sourceFile) {}

ValidationTest::~ValidationTest() {
    // The derived part is already gone here, so a virtual visit made now would reach the empty
    // ones of ValidationTest.
    if (validator_) validator_->UnregisterTest(this);
}

void ValidationTest::ClearMessage() {
    message_.clear();
    hasMessage_ = false;
}

void ValidationTest::SetMessage(const std::string& text) {
    message_ = text;
    // The flag, not the length, decides HasMessage, so an empty text still counts as a message.
    hasMessage_ = true;
}

void ValidationTest::RegisterFor(VisitKey key) {
    if (validator_) validator_->RegisterTest(this, key);
}

std::int32_t ValidationTest::Location(std::int32_t line) const {
    return sourceFile_ != 0 ? MakeLocationCode(line, sourceFile_) : 0;
}

void ValidationTest::ThrowBadState() const {
    throw ZoModelError(ZoModelError::ErrorType_Validation_BadState, Location(__LINE__),
                       fmt::format(fmt::runtime(texts::validation::kTestNotRunning), GetName()),
                       ErrorRating_Warning);
}

void ValidationTest::RequireRunning() const {
    if (!IsRunning()) ThrowBadState();
}

void ValidationTest::Report(QvException&& finding) const {
    ExceptionAccumulator* accumulator = GetAccumulator();
    // The running flag is not checked, so a test can already report from its own Run, before
    // RunAll raises the flag.
    if (!accumulator) ThrowBadState();
    accumulator->Add(std::move(finding));
}

void ValidationTest::ReportModelError(std::int32_t type, const ErrorDetail& detail,
                                      std::int32_t rating, std::int32_t line) const {
    Report(ZoModelError(type, Location(line), detail, rating));
}

void ValidationTest::ThrowBadData(std::int32_t locationCode, std::string detail) const {
    throw ZoModelError(ZoModelError::ErrorType_Validation_BadData, locationCode,
                       ErrorDetail(std::move(detail)), ErrorRating_Error);
}

// --- ValidationTestSuite -------------------------------------------------------------

ValidationTestSuite::ValidationTestSuite(std::string name) : Validation(std::move(name)) {}

// Each test takes back its registrations as it goes.
ValidationTestSuite::~ValidationTestSuite() = default;

std::unique_ptr<ValidationTest> ValidationTestSuite::AddTest(std::unique_ptr<ValidationTest> test) {
    // Null means the suite took the test, or that null was passed in; a non-null result leaves
    // ownership with the caller.
    if (!test || test->IsRunning()) return test;
    tests_.push_back(std::move(test));
    return nullptr;
}

void ValidationTestSuite::RunAll(ExceptionAccumulator& accumulator, AbstractZoModel& model) {
    for (const auto& test : tests_) {
        // The accumulator goes in before Run so that Run can report, and the flag follows so that
        // Run still sees it clear, which ConnectorUsed::Run demands. If the second of three tests
        // throws, the first is running, the second has just the accumulator and the third has
        // neither.
        test->SetAccumulator(&accumulator);
        test->Run(model);
        test->SetRunning(true);
    }
}

void ValidationTestSuite::UndoAll() {
    for (const auto& test : tests_) {
        // Undo comes first so that an override still passes RequireRunning. Tests that never ran
        // are undone too, so an override must cope with that.
        test->Undo();
        test->SetRunning(false);
    }
}

}  // namespace qv
