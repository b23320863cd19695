#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/SequenceCounter.h"

namespace qv {

class InformationUI;

enum ErrorClass : std::int32_t {
    ErrorClass_SystemError = 1,
    ErrorClass_ErrorRecoveryException = 2,
    ErrorClass_QvCodingError = 3,
    ErrorClass_NetworkError = 4,
    ErrorClass_ZoNetworkError = 5,
    ErrorClass_EnclosureError = 6,
    ErrorClass_VMError = 7,
    ErrorClass_ControllerError = 8,
    ErrorClass_UnknownQvError = 9,
    ErrorClass_ZoModelError = 10,
    ErrorClass_INIError = 11,
    ErrorClass_AccessoryError = 12,
    ErrorClass_HostSystemError = 14,
    ErrorClass_BadWordError = 15,
};

enum ErrorRating : std::int32_t {
    ErrorRating_Warning = 1,
    ErrorRating_Error = 2,
    ErrorRating_Alarm = 3,
    ErrorRating_Panic = 4,
};

enum ERContext : std::int32_t {
    ERContext_Unknown = 0,
    ERContext_ErrorRecovery = 1,
    ERContext_Configuration = 2,
    ERContext_Control = 3,
    ERContext_ReadFile = 4,
    ERContext_Discover = 5,
    ERContext_ConstructModel = 6,
};

enum ERStrategy : std::int32_t {
    ERStrategy_None = 1,
    ERStrategy_DisplayHelpFile = 2,
    ERStrategy_ReplaceWord = 3,
};

// Recovery flags: the buttons of the error dialog.
enum ERFlags : std::int32_t {
    ERFlag_DisplayHelp = 8,
    ERFlag_GuideRepair = 16,
    ERFlag_AutoRepair = 32,
};

// Texts of the enumerations above; a value without text raises QvCodingError.
const char* ErrorClassText(std::int32_t value);
const char* ErrorRatingText(std::int32_t value);
const char* ERContextText(std::int32_t value);
const char* ERStrategyText(std::int32_t value);
// The rating's prefix in messages ("warning: " ...); empty for other ratings.
const char* RatingPrefix(std::int32_t rating);

// (name, value) pairs that describe an error in its details.
using PropertyList = std::vector<std::pair<std::string, std::string>>;

// What the error dialog can do with an error.
class ErrorRecovery {
public:
    virtual ~ErrorRecovery() = default;
    virtual void ShowDetails(InformationUI& ui) = 0;
    virtual void DisplayHelp() = 0;
    virtual void AutoRepair() = 0;
    virtual void GuideRepair() = 0;
};

// Root of every error of the system. Errors are values: thrown by value,
// caught by reference, move-only. MoveToHeap moves an error into an owning
// pointer of its own dynamic type (accumulators hold errors that way).
class QvException : public ErrorRecovery {
public:
    QvException() = default;
    QvException(const QvException&) = delete;
    QvException& operator=(const QvException&) = delete;
    QvException(QvException&&) = default;
    QvException& operator=(QvException&&) = default;

    void ShowDetails(InformationUI& ui) override;

    virtual const char* GetText() const = 0;
    virtual std::int32_t GetLocationCode() const = 0;
    virtual ERStrategy GetStrategy(std::int32_t flag) const = 0;
    virtual std::uint32_t GetErrorNumber() const = 0;
    virtual std::int32_t GetErrorClass() const = 0;
    virtual std::int32_t GetRating() const = 0;
    virtual void AddProperties(PropertyList& /*list*/) const {}
    // A warning the person is told of whatever the option for warnings says:
    // the program changed or left out something it was given.
    virtual bool IsAlwaysReported() const { return false; }

    [[nodiscard]] virtual std::unique_ptr<QvException> MoveToHeap() && = 0;
};

// Every concrete error class declares its heap move with this.
#define QV_ERROR_MOVE_TO_HEAP(Class)                                 \
    [[nodiscard]] std::unique_ptr<QvException> MoveToHeap() && override { \
        return std::make_unique<Class>(std::move(*this));            \
    }

// A numbered error: class in bits 31-24 of its number, type in bits 23-8,
// sequence in bits 7-0.
class QvError : public QvException {
public:
    // sequence 0: the plain counter supplies the number.
    QvError(const char* text, std::int32_t errorClass, std::int32_t errorType,
            std::int32_t sequence, std::int32_t locationCode, std::int32_t rating);
    // Class 9, type 0, plain counter, no location code.
    QvError(const char* text, std::int32_t rating);
    ~QvError() override;
    QvError(QvError&& other) noexcept;
    QvError& operator=(QvError&& other) noexcept;

    QvError& AppendText(const char* text);
    QvError& AppendText(const std::string& text) { return AppendText(text.c_str()); }
    // Stores the strategy for ERFlag_DisplayHelp only; answers the previous one.
    ERStrategy SetStrategy(std::int32_t flag, ERStrategy strategy);

