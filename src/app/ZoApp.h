#pragma once
#include <string>

namespace qv {

// The application object. Start-up, preferences and the document come with
// later work; today it answers what the command line needs.
class ZoApp {
public:
    static constexpr const char* kAppName = "QvTessaly";
    static constexpr int kVersionMajor = 2;
    static constexpr int kVersionMinor = 12;
    static constexpr int kVersionPatch = 3;

    // "QvTessaly v2.12.3  .  Built: Apr  3 2014": name, version and build date.
    static std::string GetVersionBanner();
    // The same, with a given build date text (the compiler's "Mmm dd yyyy").
    static std::string FormatVersionBanner(const char* buildDate);
};

}  // namespace qv
