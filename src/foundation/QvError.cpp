/*
 * Builds numbered errors and looks after the sequence numbers they hold. Each QvError constructor
 * ends in Number, which checks class and type, settles the sequence and packs all three into one
 * number, with the text behind its rating prefix. A sequence taken from a counter belongs to the
 * error until it is destroyed or assigned over, and a move passes it on. The text lookups and
 * location codes serve these errors, and the ones that reject a value raise a QvCodingError
 * themselves.
 */
#include "foundation/QvError.h"

#include <fmt/format.h>

#include <ctime>

#include "foundation/ErrorResolution.h"
#include "foundation/InformationUI.h"
#include "foundation/SourceFileIds.h"
#include "foundation/StateFiles.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::QvError;
// Location codes raised by the enumeration texts carry this file id, while their line part comes
// from __LINE__ here, so adding lines above a throw changes its code.
constexpr int kTextFile = SourceFile::EnumerationTexts;

// Answers null for a value without a name, such as 13, which the enumeration skips, and leaves it
// to the caller to raise the error.
const char* ClassTextOrNull(std::int32_t value) {
    switch (value) {
        case ErrorClass_SystemError: return "ErrorClass_SystemError";
        case ErrorClass_ErrorRecoveryException: return "ErrorClass_ErrorRecoveryException";
        case ErrorClass_QvCodingError: return "ErrorClass_QvCodingError";
        case ErrorClass_NetworkError: return "ErrorClass_NetworkError";
        case ErrorClass_ZoNetworkError: return "ErrorClass_ZoNetworkError";
        case ErrorClass_EnclosureError: return "ErrorClass_EnclosureError";
        case ErrorClass_VMError: return "ErrorClass_VMError";
        case ErrorClass_ControllerError: return "ErrorClass_ControllerError";
        case ErrorClass_UnknownQvError: return "ErrorClass_UnknownQvError";
        case ErrorClass_ZoModelError: return "ErrorClass_ZoModelError";
        case ErrorClass_INIError: return "ErrorClass_INIError";
        case ErrorClass_AccessoryError: return "ErrorClass_AccessoryError";
        case ErrorClass_HostSystemError: return "ErrorClass_HostSystemError";
        case ErrorClass_BadWordError: return "ErrorClass_BadWordError";
        default: return nullptr;
    }
}

}  // namespace

const char* ErrorClassText(std::int32_t value) {
    if (const char* t = ClassTextOrNull(value)) return t;
    throw QvCodingError(QV_LOC(kTextFile));
}

const char* ErrorRatingText(std::int32_t value) {
    switch (value) {
        case ErrorRating_Warning: return "ErrorRating_Warning";
        case ErrorRating_Error: return "ErrorRating_Error";
        case ErrorRating_Alarm: return "ErrorRating_Alarm";
        case ErrorRating_Panic: return "ErrorRating_Panic";
        default: throw QvCodingError(QV_LOC(kTextFile));
    }
}

const char* ERContextText(std::int32_t value) {
    // Indexed by the value itself, so the order must follow ERContext, whose values run from 0
    // without gaps: 6 gives the last text and 7 raises the error.
    static constexpr const char* kTexts[] = {
        "ERContext_Unknown",   "ERContext_ErrorRecovery", "ERContext_Configuration",
        "ERContext_Control",   "ERContext_ReadFile",      "ERContext_Discover",
        "ERContext_ConstructModel",
    };
    if (value >= 0 && value < static_cast<std::int32_t>(std::size(kTexts))) return kTexts[value];
    throw QvCodingError(QV_LOC(kTextFile));
}

const char* ERStrategyText(std::int32_t value) {
    switch (value) {
        case ERStrategy_None: return "ERStrategy_None";
        case ERStrategy_DisplayHelpFile: return "ERStrategy_DisplayHelpFile";
        case ERStrategy_ReplaceWord: return "ERStrategy_ReplaceWord";
        default: throw QvCodingError(QV_LOC(kTextFile));
    }
}

// Number calls this with whatever rating it was given, so an unknown one yields no prefix instead
// of an error in the middle of building another.
const char* RatingPrefix(std::int32_t rating) {
    switch (rating) {
        case ErrorRating_Warning: return "warning: ";
        case ErrorRating_Error: return "error: ";
        case ErrorRating_Alarm: return "alarm: ";
        case ErrorRating_Panic: return "panic: ";
        default: return "";
    }
}