    void DisplayHelp() override;
    void AutoRepair() override {}
    void GuideRepair() override {}
    const char* GetText() const override { return text_.c_str(); }
    std::int32_t GetLocationCode() const override { return locationCode_; }
    ERStrategy GetStrategy(std::int32_t flag) const override;
    std::uint32_t GetErrorNumber() const override { return number_; }
    std::int32_t GetErrorClass() const override { return ErrorClass_UnknownQvError; }
    std::int32_t GetRating() const override { return rating_; }
    QV_ERROR_MOVE_TO_HEAP(QvError)

    // True when the counter was exhausted (sequence byte 255).
    bool IsSequenceOverflow() const { return (number_ & 0xFFu) == SequenceCounter::kOverflow; }

    static SequenceCounter& PlainCounter();

protected:
    // For classes that number their errors with a counter of their own.
    QvError(const char* text, std::int32_t errorClass, std::int32_t errorType,
            SequenceCounter& counter, std::int32_t locationCode, std::int32_t rating);

    // For classes whose rating or whole text is settled after numbering.
    void SetRating(std::int32_t rating) { rating_ = rating; }
    void ReplaceText(std::string text);

private:
    void Number(const char* text, std::int32_t errorClass, std::int32_t errorType,
                std::int32_t sequence, SequenceCounter* counter, std::int32_t rating);
    void ReleaseSequence();

    std::uint32_t number_ = 0;
    std::int32_t rating_ = 0;
    std::string text_;
    std::int32_t locationCode_ = 0;
    ERStrategy displayHelpStrategy_ = ERStrategy_DisplayHelpFile;
    SequenceCounter* counter_ = nullptr;  // the counter that holds our sequence
    std::uint8_t heldSequence_ = 0;
};

// Bits 23-8 of the error's number.
std::uint16_t ErrorTypeOf(const QvException& error);

// A warning the person is told of whatever the registry's option for
// warnings says: a change the program made to what it was given (a file's
// name read as the start that the devices keep), which nobody should learn of
// only from the devices. Class 9, type 0, rating warning; counted and
// summarised as any warning.
class AlwaysReportedWarning : public QvError {
public:
    explicit AlwaysReportedWarning(const char* text) : QvError(text, ErrorRating_Warning) {}
    bool IsAlwaysReported() const override { return true; }
    QV_ERROR_MOVE_TO_HEAP(AlwaysReportedWarning)
};

// An internal fault: class 3, type 0, rating 2, "Coding error".
class QvCodingError : public QvError {
public:
    explicit QvCodingError(std::int32_t locationCode);
    std::int32_t GetErrorClass() const override { return ErrorClass_QvCodingError; }
    QV_ERROR_MOVE_TO_HEAP(QvCodingError)

    static SequenceCounter& Counter();
};

// Types of ERException.
enum ERExceptionType : std::int32_t {
    ErrorType_Unknown = 0,
    ErrorType_InvalidDisplayHelpObject = 1,
    ErrorType_InvalidAutoRepairObject = 2,
    ErrorType_InvalidGuideRepairObject = 3,
    ErrorType_TypeInfoNotImplemented = 4,
    ErrorType_ErrorNotFound = 5,
    ErrorType_ResolutionNotFound = 6,
    ErrorType_ResolutionNotSupported = 7,
    ErrorType_DuplicateResolutionClass = 8,
    ErrorType_DuplicateResolutionMapping = 9,
    ErrorType_DuplicateDisplayContext = 10,
    ErrorType_ResolutionAborted = 11,
    ErrorType_InformationUINotFound = 12,
    ErrorType_InvalidERFlags = 13,
    ErrorType_OutOfRangeErrorNumberParameter = 14,
    ErrorType_OutOfRangeErrorClassParameter = 15,
    ErrorType_OutOfRangeErrorTypeParameter = 16,
};
inline constexpr std::int32_t kERExceptionTypeCount = 17;

// The name of an ERException type; empty for any other value.
const char* ERExceptionTypeText(std::int32_t value);

// A failure of the error layer itself: class 2, rating 2.
class ERException : public QvError {
public:
    ERException(std::int32_t errorType, std::int32_t value);
    std::int32_t GetErrorClass() const override { return ErrorClass_ErrorRecoveryException; }
    std::int32_t GetValue() const { return value_; }
    QV_ERROR_MOVE_TO_HEAP(ERException)

    static TypeCounters<kERExceptionTypeCount>& Counters();

private:
    std::int32_t value_;
};

inline constexpr const char* kLocationPrefix = "22";

// "22", the file number as three digits and the line as four, read as one
// decimal number. A file number above 999 or a line above 9999 (or a negative
// one) writes the assertion log and raises QvCodingError instead.
std::int32_t MakeLocationCode(std::int32_t line, std::int32_t fileId,
                              const char* prefix = kLocationPrefix);

// Appends one line to the assertion log "qvassert.txt" in the state folder and
// raises QvCodingError with the negated file number.
[[noreturn]] void LogAssertion(std::int32_t fileId, std::int32_t line);

// The location code of the current line in the given source file.
#define QV_LOC(fileId) ::qv::MakeLocationCode(__LINE__, (fileId))

}  // namespace qv
