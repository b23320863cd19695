/*
 * Turns the optional parts of an error into message text, falling back on the caller's alternative
 * when the detail holds another kind or the node is null.
 */
#include "model/ErrorDetail.h"

#include "model/ConfigNode.h"

namespace qv {

std::string DetailNumberOr(const ErrorDetail& detail, DetailNumberForm form,
                           const char* alternative) {
    const std::int64_t* number = DetailNumber(detail);
    if (!number) return alternative;
    // The casts keep only the low bits of the 64-bit detail: a slot detail of 257 becomes 1 before
    // it is printed.
    switch (form) {
        case DetailNumberForm::BoardId:
            return HexIdString(static_cast<std::uint16_t>(*number));
        case DetailNumberForm::Slot:
            return DecimalString(static_cast<std::uint8_t>(*number));
        case DetailNumberForm::Decimal:
            break;
    }
    return DecimalString(static_cast<std::int32_t>(*number));
}

std::string DetailTextOr(const ErrorDetail& detail, const char* alternative) {
    const std::string* text = DetailText(detail);
    return text ? *text : alternative;
}

std::string NodeNameOr(const ConfigNode* node, const char* alternative) {
    return node ? node->GetName() : alternative;
}

}  // namespace qv
