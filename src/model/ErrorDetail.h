#pragma once
#include <cstdint>
#include <exception>
#include <string>
#include <variant>

#include "foundation/TextHelpers.h"

namespace qv {

class ConfigNode;

// The detail of an enclosure, virtual-matrix or model error: none, a number,
// a text or a node. Each error type reads the kind listed with it; a detail of
// another kind counts as none. Numbers are read at the width the type gives
// them (16-bit board ids, 8-bit slot numbers, 32-bit otherwise).
using ErrorDetail = std::variant<std::monostate, std::int64_t, std::string, const ConfigNode*>;

// The detail of the kind asked for; null for a detail of another kind.
inline const std::int64_t* DetailNumber(const ErrorDetail& detail) {
    return std::get_if<std::int64_t>(&detail);
}
inline const std::string* DetailText(const ErrorDetail& detail) {
    return std::get_if<std::string>(&detail);
}
inline const ConfigNode* DetailNode(const ErrorDetail& detail) {
    const auto* node = std::get_if<const ConfigNode*>(&detail);
    return node ? *node : nullptr;
}

// How a number detail is printed: a 16-bit board id in hexadecimal, an 8-bit
// slot number, or a 32-bit decimal number.
enum class DetailNumberForm { BoardId, Slot, Decimal };

// The number detail in its form; the alternative without one.
std::string DetailNumberOr(const ErrorDetail& detail, DetailNumberForm form,
                           const char* alternative);
// The text detail; the alternative without one.
std::string DetailTextOr(const ErrorDetail& detail, const char* alternative);

// The name of the node; the alternative for none.
std::string NodeNameOr(const ConfigNode* node, const char* alternative);

// The text of a model enumeration value as error messages quote it: the
// whole text, or the decimal number for a value without text.
template <class Enum>
std::string EnumTextOrNumber(Enum value, std::string (*toText)(Enum)) {
    try {
        return toText(value);
    } catch (const std::exception&) {
        return DecimalString(static_cast<std::int32_t>(value));
    }
}

// As EnumTextOrNumber, without everything up to and including the first "_"
// of the text ("ConfigNodeType_IOBoard" gives "IOBoard").
template <class Enum>
std::string ShortEnumTextOrNumber(Enum value, std::string (*toText)(Enum)) {
    try {
        return AfterFirstUnderscore(toText(value));
    } catch (const std::exception&) {
        return DecimalString(static_cast<std::int32_t>(value));
    }
}

}  // namespace qv
