#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace qv {

// The folder for logs and other files the program writes for itself:
// $XDG_STATE_HOME/qvtessaly, else $HOME/.local/state/qvtessaly. Created (0700)
// when missing. Empty when no folder can be made.
std::filesystem::path StateDirectory();

// The path of a file of the state folder; empty when there is no folder.
std::filesystem::path StateFilePath(const std::string& fileName);

// Writes every byte, going on after partial writes and interruptions.
// Answers false when the descriptor refused a write.
bool WriteAllBytes(int fd, const void* data, std::size_t length);

// Appends text to a file of the state folder: created 0600, never through a
// symbolic link, only to a regular file, not flushed to the disk (the system writes it back in its
// own time). Answers false when the file cannot be written.
bool AppendToStateFile(const std::string& fileName, const std::string& text);

// The program's log of diagnostics, kLogFileName in the state folder: each
// call appends one line, the local time first. The terminal is left to the
// program's results and questions. Answers false when it cannot be written.
inline constexpr const char* kLogFileName = "qvtessaly.log";
bool LogDiagnostic(const std::string& line);

}  // namespace qv
