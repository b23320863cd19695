#pragma once
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QWidget>
#include <functional>

#include "ui/dialogs/logic/PropertyPresentation.h"

class QLineEdit;

namespace qv::ui {

class ZoListControl;

// Control ids of the pages.
namespace page_id {
inline constexpr int kList = 1130;
inline constexpr int kNetworkQvNetId = 1017;
inline constexpr int kNetworkProductType = 1415;
inline constexpr int kNetworkFirmware = 1249;
inline constexpr int kBoardOk = 1;
inline constexpr int kBoardPaths = 1382;
inline constexpr int kBoardAllowed = 1383;
inline constexpr int kBoardPathHeading = 1384;
inline constexpr int kBoardAllowedHeading = 1385;
inline constexpr int kBoardFourthLabel = 1386;
inline constexpr int kBoardFifthLabel = 1387;
inline constexpr int kBoardAssembly = 1388;
inline constexpr int kBoardDescription = 1389;
inline constexpr int kBoardPcb = 1390;
inline constexpr int kBoardFourthValue = 1391;
inline constexpr int kBoardFifthValue = 1392;
inline constexpr int kBoardShownPath = 1393;
inline constexpr int kSerialBaud = 1134;
inline constexpr int kSerialFlow = 1135;
inline constexpr int kSerialMode = 1075;
inline constexpr int kSerialControlClass = 1076;
inline constexpr int kSerialEcho = 1417;
inline constexpr int kSerialStatus = 1418;
inline constexpr int kSplash = 11991;
inline constexpr int kFirstSheet = 1396;
}  // namespace page_id

// The base of every page: its tab shows the title; the caption is kept.
class QvPropertyPage : public QWidget {
public:
    QvPropertyPage(const PageDescriptor& page, QWidget* parent);
    const QString& GetTitle() const { return title_; }
    const QString& GetCaption() const { return caption_; }

private:
    QString title_;
    QString caption_;
};

// A titled list of rows; a right click shows nothing.
class ListboxPage : public QvPropertyPage {
public:
    ListboxPage(const PageDescriptor& page, QWidget* parent);
    ZoListControl& List() { return *list_; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ZoListControl* list_;
};

// A device's network identity, read-only.
class NetworkPage : public QvPropertyPage {
public:
    NetworkPage(const PageDescriptor& page, QWidget* parent);
};

// One board's data with the allowed signals of the chosen signal path.
class BoardDetailsPage : public QvPropertyPage {
public:
    // The details are copied; the page changes only its own copy.
    BoardDetailsPage(const PageDescriptor& page, QWidget* parent);
    // A path chosen in the path list.
    void OnPathSelChange();
    // Shown once, the first time the page shows, for a board that failed to
    // report: "Error getting board detail info.".
    std::function<void(const QString&)> onError;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Render();

    BoardDetails details_;
    QListWidget* paths_;
    QListWidget* allowed_;
    QLabel* shownPath_;
    bool errorShown_ = false;
};

// The settings of one serial port, read-only.
class SerialPage : public QvPropertyPage {
public:
    SerialPage(const PageDescriptor& page, QWidget* parent);
};

// The icon controls, without behaviour.
class IconPage : public QvPropertyPage {
public:
    IconPage(const PageDescriptor& page, QWidget* parent);
};

// The tabbed pages of one tree tab, drawn from its page sheet.
class QvPropertySheet : public QTabWidget {
public:
    QvPropertySheet(int index, QWidget* parent);
    // Pages again from the sheet (when it changed), then its active page.
    void Render(PageSheet& sheet);
    // The page of that title, the last one first; null for none.
    QvPropertyPage* FindPageByTitle(const QString& title) const;
    std::function<void(const QString&)> onBoardError;

private:
    PageSheet* shown_ = nullptr;
    std::uint64_t revision_ = ~std::uint64_t{0};
};

// The picture shown while nothing is selected.
class SplashPanel : public QLabel {
public:
    explicit SplashPanel(QWidget* parent);
};

}  // namespace qv::ui
