#pragma once
// The texts of saving a configuration and of the ".lsm" export, in one place:
// the words the file writer puts in a file, and the messages of what refuses.

namespace qv::texts {

// --- Words of the configuration file -------------------------------------------------

// The word after "declare" by node kind (ZoCoreRootNode); null for a kind
// that has no device header (22 and 34 to 36 here; 37 and 38 follow).
inline constexpr const char* kHeaderWords[] = {
    "matrix",          "torvane",        "torvane128",        "halvex",
    "halvex12x8",      "halvex8x8",      "halvex8x4",         "halvex8x4cpu32",
    "halvex8x8cpu32",  "halvex12x8cpu32", "halvex12x4cpu32",  "eightWMBa",
    "quillet",         "fourWTRa",       "saberin",           "torvaneQJ",
    "torvaneRTV",      "status panel",   "power supply",      "sdu16",
    "front panel",     "lm10Controller", nullptr,             "torvaneRTVController",
    "lm15_40key",      "lm15_32key",     "lm15_16key",        "lm20Controller",
    "lm32Controller",  "jw8x4Controller", "jw8x8Controller",  "jw12x8Controller",
    "qrd3",            "qrd12",          nullptr,             nullptr,
    nullptr,           "MSRVM",          "LoopingVM",
};

// "mode =" words by serial mode code; other codes have none.
inline constexpr const char* kModeBlock232 = "block 232";
inline constexpr const char* kModeBlock422 = "block 422";
inline constexpr const char* kModeCharacter422 = "character 422";
inline constexpr const char* kModeDynair = "dynair";
inline constexpr const char* kModeDynairNoParity = "dynair_no_parity";
inline constexpr const char* kModeDynairOddParity = "dynair_odd_parity";
inline constexpr const char* kModeCharacter232 = "character 232";

// "flow control =" words by code 0 to 3.
inline constexpr const char* kFlowWords[] = {"none", "hardware", "software", "both"};

// Serial flags by bit.
inline constexpr const char* kSerialFlagNoStatus = "nostatus";
inline constexpr const char* kSerialFlagEcho = "echo";

// The serial number of a device that has none; it is not written.
inline constexpr const char* kUnknownSerialNumber = "xxx-xxx";

// --- Refusals --------------------------------------------------------------------------

// A text that would change what a saved file means: the node (its name with
// unprintable bytes shown as \xNN), which text, and why.
inline constexpr const char* kUnsavableText =
    "The configuration cannot be saved: the {} of {} holds {}, which a configuration file "
    "cannot hold.";
// A VM marked synchronous on none of its participants while one of them (the
// second field) has a vertical timing board: the VM's name first.
inline constexpr const char* kUnsavableSyncNone =
    "The configuration cannot be saved: the virtual matrix '{}' switches synchronously but on "
    "none of its participants, which a configuration file cannot hold while its participant "
    "'{}' has a vertical timing board. Mark a participant synchronous or clear the sync "
    "setting.";
inline constexpr const char* kWhatName = "name";
inline constexpr const char* kWhatLabel = "label";
inline constexpr const char* kWhatSerialNumber = "serial number";
inline constexpr const char* kWhatComment = "comment";
inline constexpr const char* kWhySingleQuote = "a single quote";
inline constexpr const char* kWhyDoubleQuote = "a double quote";
inline constexpr const char* kWhyLineBreak = "a line break";
inline constexpr const char* kWhyNulByte = "a NUL byte";
inline constexpr const char* kWhyCarriageReturn = "a carriage return before a line feed";

// Writing the file at a path.
inline constexpr const char* kSaveFailed = "The configuration could not be saved to {}: {}.";

// --- The ".lsm" export -------------------------------------------------------------------

inline constexpr const char* kHexStringFailed = "Exception converting in qv::HexString.";
inline constexpr const char* kLSMFailedStream = "Failed stream passed to LSMExporter constructor.";
inline constexpr const char* kLSMOpenFailed = "The VM summary could not be written to {}: {}.";
inline constexpr const char* kLSMWriteFailed = "the file could not be written";

}  // namespace qv::texts
