/*
 * Fits names and texts to a byte limit and turns unwanted characters into messages for the user.
 * The Check functions report a fault as data, and the Refusal functions put it into words, with an
 * empty optional meaning that the text is accepted.
 */
#include "model/TypedText.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "foundation/TextHelpers.h"

namespace qv {

namespace tt = texts::typed_text;

std::string FittedName(std::string_view name) { return FittedText(name, kNameBytes); }

// The ending has priority and the start gives way. If the cut leaves "Main " before the ending "
// 2", the trailing space is dropped and the result is "Main 2".
std::string FittedName(std::string_view start, std::string_view ending) {
    if (start.size() + ending.size() <= kNameBytes) return std::string(start).append(ending);
    // The sizes are unsigned, so subtracting a longer ending would wrap to a huge number; room is
    // 0 then.
    const std::size_t room = ending.size() < kNameBytes ? kNameBytes - ending.size() : 0;
    std::string_view base = CutToBytes(start, room);
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    // The one-argument overload cuts once more, which matters when the ending alone exceeds the
    // limit.
    return FittedName(std::string(base).append(ending));
}

// A stored name longer than the limit survives an edit that leaves it unchanged; only a changed
// name is cut.
std::string EditedName(std::string_view given, std::string_view stored) {
    return given == stored ? std::string(stored) : FittedName(given);
}

std::string FittedText(std::string_view text, std::size_t maxBytes) {
    return std::string(CutToBytes(text, maxBytes));
}

std::optional<TypedTextFault> CheckTypedText(std::string_view text) {
    const auto found = std::find_if(text.begin(), text.end(), IsControlCharacter);
    if (found == text.end()) return std::nullopt;
    return TypedTextFault{TypedTextFault::Kind::ControlCharacter, *found};
}

std::optional<TypedTextFault> CheckTypedName(std::string_view text) {
    // Tested first, so a text with both kinds of fault is reported for the forbidden character.
    if (HasForbiddenNameChar(text)) return TypedTextFault{TypedTextFault::Kind::ForbiddenCharacter};
    return CheckTypedText(text);
}

namespace {

// The character as the messages name it: "a line feed", "a tab", ...
std::string ControlCharacterName(char character) {
    constexpr std::pair<char, const char*> kNamed[] = {{'\n', tt::kLineFeed},
                                                       {'\r', tt::kCarriageReturn},
                                                       {'\t', tt::kTab},
                                                       {'\0', tt::kNulCharacter}};
    const auto named = std::find_if(std::begin(kNamed), std::end(kNamed),
                                    [character](const auto& entry) { return entry.first == character; });
    // The cast makes the formatter see a number from 0 to 255 instead of a raw character.
    return named != std::end(kNamed) ? std::string(named->second)
                                     : fmt::format(fmt::runtime(tt::kOtherControlCharacter),
                                                   static_cast<unsigned char>(character));
}

}  // namespace

std::string ControlCharacterMessage(char character) {
    return fmt::format(fmt::runtime(tt::kControlCharacter), ControlCharacterName(character));
}

// Only line breaks are refused, so a tab passes. The first one found is named: "a\r\nb" reports
// the carriage return.
std::optional<std::string> DDConfigStringRefusal(std::string_view text) {
    const std::size_t at = text.find_first_of("\n\r");
    if (at == std::string_view::npos) return std::nullopt;
    return fmt::format(fmt::runtime(tt::kDDConfigStringLineBreak), ControlCharacterName(text[at]));
}

std::string TypedTextRefusal(const TypedTextFault& fault, std::string_view forbiddenMessage) {
    if (fault.kind == TypedTextFault::Kind::ForbiddenCharacter) return std::string(forbiddenMessage);
    return ControlCharacterMessage(fault.character);
}

std::optional<std::string> TypedNameRefusal(std::string_view text,
                                            std::string_view forbiddenMessage) {
    const std::optional<TypedTextFault> fault = CheckTypedName(text);
    if (!fault) return std::nullopt;
    return TypedTextRefusal(*fault, forbiddenMessage);
}

}  // namespace qv
