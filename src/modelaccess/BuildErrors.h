#pragma once
#include <string>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"

namespace qv {

// The error that ends a build once too many errors have gathered: a plain
// QvError (class 9, type 0, rating error) that is thrown, never added to an
// accumulator. Builders' guards catch the QvError family and go on; they let
// this one pass.
class BuildLimitError : public QvError {
public:
    explicit BuildLimitError(const char* text);
    QV_ERROR_MOVE_TO_HEAP(BuildLimitError)
};

// How a builder reports what goes wrong: every bad statement adds an error
// (class 9, rating error) or a warning to the build's accumulator and the
// build goes on, until a site that tests the limit finds kLimit or more
// errors of rating error in it. The accumulator keeps its counts, so testing
// the limit after each of many warnings costs nothing.
class BuildErrors {
public:
    static constexpr int kLimit = 100;

    explicit BuildErrors(ExceptionAccumulator& errors) : errors_(errors) {}
    BuildErrors(const BuildErrors&) = delete;
    BuildErrors& operator=(const BuildErrors&) = delete;

    ExceptionAccumulator& Accumulator() const { return errors_; }

    // A plain QvError of rating error (a build error) or warning with the text.
    void AddError(const std::string& text);
    void AddWarning(const std::string& text);
    // A warning reported whatever the option for warnings says
    // (AlwaysReportedWarning): what the build changed of what it was given.
    void AddAlwaysReportedWarning(const std::string& text);
    // Moves a caught error in, keeping its type.
    void Add(QvError&& error) { errors_.Add(std::move(error)); }

    // The accumulator's errors of rating error, all of them, not only this
    // builder's.
    int ErrorCount() const { return errors_.Count(ErrorRating_Error); }
    // Throws BuildLimitError with the text when ErrorCount() is kLimit or more.
    void CheckLimit(const char* limitText);

    // Runs body; a QvError it raises (BuildLimitError excepted) is added and
    // followed by CheckLimit(limitText). Answers whether body ran through.
    template <class Body>
    bool Guard(const char* limitText, Body&& body) {
        try {
            body();
            return true;
        } catch (BuildLimitError&) {
            throw;
        } catch (QvError& e) {
            Add(std::move(e));
            CheckLimit(limitText);
            return false;
        }
    }

private:
    ExceptionAccumulator& errors_;
};

}  // namespace qv
