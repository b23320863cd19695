#pragma once

namespace qv {

class IniFile;

// The factories' version rule: a file is accepted from version 1.9 on.
constexpr bool IsAcceptedFactoryVersion(int major, int minor) {
    return (major >= 1 && minor >= 9) || (major >= 2 && minor >= 0);
}

// What the refusal names after the version text, per factory.
inline constexpr const char* kIOBoardFactoryName = "IOBoard";
inline constexpr const char* kCenterBoardFactoryName = "CenterBoard";
inline constexpr const char* kCPUBoardFactoryName = "CPUBoard";
inline constexpr const char* kSignalFactoryName = "Signal";
inline constexpr const char* kAggregateSignalFactoryName = "Aggregate Signal";

// Throws INIError (ErrorType_IncompatibleINIVersion) when the file's version
// fails the rule: the version text followed by " --> incompatible version for
// this <factory> factory". A file whose bytes are no text (UTF-16) throws an
// INIError of type 0 that says so (IniFile::NotTextMessage) instead.
void INIVersionCheck(const IniFile& file, const char* factoryName);
// The same for the process's hardware database file (DatabasePath).
void INIVersionCheck(const char* factoryName);

}  // namespace qv
