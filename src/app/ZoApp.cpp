#include "app/ZoApp.h"

#include <fmt/format.h>

namespace qv {

std::string ZoApp::FormatVersionBanner(const char* buildDate) {
    return fmt::format("{} v{}.{}.{}  .  Built: {}", kAppName, kVersionMajor, kVersionMinor,
                       kVersionPatch, buildDate ? buildDate : "");
}

std::string ZoApp::GetVersionBanner() { return FormatVersionBanner(__DATE__); }

}  // namespace qv
