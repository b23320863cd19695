#pragma once
// What the property pane shows of one node, free of Qt: per tree tab the
// fields at the top of the pane and the sheet of pages below them. The
// reporter fills it from the model (copies only, no node pointers); the
// widgets render it.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/Enumerations.h"
#include "ui/dialogs/logic/ImageIndex.h"

namespace qv {

using ListRow = std::vector<std::string>;

// The texts of the board details page, copied from the board's report.
struct BoardDetails {
    std::string windowText;
    std::string assembly;     // 1388
    std::string description;  // 1389
    std::string pcb;          // 1390
    std::string fourthLabel;  // 1386
    std::string fourthValue;  // 1391
    std::string fifthLabel;   // 1387
    std::string fifthValue;   // 1392
    std::string pathHeading;     // 1384
    std::string allowedHeading;  // 1385
    std::string shownPath;       // 1393
    bool showLists = true;
    // The board's signal paths in ascending order, as texts (list 1382).
    std::vector<std::string> paths;
    // The allowed signals' texts of each path.
    std::map<std::int32_t, std::vector<std::string>> allowedByPath;
    // The allowed signals of the shown path (list 1383).
    std::vector<std::string> shownAllowed;
    // The board's enclosure model, for its picture.
    ZoCoreRootNode enclosureType{};
    // A report that failed part-way: "Error getting board detail info." is due.
    bool failed = false;

    // The path chosen in list 1382 (its text read as a decimal number, 0 for
    // anything else) becomes the shown one.
    void SelectPath(const std::string& pathText);
};

struct NetworkTexts {
    std::string qvNetId = "None";
    std::string productType;
    std::string firmware = "Unspecified";

    // "0x" and the id in lower-case hexadecimal; the firmware text only when
    // it is not empty.
    static NetworkTexts For(std::uint32_t qvNetId, const std::string& firmware);
    // The text, or "unavailable" for an empty one.
    void SetProductType(const std::string& text);
};

struct SerialTexts {
    std::string baud;          // 1134
    std::string flowControl;   // 1135
    std::string mode;          // 1075
    std::string controlClass;  // 1076
    std::string echo;          // 1417
    std::string status;        // 1418
};

enum class PageKind { Placeholder, List, Network, BoardDetails, Serial, Icon };

// One page of a sheet.
struct PageDescriptor {
    PageKind kind = PageKind::List;
    std::string title;
    std::string caption;
    // List pages: headings, the kind of the listed rows (signals, type 0, are
    // kept in signal-catalogue order by their first cell; others stay in the
    // order added) and the rows.
    std::vector<std::string> columns;
    ConfigNodeType rowType = ConfigNodeType_Unclassified;
    std::vector<ListRow> rows;
    NetworkTexts network;
    SerialTexts serial;
    BoardDetails board;

    static PageDescriptor List(std::string title, std::vector<std::string> columns,
                               ConfigNodeType rowType, std::string caption);
    // Rows of as many cells as the page has columns are added (signals in
    // catalogue order); a table of another width is refused: false.
    bool AddRows(std::size_t columnCount, const std::vector<ListRow>& table);
};

// The pages of one tab with the active and the remembered page. A sheet never
// has zero pages: the placeholder page "Default" stands in for none.
class PageSheet {
public:
    PageSheet();

    std::size_t PageCount() const { return pages_.size(); }
    const PageDescriptor& Page(std::size_t index) const { return pages_.at(index); }
    PageDescriptor& Page(std::size_t index) { return pages_.at(index); }
    const std::vector<PageDescriptor>& Pages() const { return pages_; }
    // True when the only page is the placeholder.
    bool IsEmpty() const;

    // A lone placeholder goes first.
    PageDescriptor& AddPage(PageDescriptor page);
    // The placeholder comes back when the last page goes.
    void RemovePage(std::size_t index);
    // Remembers the active page, then removes every page, last first.
    void ClearPages();
    // The last page of that title that is no placeholder; null for none.
    PageDescriptor* FindPage(const std::string& title);

    std::size_t ActiveIndex() const { return active_; }
    void SetActivePage(std::size_t index);
    void SetRememberedPage(std::size_t index) { remembered_ = index; }
    std::size_t RememberedPage() const { return remembered_; }
    // The remembered page when there is one of that index, else the first.
    void ActivateRememberedPage();
    // Counts every change of the pages (not of the active one), so that a
    // widget knows when to build them again.
    std::uint64_t Revision() const { return revision_; }
    void Touch() { ++revision_; }

private:
    std::vector<PageDescriptor> pages_;
    std::size_t active_ = 0;
    std::size_t remembered_ = 0;
    std::uint64_t revision_ = 0;
};

// The fields at the top of the pane for one tab.
struct PropertyFields {
    std::string name;         // 1376
    std::string second;       // 1377
    std::string description;  // 1378
    std::string productId;    // 1379
    std::string kindTitle;    // 1013
    std::string number;       // 1005
    // None: the default node picture.
    bool hasIcon = false;
    ImageRef icon;

    void SetIcon(ImageRef image) {
        hasIcon = true;
        icon = image;
    }
    // Empty texts, the default picture.
    void Clear() { *this = PropertyFields{}; }
    // Empty texts; the picture stays.
    void ClearTexts();
};

// The three tabs (0 hardware, 1 virtual matrices, 2 never filled).
struct PropertyPresentation {
    static constexpr int kTabCount = 3;
    std::array<PropertyFields, kTabCount> fields;
    std::array<PageSheet, kTabCount> sheets;
    // A pushbutton panel's report hands over to its controller report, which
    // then keeps the pages already made.
    bool controllerPagesReplace = true;
};

}  // namespace qv
