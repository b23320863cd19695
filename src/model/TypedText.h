#pragma once
// The one check of every name and text that a person types into the model:
// a tree label, a property field, the name or description of a dialog, the
// answer to a name prompt, the text an automation client hands in. The
// seven characters forbidden in names, and the control characters, which a
// configuration file cannot hold in a name or a text (a save would refuse
// the model until the text is found and changed).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// --- A name's length ---------------------------------------------------------------
// A name is counted in bytes of UTF-8, as the devices' name fields (24 bytes:
// the name and its closing zero) and the stored files count it. Every way a
// name comes in (an editor, a dialog, the file reader, a device's answer, a
// name the program makes) holds it to this many bytes, cut before a
// character that would not fit whole, so that a name is stored, saved, read
// back and sent as the same bytes.
inline constexpr std::size_t kNameBytes = 23;

// A description (a node's description, a channel's or preset's label) is
// held the same way to this many bytes: what the devices keep of it (a
// namespace entry read back into 64 bytes with its closing zero; a meta VM
// constituent's label is its VM's description).
inline constexpr std::size_t kDescriptionBytes = 63;

// True when the name is stored as it stands (at most kNameBytes bytes).
constexpr bool NameFits(std::string_view name) { return name.size() <= kNameBytes; }

// The name as it is stored: its start that fits into kNameBytes bytes
// without ending inside a UTF-8 character (CutToBytes). An editor stops the
// typing at the same place, so that a typed name is what is stored.
std::string FittedName(std::string_view name);

// A name the program makes of a start and an ending that must stay whole
// (" Clone2", a running number): the start is cut, on a character boundary
// and without the blanks the cut leaves at its end, so that the whole fits
// kNameBytes. Two made names with different endings stay different.
std::string FittedName(std::string_view start, std::string_view ending);

// The name an edited record gives a node that bears stored: stored itself
// when the record holds it unchanged (an edit of another field keeps a name
// as it stands, however long), else the given name fitted (FittedName).
std::string EditedName(std::string_view given, std::string_view stored);

// The start of a text that fits maxBytes bytes, on a character boundary
// (CutToBytes): the rule of a name's length for a field of its own size
// (a description, the lead of a connector's name).
std::string FittedText(std::string_view text, std::size_t maxBytes);

// A control character: a byte below 0x20 (line feed, tab, NUL, ...) or 0x7F.
constexpr bool IsControlCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// What a typed name or text holds that it may not hold, the first found.
struct TypedTextFault {
    enum class Kind {
        ForbiddenCharacter,  // = ' \ ? < > " (HasForbiddenNameChar)
        ControlCharacter,
    };
    Kind kind;
    // The first control character (ControlCharacter only).
    char character = 0;
};

// A name, or a description, label or serial number that a name's field
// stands beside: a forbidden character first, then a control character.
// None when the text can be taken.
std::optional<TypedTextFault> CheckTypedName(std::string_view text);

// A free text, which may hold the characters forbidden in names (the
// device-discovery configuration string): its first control character.
std::optional<TypedTextFault> CheckTypedText(std::string_view text);

// "The entry contains a line feed, which names and descriptions cannot
// hold.", naming the character.
std::string ControlCharacterMessage(char character);

// The refusal of a device-discovery configuration string, which is neither a
// name nor a description: a line feed or a carriage return, named, and where
// the string goes; every other byte (a tab, another control byte that a VM
// name read from a file holds) the comment line keeps, so that the model's
// own string is taken as it stands. None when it can be taken.
std::optional<std::string> DDConfigStringRefusal(std::string_view text);

// The message a typed text's fault is refused with: the caller's own for a
// forbidden character, ControlCharacterMessage for a control character.
std::string TypedTextRefusal(const TypedTextFault& fault, std::string_view forbiddenMessage);

// The refusal of a typed name (CheckTypedName); none when it can be taken.
std::optional<std::string> TypedNameRefusal(std::string_view text,
                                            std::string_view forbiddenMessage);

namespace texts::typed_text {

// Our own: a typed text with a character that a configuration file cannot
// hold in a name or description (which character, as one of those below).
inline constexpr const char* kControlCharacter =
    "The entry contains {}, which names and descriptions cannot hold.";
// The same for the device-discovery configuration string, which a saved
// file keeps on its first comment line: a line break is all it cannot hold.
inline constexpr const char* kDDConfigStringLineBreak =
    "The entry contains {}, which the DD config string cannot hold: a saved configuration "
    "file keeps the string on its first comment line, which holds a tab but not a line "
    "break.";
inline constexpr const char* kLineFeed = "a line feed";
inline constexpr const char* kCarriageReturn = "a carriage return";
inline constexpr const char* kTab = "a tab";
inline constexpr const char* kNulCharacter = "a NUL character";
inline constexpr const char* kOtherControlCharacter = "the control character 0x{:02X}";

}  // namespace texts::typed_text

}  // namespace qv
