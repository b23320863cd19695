/*
 * Writes each reported error and each title to the referenced stream as one line, taking null text
 * as empty.
 */
#include "foundation/OstreamInfoUI.h"

namespace qv {

bool OstreamInfoUI::Report(const char* text, std::uint32_t /*errorNumber*/,
                           ErrorRecovery* /*recovery*/) {
    out_ << (text ? text : "") << '\n';
    return true;
}

void OstreamInfoUI::SetTitle(const char* text) { out_ << "Title: " << (text ? text : "") << '\n'; }

}  // namespace qv