const char* ERExceptionTypeText(std::int32_t value) {
    static constexpr const char* kTexts[kERExceptionTypeCount] = {
        "ErrorType_Unknown",
        "ErrorType_InvalidDisplayHelpObject",
        "ErrorType_InvalidAutoRepairObject",
        "ErrorType_InvalidGuideRepairObject",
        "ErrorType_TypeInfoNotImplemented",
        "ErrorType_ErrorNotFound",
        "ErrorType_ResolutionNotFound",
        "ErrorType_ResolutionNotSupported",
        "ErrorType_DuplicateResolutionClass",
        "ErrorType_DuplicateResolutionMapping",
        "ErrorType_DuplicateDisplayContext",
        "ErrorType_ResolutionAborted",
        "ErrorType_InformationUINotFound",
        "ErrorType_InvalidERFlags",
        "ErrorType_OutOfRangeErrorNumberParameter",
        "ErrorType_OutOfRangeErrorClassParameter",
        "ErrorType_OutOfRangeErrorTypeParameter",
    };
    // The constructor of ERException appends this text, so a value outside the table gives an
    // empty string and not a throw: 16 is the last name, 17 gives "".
    if (value >= 0 && value < kERExceptionTypeCount) return kTexts[value];
    return "";
}

void QvException::ShowDetails(InformationUI& ui) { ui.ShowDetails(*this); }

// ---------------------------------------------------------------------------

SequenceCounter& QvError::PlainCounter() {
    static SequenceCounter counter;
    return counter;
}

QvError::QvError(const char* text, std::int32_t errorClass, std::int32_t errorType,
                 std::int32_t sequence, std::int32_t locationCode, std::int32_t rating)
    : locationCode_(locationCode) {
    // A sequence of 0 selects the plain counter; any other value is used as given, without a
    // counter, and so is not released later.
    Number(text, errorClass, errorType, sequence, sequence == 0 ? &PlainCounter() : nullptr,
           rating);
}

QvError::QvError(const char* text, std::int32_t rating)
    : QvError(text, ErrorClass_UnknownQvError, 0, 0, 0, rating) {}

QvError::QvError(const char* text, std::int32_t errorClass, std::int32_t errorType,
                 SequenceCounter& counter, std::int32_t locationCode, std::int32_t rating)
    : locationCode_(locationCode) {
    Number(text, errorClass, errorType, 0, &counter, rating);
}

void QvError::Number(const char* text, std::int32_t errorClass, std::int32_t errorType,
                     std::int32_t sequence, SequenceCounter* counter, std::int32_t rating) {
    // The cast turns negative values into large ones, so one comparison checks both ends. The
    // ERException thrown here numbers itself with class 2 and type 15 or 16, which pass these
    // checks, so the recursion ends. Both checks come before Acquire, because an object whose
    // constructor throws gets no destructor call to return a sequence.
    if (static_cast<std::uint32_t>(errorClass) > 255u) {
        throw ERException(ErrorType_OutOfRangeErrorClassParameter, errorClass);
    }
    if (static_cast<std::uint32_t>(errorType) > 65535u) {
        throw ERException(ErrorType_OutOfRangeErrorTypeParameter, errorType);
    }
    std::uint32_t seq;
    if (counter) {
        const std::uint8_t s = counter->Acquire();
        // The overflow value is no number of the counter's own: it goes into the error number but
        // is not recorded as held, so nothing is released for it.
        if (s != SequenceCounter::kOverflow) {
            counter_ = counter;
            heldSequence_ = s;
        }
        seq = s;
    } else {
        // A fixed sequence that is negative or too large becomes the overflow value, which keeps
        // it from spilling into the type bits.
        seq = static_cast<std::uint32_t>(sequence) > SequenceCounter::kMaxSequence
                  ? SequenceCounter::kOverflow
                  : static_cast<std::uint32_t>(sequence);
    }
    // Class 2, type 15 and sequence 1 give 0x02000F01. Without the range check, type 65536 would
    // shift to 0x01000000 and alter the class.
    number_ = (static_cast<std::uint32_t>(errorClass) << 24) |
              (static_cast<std::uint32_t>(errorType) << 8) | seq;
    rating_ = rating;
    text_ = RatingPrefix(rating);
    if (text) text_ += text;
}

// Clearing the pointer makes a second call harmless; errors with a fixed or overflowed sequence
// have no counter and pass through untouched.
void QvError::ReleaseSequence() {
    if (counter_) counter_->Release(heldSequence_);
    counter_ = nullptr;
    heldSequence_ = 0;
}

QvError::~QvError() { ReleaseSequence(); }

