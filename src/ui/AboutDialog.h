#pragma once
#include <QDialog>
#include <string>

namespace qv {
class ZoApp;
}

namespace qv::ui {

namespace about_id {
inline constexpr int kVersion = 1253;
inline constexpr int kIniVersion = 1255;
inline constexpr int kThirdLine = 11256;
inline constexpr int kMaker = 11002;
inline constexpr int kContact = 11003;
inline constexpr int kIcon = 11005;
inline constexpr int kOk = 1;
}  // namespace about_id

// The About box: the version banner, the hardware database's version and the
// program's own lines, captioned with the application's name.
class AboutDialog : public QDialog {
public:
    AboutDialog(const std::string& versionBanner, const std::string& databaseVersion,
                QWidget* parent = nullptr);
    // With the application's texts (the database version read from the file
    // when start-up did not set it).
    static void Run(ZoApp& app, QWidget* parent);
};

}  // namespace qv::ui
