#pragma once
// How the request layers report a failed request: the operation's words, the
// device's address, ": " and the status text, added to the caller's
// accumulator as an error (class 9), a warning (class 6, for the records a
// caller survives losing) or a network error built from the status word.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/StatusWord.h"

namespace qv {

class ExceptionAccumulator;

namespace requests {

// Warning: a record the caller survives losing; Unwritten: a configure
// write the device did not take, a warning after which the device differs
// from the model (UnwrittenWarning).
enum class Severity { Error, Warning, Unwritten };

// ": " and the status word's text.
std::string StatusText(StatusWord status);
// The operation's words, the address, ": " and the status text.
std::string FailureText(std::string_view words, std::uint32_t address, StatusWord status);

void Report(ExceptionAccumulator& errors, Severity severity, const std::string& text);
// True on success; otherwise reports the failure text and answers false.
bool Check(ExceptionAccumulator& errors, StatusWord status, Severity severity,
           std::string_view words, std::uint32_t address);
// True on success; otherwise adds a network error of the status with the text
// appended and answers false.
bool CheckNetwork(ExceptionAccumulator& errors, StatusWord status,
                  const std::string& appended = {});

// A read's status that says no usable answer came: none in time, one the
// program could not read, or no request could be sent. A device's own error
// answer is its word, not a failed read.
bool IsFailedRead(StatusWord status);
// As Report, Check and CheckNetwork, for a read: a failed read's status makes
// the error a FailedReadError, FailedReadWarning or FailedNetworkRead.
void ReportRead(ExceptionAccumulator& errors, Severity severity, StatusWord status,
                const std::string& text);
bool CheckRead(ExceptionAccumulator& errors, StatusWord status, Severity severity,
               std::string_view words, std::uint32_t address);
bool CheckNetworkRead(ExceptionAccumulator& errors, StatusWord status,
                      const std::string& appended = {});

inline std::string Number(std::uint32_t n) { return std::to_string(n); }
// Channel, preset, matrix and key numbers count from 1 and are sent less one.
inline std::uint16_t Less1(std::uint16_t n) { return static_cast<std::uint16_t>(n - 1); }

}  // namespace requests
}  // namespace qv
