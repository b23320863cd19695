/*
 * Keeps one atomic function pointer per model enumeration, which installing replaces and lookups
 * load. A missing or throwing conversion becomes an empty result, for which the short form gives
 * the number.
 */
#include "foundation/ModelEnumTexts.h"

#include <array>
#include <atomic>
#include <exception>

namespace qv {
namespace {

// Must cover every ModelEnumeration value, as at() in Slot throws std::out_of_range beyond it.
constexpr std::size_t kEnumerationCount = 4;

std::array<std::atomic<ModelEnumToText>, kEnumerationCount>& Conversions() {
    static std::array<std::atomic<ModelEnumToText>, kEnumerationCount> conversions{};
    return conversions;
}

std::atomic<ModelEnumToText>& Slot(ModelEnumeration which) {
    return Conversions().at(static_cast<std::size_t>(which));
}

}  // namespace

void InstallModelEnumText(ModelEnumeration which, ModelEnumToText toText) {
    Slot(which).store(toText);
}

std::optional<std::string> ModelEnumText(ModelEnumeration which, std::int32_t value) {
    const ModelEnumToText toText = Slot(which).load();
    if (!toText) return std::nullopt;
    try {
        return toText(value);
    } catch (const std::exception&) {
        return std::nullopt;  // the value has no text
    }
}

std::string ShortModelEnumText(ModelEnumeration which, std::int32_t value) {
    if (auto text = ModelEnumText(which, value)) return AfterFirstUnderscore(*text);
    return std::to_string(value);
}

std::string AfterFirstUnderscore(const std::string& text) {
    const auto pos = text.find('_');
    // With "_" as the last character, pos + 1 equals the size, which substr accepts, giving an
    // empty text.
    return pos == std::string::npos ? text : text.substr(pos + 1);
}

}  // namespace qv
