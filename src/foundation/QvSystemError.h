#pragma once
#include <stdexcept>
#include <string>

namespace qv {

// Failure of an operating-system service (a lock, an event, a port, a socket).
// Unlike the numbered errors it is a standard run-time error, thrown and
// caught by value. An empty text is replaced by the system's message for the
// error number (errno) at the moment of construction.
class QvSystemError : public std::runtime_error {
public:
    explicit QvSystemError(std::string text);
    // The text of a failed call: given text, or the message of errorNumber when
    // the text is empty.
    QvSystemError(std::string text, int errorNumber);

    // The system's message for an error number (thread-safe).
    static std::string SystemMessage(int errorNumber);
};

}  // namespace qv
