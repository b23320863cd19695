/*
 * Adds device names to findings that give only an address. NamedAddresses reads the addresses out
 * of a finding's text, the model is asked for the node at each, and the notes gathered are
 * appended to the same error in one go. Errors before the starting index are not touched.
 */
#include "modelaccess/DeviceFindings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/ConfigNode.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

namespace T = texts::device_findings;

constexpr std::size_t kHexDigits = 6;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The addresses the text names as "device at 0xNNNNNN", in the order named,
// each once.
std::vector<std::uint32_t> NamedAddresses(const std::string& text) {
    std::vector<std::uint32_t> addresses;
    const std::string lead = std::string(T::kDeviceAt) + "0x";
    for (std::size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
        const std::size_t digits = at + lead.size();
        // Later matches lie further right and have even less text after them, so the search can
        // end here. The check also keeps the digit loop below inside the text.
        if (digits + kHexDigits > text.size()) break;
        bool hex = true;
        for (std::size_t i = 0; i < kHexDigits; ++i) hex = hex && IsHexDigit(text[digits + i]);
        // Exactly six digits: a longer number is something else.
        if (!hex || (digits + kHexDigits < text.size() && IsHexDigit(text[digits + kHexDigits]))) {
            continue;
        }
        const std::uint32_t address = ParseHexId(std::string_view(text).substr(digits, kHexDigits));
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) {
            addresses.push_back(address);
        }
    }
    return addresses;
}

}  // namespace

void NameDevicesInFindings(const ZoModel& model, ExceptionAccumulator& errors, std::size_t from) {
    const auto& all = errors.Errors();
    for (std::size_t i = from; i < all.size(); ++i) {
        // Entries of other exception types have no text to extend and are skipped.
        auto* error = dynamic_cast<QvError*>(all[i].get());
        if (error == nullptr) continue;
        const std::string text = error->GetText();
        std::string names;
        for (const std::uint32_t address : NamedAddresses(text)) {
            const ConfigNode* node = model.FindNodeByAddress(address);
            if (node == nullptr || node->GetName().empty()) continue;
            const std::string note =
                fmt::format(fmt::runtime(T::kDeviceIs), HexIdString(address), node->GetName());
            // The text was read before anything is appended, so a note found in it comes from an
            // earlier call.
            if (text.find(note) == std::string::npos) names += note;
        }
        if (!names.empty()) error->AppendText(names);
    }
}

}  // namespace qv