// Taking the counter out of the source leaves its destructor nothing to release, so the sequence
// is returned once, by the new owner. The base move touches only the base part, so the members of
// other are still intact afterwards.
QvError::QvError(QvError&& other) noexcept
    : QvException(std::move(other)),
      number_(other.number_),
      rating_(other.rating_),
      text_(std::move(other.text_)),
      locationCode_(other.locationCode_),
      displayHelpStrategy_(other.displayHelpStrategy_),
      counter_(std::exchange(other.counter_, nullptr)),
      heldSequence_(std::exchange(other.heldSequence_, 0)) {}

QvError& QvError::operator=(QvError&& other) noexcept {
    // Assigning an error to itself would otherwise give up its own sequence while its number still
    // shows it. The old sequence must go back before counter_ is overwritten, or it would stay
    // taken.
    if (this != &other) {
        ReleaseSequence();
        QvException::operator=(std::move(other));
        number_ = other.number_;
        rating_ = other.rating_;
        text_ = std::move(other.text_);
        locationCode_ = other.locationCode_;
        displayHelpStrategy_ = other.displayHelpStrategy_;
        counter_ = std::exchange(other.counter_, nullptr);
        heldSequence_ = std::exchange(other.heldSequence_, 0);
    }
    return *this;
}

QvError& QvError::AppendText(const char* text) {
    if (text) text_ += text;
    return *this;
}

ERStrategy QvError::GetStrategy(std::int32_t flag) const {
    return flag == ERFlag_DisplayHelp ? displayHelpStrategy_ : ERStrategy_None;
}

ERStrategy QvError::SetStrategy(std::int32_t flag, ERStrategy strategy) {
    const ERStrategy previous = GetStrategy(flag);
    if (flag == ERFlag_DisplayHelp) displayHelpStrategy_ = strategy;
    return previous;
}

void QvError::DisplayHelp() {
    std::unique_ptr<ErrorResolution> resolution;
    try {
        // Always the help-file strategy, whatever the stored one says.
        resolution = ErrorResolutionRegistry::Instance().GetResolution(ERStrategy_DisplayHelpFile,
                                                                       ERFlag_DisplayHelp);
    } catch (QvError&) {
        // Replaced by the error below.
    }
    if (!resolution) {
        // The location code travels as the exception's value, since ERException sets its own
        // location code to 0. Throwing the local moves it, so its sequence goes along.
        ERException e(ErrorType_InvalidDisplayHelpObject, MakeLocationCode(144, kFile));
        e.AppendText("Invalid Display Help Object");
        throw e;
    }
    resolution->Resolve(*this);
}

void QvError::ReplaceText(std::string text) { text_ = std::move(text); }

std::uint16_t ErrorTypeOf(const QvException& error) {
    // For 0x02000F01 the shift leaves 0x02000F and the mask drops the class, giving 15.
    return static_cast<std::uint16_t>((error.GetErrorNumber() >> 8) & 0xFFFFu);
}

// ---------------------------------------------------------------------------

SequenceCounter& QvCodingError::Counter() {
    static SequenceCounter counter;
    return counter;
}

QvCodingError::QvCodingError(std::int32_t locationCode)
    : QvError("Coding error", ErrorClass_QvCodingError, 0, Counter(), locationCode,
              ErrorRating_Error) {}

TypeCounters<kERExceptionTypeCount>& ERException::Counters() {
    static TypeCounters<kERExceptionTypeCount> counters;
    return counters;
}

// Each type counts its sequences separately. The base builds the text first, so type 1 reads
// "error: Error Recovery exception. ErrorType_InvalidDisplayHelpObject".
ERException::ERException(std::int32_t errorType, std::int32_t value)
    : QvError("Error Recovery exception. ", ErrorClass_ErrorRecoveryException, errorType,
              Counters().For(errorType), 0, ErrorRating_Error),
      value_(value) {
    AppendText(ERExceptionTypeText(errorType));
}

// ---------------------------------------------------------------------------

std::int32_t MakeLocationCode(std::int32_t line, std::int32_t fileId, const char* prefix) {
    if (fileId < 0 || fileId > 999 || line < 0 || line > 9999) LogAssertion(fileId, line);
    const std::string digits = fmt::format("{:.2}{:03}{:04}", prefix ? prefix : "", fileId, line);
    return static_cast<std::int32_t>(std::stol(digits));
}

void LogAssertion(std::int32_t fileId, std::int32_t line) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[32];
    std::strftime(when, sizeof when, "%m/%d/%y  %H:%M:%S", &local);
    AppendToStateFile("qvassert.txt", fmt::format("ASSERT Logged: version {}, file {}, line {}  {}\n",
                                                  kLocationPrefix, fileId, line, when));
    // The negated file number is passed directly: QV_LOC would go back through MakeLocationCode,
    // which calls this function for bad input.
    throw QvCodingError(-fileId);
}

}  // namespace qv
