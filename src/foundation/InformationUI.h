#pragma once
#include <cstdint>

namespace qv {

class ErrorRecovery;
class QvException;

// Receives error reports from an accumulator and error details from an error.
// The error dialog of the desktop and the silent and text-stream variants of
// batch runs implement it.
class InformationUI {
public:
    virtual ~InformationUI() = default;

    // Reports one error; answers true to go on reporting.
    virtual bool Report(const char* text, std::uint32_t errorNumber, ErrorRecovery* recovery) = 0;
    virtual void PrependTitle(const char* text) = 0;
    virtual void SetTitle(const char* text) = 0;
    virtual void AppendTitle(const char* text) = 0;
    virtual void Clear() = 0;
    virtual void ShowDetails(const QvException& error) = 0;
};

}  // namespace qv
