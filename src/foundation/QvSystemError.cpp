/*
 * Turns a given text, or failing that an error number, into the what() text before the
 * std::runtime_error base is built.
 */
#include "foundation/QvSystemError.h"

#include <cerrno>
#include <system_error>
#include <utility>

namespace qv {

namespace {

std::string TextOrMessage(std::string text, int errorNumber) {
    return text.empty() ? QvSystemError::SystemMessage(errorNumber) : std::move(text);
}

}  // namespace

QvSystemError::QvSystemError(std::string text) : QvSystemError(std::move(text), errno) {}

QvSystemError::QvSystemError(std::string text, int errorNumber)
    : std::runtime_error(TextOrMessage(std::move(text), errorNumber)) {}

std::string QvSystemError::SystemMessage(int errorNumber) {
    // The message comes back as a std::string of its own, unlike strerror, whose buffer threads
    // may share.
    return std::generic_category().message(errorNumber);
}

}  // namespace qv
