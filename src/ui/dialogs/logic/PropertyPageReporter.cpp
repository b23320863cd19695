/*
 * Turns reports about configuration nodes into the header fields, icons and pages of a property
 * view with a hardware tab and a virtual matrix tab. A node's report arrives at a Report method,
 * and in many of them shown_, the kind of node on display, decides whether it fills the whole tab,
 * adds one row to a page set up earlier, or is ignored. Parents must therefore be reported before
 * their children, because a row whose page title is not found is dropped. Boards take a side path:
 * DescribeBoard visits the board and returns a BoardDetails record that the slot report places on
 * its page.
 */
#include "ui/dialogs/logic/PropertyPageReporter.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

#include "app/ZoDocument.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "hwdb/HardwareDatabase.h"
#include "model/BindTarget.h"
#include "model/Board.h"
#include "model/ConnectorRef.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/MetaVM.h"
#include "model/RemapButton.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "ui/dialogs/logic/ViewTexts.h"

namespace qv {
namespace {

namespace vt = view_text;
// Tab indexes, passed to Fields and Sheet. A method must use the same index for its fields, its
// clearing and its pages, or it would mix two nodes on one tab.
constexpr int kHardware = 0;
constexpr int kVirtualMatrices = 1;
// A bit mask tested against vmFlags: flags of 0x6 contain it and bring up the sync page, flags of
// 0x3 do not.
constexpr std::uint16_t kSyncFlag = 0x4;

// Lowercase hex without padding, so 255 becomes "0xff". It serves the network ids in the binding
// rows; board ids go through HexIdString instead.
std::string Hex(std::uint32_t value) { return fmt::format("0x{:x}", value); }
std::string Dec(std::int64_t value) { return fmt::format("{}", value); }
// The separator is the caller's choice: 16 and 8 give "16x8" with "x" and "16 x 8" with " x ".
std::string Size(std::int32_t a, std::int32_t b, const char* between) {
    return Dec(a) + between + Dec(b);
}
std::string OnOff(bool flag) { return flag ? vt::kOn : vt::kOff; }

// The enum text is cut after its first underscore, and the one model whose remainder is "4WR" is
// shown under a different name. The comparison is on the cut text, so a renamed enumerator would
// silently bypass it.
std::string EnclosureModelText(ZoCoreRootNode type) {
    std::string text = AfterFirstUnderscore(ZoCoreRootNodeToText(type));
    return text == "4WR" ? "Quillet" : text;
}

// The board report's first part, common to the three kinds.
BoardDetails DescribeCommon(const BoardReport& report) {
    // The fourth label and value are left unset here, since they differ by board kind; each of the
    // three callers fills them in.
    BoardDetails details;
    details.enclosureType = report.enclosureType;
    details.assembly = report.boardNumber;
    details.description = report.description;
    // The number and the revision are joined without a separator: 1234 with revision "B" reads
    // "1234B".
    details.pcb = Dec(report.mrpNumber) + report.revision;
    details.fifthLabel = vt::kPLDCode;
    details.fifthValue = report.pldCode;
    // Sixteen spaces separate the model from the board id within the single window title string.
    details.windowText = EnclosureModelText(report.enclosureType) + std::string(16, ' ') +
                         HexIdString(report.boardId) + vt::kBoardProperties;
    return details;
}

// Fills the path list and, for each path, the texts of the signal types allowed on it. The types
// argument may be null, in which case the paths are still listed but have no allowed signals.
void DescribePaths(BoardDetails& details, const std::set<std::int32_t>& paths,
                   const PathSignalTypes* types) {
    details.pathHeading = vt::kSignalPathNumber;
    details.allowedHeading = vt::kAllowedSignalsOnPath;
    for (std::int32_t path : paths) {
        details.paths.push_back(Dec(path));
        // Indexing creates the entry even when no types follow, so every listed path has a key in
        // allowedByPath, possibly with an empty list.
        std::vector<std::string>& texts = details.allowedByPath[path];
        // The path number doubles as the index into the type table, so negative numbers and
        // numbers past its end are skipped. With a table of 4 entries, paths 0 to 3 get texts and
        // path 4 keeps an empty list.
        if (types != nullptr && path >= 0 && static_cast<std::size_t>(path) < types->size()) {
            for (ConnectorSignalType type : (*types)[static_cast<std::size_t>(path)]) {
                texts.push_back(HardwareDatabase::SignalTypeText(type));
            }
        }
    }
    // A board without signal paths shows empty lists and no path number.
    if (paths.empty()) {
        details.shownPath = vt::kNoPath;
        return;
    }
    // The set is ordered, so the first entry is the lowest path: {4, 2} starts on path 2. The
    // selection comes after the loop, when every path has its texts.
    details.SelectPath(details.paths.front());
}

// Receives a board's report through the visitor call and keeps the finished description in
// details. The board's own kind picks which of the three overrides runs, so DescribeBoard needs no
// type switch. If none of them is called, details keeps its default values.
class BoardDescriber : public Reporter {
public:
    void ReportIOBoard(IOBoardReport& report) override { details = DescribeIOBoard(report); }
    void ReportCenterBoard(CenterBoardReport& report) override {
        details = DescribeCenterBoard(report);
    }
    void ReportCPUBoard(CPUBoardReport& report) override { details = DescribeCPUBoard(report); }
    bool WantsNodeParts() const override { return false; }
    BoardDetails details;
};

}  // namespace

// Both lookups go to the document on each call and keep no copy, so a later report picks up names
// changed in the meantime.
std::string DocumentNames::ChannelName(std::uint16_t vm, std::uint16_t channel) const {
    return document_.GetChannelName(vm, channel);
}
std::string DocumentNames::VirtualMatrixName(std::uint16_t vm) const {
    return document_.GetVirtualMatrixName(vm);
}

// Builds the connector line in one of three forms: both directions with separate counts, a mixed
// board with a count per connector type, or a single direction with one count. The direction test
// comes first, so a mixed board that has both inputs and outputs takes the first form and shows no
// breakdown by type.
BoardDetails DescribeIOBoard(const IOBoardReport& report) {
    BoardDetails details = DescribeCommon(report);
    details.fourthLabel = vt::kConnectors;
    const std::string typeName = AfterFirstUnderscore(ConnectorTypeToText(report.connectorType));
    if (report.direction == ConnectorDirection_Both) {
        details.fourthValue = Dec(report.inputs) + " input " + typeName + "s / " +
                              Dec(report.outputs) + " output " + typeName + "s";
    } else if (report.connectorType == ConnectorType_Mixed && report.connectorTypes != nullptr &&
               !report.connectorTypes->empty()) {
        // Keyed by the enum's number, so the parts come out in enum order and not in connector
        // order. Types numbered 3, 1, 3 give a count of 1 for type 1, then 2 for type 3, joined by
        // a comma.
        std::map<std::int32_t, int> counts;
        for (ConnectorType type : *report.connectorTypes) ++counts[static_cast<std::int32_t>(type)];
        std::string text;
        for (const auto& [type, count] : counts) {
            if (!text.empty()) text += ", ";
            text += Dec(count) + " " +
                    AfterFirstUnderscore(ConnectorTypeToText(static_cast<ConnectorType>(type))) + "s";
        }
        details.fourthValue = text;
    } else {
        // In this branch one count stands for the board: the inputs if there are any, otherwise
        // the outputs. Inputs 0 and outputs 16 give 16; if both are zero, the line reads 0.
        const std::int32_t count = report.inputs != 0 ? report.inputs : report.outputs;
        details.fourthValue = Dec(count) + " " +
                              AfterFirstUnderscore(ConnectorDirectionToText(report.direction)) +
                              " " + typeName + "s";
    }
    DescribePaths(details, report.signalPaths, report.pathSignalTypes);
    return details;
}

// The connector line shows the matrix size and not a count of physical connectors; the path lists
// are built the same way as for an I/O board.
BoardDetails DescribeCenterBoard(const CenterBoardReport& report) {
    BoardDetails details = DescribeCommon(report);
    details.fourthLabel = vt::kConnectors;
    details.fourthValue =
        Dec(report.matrixInputSize) + " Inputs / " + Dec(report.matrixOutputSize) + " Outputs";
    DescribePaths(details, report.signalPaths, report.pathSignalTypes);
    return details;
}

BoardDetails DescribeCPUBoard(const CPUBoardReport& report) {
    BoardDetails details = DescribeCommon(report);
    details.fourthLabel = vt::kCPUType;
    details.fourthValue = AfterFirstUnderscore(CPUBoardTypeToText(report.cpuBoardType));
    // A CPU board has no signal paths to list, so DescribePaths is not called and its headings
    // stay unset; hiding the lists keeps those gaps off the page.
    details.showLists = false;
    return details;
}

// Runs the visitor and turns a failed description into a flag, so that the slot page can still be
// built. The describer assigns details only after a Describe function has returned, so an
// exception inside one leaves the defaults plus failed, never a half-filled record. Exceptions
// other than the two caught here pass on to the caller.
BoardDetails DescribeBoard(const Board& board) {
    BoardDescriber describer;
    try {
        // Accept only reads the board into a record.
        const_cast<Board&>(board).Accept(describer);
    } catch (const QvError&) {
        describer.details.failed = true;
    } catch (const std::out_of_range&) {
        // A value without a text.
        describer.details.failed = true;
    }
    return describer.details;
}

// Gives the key class without its enum prefix and without a closing "Index". The cut is by length,
// so it relies on "Index" being the last five characters: "FooIndex" has 8 characters and is
// resized to 3, leaving "Foo".
std::string KeyClassText(ZoCoreKeyClass keyClass) {
    std::string text = AfterFirstUnderscore(ZoCoreKeyClassToText(keyClass));
    if (text.find("Index") != std::string::npos && text.size() >= 5) text.resize(text.size() - 5);
    return text;
}

void PropertyPageReporter::ClearPages(int tab) { Sheet(tab).ClearPages(); }

// Child reports deliver their rows here, finding the page by its title. The title must be the same
// text the parent's report used when it created the page.
void PropertyPageReporter::AddRow(int tab, const std::string& title, ListRow row) {
    PageDescriptor* page = Sheet(tab).FindPage(title);
    // No such page means the shown node has no list for this child, so the row is dropped without
    // an error. This is how connector rows vanish when the slot report made no page for that
    // direction.
    if (page == nullptr) return;
    // The page's own column list sets the row width, so callers only have to pass their cells in
    // the order of the columns.
    page->AddRows(page->columns.size(), {std::move(row)});
    Sheet(tab).Touch();
}

// Returns the page as stored in the sheet, so rows can be added after the argument has been moved
// from. The callers here finish filling one page before they add the next, so none holds this
// reference across another call; keep to that when adding pages.
PageDescriptor& PropertyPageReporter::AddPage(int tab, PageDescriptor page) {
    return Sheet(tab).AddPage(std::move(page));
}

// Sets up the whole hardware tab for an enclosure. Apart from the network page, the pages are
// created with headings only; their rows arrive later through AddRow from the slot, serial port,
// bindable and matrix reports, which check that shown_ is an enclosure.
void PropertyPageReporter::ReportEnclosure(EnclosureReport& report) {
    PropertyFields& fields = Fields(kHardware);
    fields.name = report.name;
    fields.second.clear();
    fields.description = report.description;
    fields.productId = report.serialNumber;
    fields.kindTitle = report.typeName;
    // Remembered beyond this report because a center or CPU slot shown later builds its title from
    // it, and a slot report is not asked for its enclosure's type.
    enclosureTypeText_ = report.typeName;
    fields.SetIcon({ImageListKind::Hardware, GetNodeImageIndex(report.enclosureType, report.productType)});
    // The old pages must go before the first AddPage, or the new node's pages would be appended to
    // those of the node shown before.
    ClearPages(kHardware);
    PageDescriptor network;
    network.kind = PageKind::Network;
    network.title = vt::kNetwork;
    network.caption = vt::kNetwork;
    network.network = NetworkTexts::For(report.qvNetId, report.versionText);
    network.network.SetProductType(Dec(report.productType));
    AddPage(kHardware, std::move(network));
    AddPage(kHardware, PageDescriptor::List(vt::kIOSlots,
                                            {vt::kSlotNumber, vt::kSignalBoardId, vt::kTotalInputs,
                                             vt::kTotalOutputs},
                                            ConfigNodeType_IOSlot, vt::kIOSlots));
    AddPage(kHardware, PageDescriptor::List(vt::kSerialPorts,
                                            {vt::kPortNumber, vt::kBaud, vt::kMode, vt::kEcho,
                                             vt::kStatus, vt::kFlow, vt::kControlClass},
                                            ConfigNodeType_SerialPort, vt::kSerialPorts));
    AddPage(kHardware, PageDescriptor::List(vt::kBindings, {vt::kBoundChildren, vt::kQvNetIDColumn},
                                            ConfigNodeType_Bindable, vt::kBindings));
    AddPage(kHardware, PageDescriptor::List(vt::kMatrices,
                                            {vt::kNumber, vt::kMatrixName, vt::kSize, vt::kFirstIn,
                                             vt::kFirstOut, vt::kReplications},
                                            ConfigNodeType_Unclassified, vt::kCenterSlots));
    // Comes after all the pages are in place, so that the remembered page can be any of them.
    Sheet(kHardware).ActivateRememberedPage();
}

void PropertyPageReporter::ReportMatrixFrame(MatrixFrameReport& report) {
    // Must run first, since it clears the tab; the two slot pages added below would otherwise be
    // wiped.
    ReportEnclosure(report);
    AddPage(kHardware, PageDescriptor::List(vt::kCenterSlots, {vt::kNumber, vt::kSignalBoardId},
                                            ConfigNodeType_CenterSlot, vt::kCenterSlots));
    AddPage(kHardware, PageDescriptor::List(vt::kExpansionSlots, {vt::kNumber, vt::kSignalBoardId},
                                            ConfigNodeType_CPUSlot, vt::kCenterSlots));
    // ReportEnclosure has already activated a page, but before the two slot pages existed. The
    // second call lets one of them be the remembered page.
    Sheet(kHardware).ActivateRememberedPage();
}

// Plays two parts: a row in the enclosure's slot list, or the full page set when the slot itself
// is shown. With any other node shown it does nothing.
void PropertyPageReporter::ReportIOSlot(SlotReport& report) {
    if (shown_ == ConfigNodeType_Enclosure) {
        AddRow(kHardware, vt::kIOSlots,
               {report.name, HexIdString(report.boardId), Dec(report.inputCount),
                Dec(report.outputCount)});
        return;
    }
    if (shown_ != ConfigNodeType_IOSlot) return;
    PropertyFields& fields = Fields(kHardware);
    fields.name = report.name;
    fields.second = HexIdString(report.boardId);
    // The slot may be empty, so the board pointer is tested here and again below before it is
    // used.
    fields.description = report.board != nullptr ? report.board->GetBoardNumber() : std::string{};
    fields.productId.clear();
    fields.kindTitle = vt::kIOSlotTitle;
    PageDescriptor page;
    page.kind = PageKind::BoardDetails;
    page.title = vt::kBoardDetails;
    page.caption = vt::kBoardDetails;
    if (report.board != nullptr) {
        // The board must be described before the icon is chosen, because the icon index takes the
        // enclosure type from the description. If the description failed, that type is the
        // record's default.
        page.board = DescribeBoard(*report.board);
        fields.SetIcon({ImageListKind::Hardware,
                        GetBoardImageIndex(report.boardId, page.board.enclosureType,
                                           static_cast<std::int32_t>(report.direction))});
    } else {
        // An empty slot: no board to picture or describe.
        fields.hasIcon = false;
        // This record did not pass through the Describe functions, so the list switch and the path
        // text are set by hand.
        page.board.showLists = false;
        page.board.shownPath = vt::kNoPath;
    }
    ClearPages(kHardware);
    AddPage(kHardware, std::move(page));
    // A board id of 0 ends the report with the board details page alone; the connector pages are
    // not created.
    if (report.boardId == 0) return;
    const std::vector<std::string> columns{vt::kNormalizedNumber, vt::kSignalType};
    // Each connector page exists only when the board has connectors in that direction. The pages
    // start empty, and ReportConnector fills them by title afterwards.
    if (report.inputCount > 0) {
        AddPage(kHardware,
                PageDescriptor::List(vt::kInputs, columns, ConfigNodeType_Connector, vt::kInputs));
    }
    if (report.outputCount > 0) {
        AddPage(kHardware,
                PageDescriptor::List(vt::kOutputs, columns, ConfigNodeType_Connector, vt::kOutputs));
    }
    Sheet(kHardware).ActivateRememberedPage();
}

void PropertyPageReporter::ReportConnector(ConnectorReport& report) {
    if (shown_ != ConfigNodeType_IOSlot) return;
    // The title stays null for a direction that is neither input nor output, and such a connector
    // gets no row, as there are two pages and it belongs to neither alone.
    const char* title = nullptr;
    if (report.direction == ConnectorDirection_Input) title = vt::kInputs;
    if (report.direction == ConnectorDirection_Output) title = vt::kOutputs;
    if (title == nullptr) return;
    AddRow(kHardware, title, {report.name, HardwareDatabase::SignalTypeText(report.signalType)});
}

// Shared by center and CPU slots, which have header fields but no pages: the tab is cleared and
// left empty. The title begins with the enclosure type stored by the last ReportEnclosure, so an
// enclosure must have been reported before.
void PropertyPageReporter::ReportCenterOrCPUSlot(const SlotReport& report) {
    PropertyFields& fields = Fields(kHardware);
    fields.name = report.name;
    fields.second = Dec(report.boardId);
    fields.description.clear();
    fields.productId.clear();
    fields.kindTitle = enclosureTypeText_ + vt::kCenterSlotTitle;
    fields.hasIcon = false;
    ClearPages(kHardware);
    Sheet(kHardware).ActivateRememberedPage();
}

void PropertyPageReporter::ReportCenterSlot(SlotReport& report) {
    if (shown_ == ConfigNodeType_Enclosure) {
        AddRow(kHardware, vt::kCenterSlots, {report.name, HexIdString(report.boardId)});
    } else if (shown_ == ConfigNodeType_CenterSlot) {
        ReportCenterOrCPUSlot(report);
    }
}

void PropertyPageReporter::ReportCPUSlot(SlotReport& report) {
    if (shown_ == ConfigNodeType_Enclosure) {
        // An expansion slot with board id 0 shows a blank cell instead of a zero id.
        AddRow(kHardware, vt::kExpansionSlots,
               {report.name, report.boardId == 0 ? std::string(" ") : HexIdString(report.boardId)});
    } else if (shown_ == ConfigNodeType_CPUSlot) {
        ReportCenterOrCPUSlot(report);
    }
}

void PropertyPageReporter::ReportSerialPort(SerialPortReport& report) {
    const std::string baud = ZoCoreSerialBaudToText(report.baud);
    const std::string flow = ZoCoreSerialFlowToText(report.flowControl);
    const std::string mode = ZoCoreSerialModeToText(report.mode);
    // 0xFFFF marks a port without a control class. Both views replace it with a text, each with
    // its own wording, where 65535 would look like a real class number.
    const bool noClass = report.controlClass == 0xFFFF;
    if (shown_ == ConfigNodeType_Enclosure) {
        AddRow(kHardware, vt::kSerialPorts,
               {vt::kPortPrefix + Dec(report.number), baud, mode, OnOff(report.echo),
                OnOff(report.status), flow, noClass ? vt::kUnspecified : Dec(report.controlClass)});
        return;
    }
    if (shown_ != ConfigNodeType_SerialPort) return;
    PropertyFields& fields = Fields(kHardware);
    fields.name = report.name;
    fields.second.clear();
    fields.description.clear();
    fields.productId.clear();
    fields.kindTitle = vt::kSerialPortTitle;
    fields.SetIcon({ImageListKind::Hardware, image_index::kSerialPort});
    ClearPages(kHardware);
    PageDescriptor page;
    page.kind = PageKind::Serial;
    page.title = vt::kSettings;
    page.caption = vt::kCaptionNoTitle;
    page.serial.baud = baud;
    page.serial.flowControl = flow;
    page.serial.mode = mode;
    page.serial.echo = OnOff(report.echo);
    page.serial.status = OnOff(report.status);
    page.serial.controlClass = noClass ? vt::kUnspecifiedLower : Dec(report.controlClass);
    AddPage(kHardware, std::move(page));
    Sheet(kHardware).ActivateRememberedPage();
}

void PropertyPageReporter::ReportMatrix(MatrixReport& report) {
    if (shown_ != ConfigNodeType_Enclosure) return;
    AddRow(kHardware, vt::kMatrices,
           {Dec(report.number), report.name, Size(report.inputCount, report.outputCount, "x"),
            Dec(report.firstInput), Dec(report.firstOutput), Dec(report.replicationLevel)});
}

// Header fields common to bindable devices and controllers. The second field is the name of the
// first bound target and stays empty when there is none, so a device bound to several shows only
// the first here; BindTargetRow has them all.
void PropertyPageReporter::FillDeviceFields(const BindableReport& report) {
    PropertyFields& fields = Fields(kHardware);
    fields.name = report.name;
    fields.second.clear();
    if (!report.boundTargets.empty() && report.boundTargets.front() != nullptr) {
        fields.second = report.boundTargets.front()->GetName();
    }
    fields.description = report.abbreviation;
    fields.productId = report.serialNumber;
    fields.kindTitle = report.typeName;
    // ReportEnclosure passes the product type in this place; with -1 the icon of a device does not
    // vary with its product type.
    fields.SetIcon({ImageListKind::Hardware, GetNodeImageIndex(report.kind, -1)});
}

PageDescriptor PropertyPageReporter::NetworkPage(const BindableReport& report) const {
    PageDescriptor page;
    page.kind = PageKind::Network;
    page.title = vt::kNetwork;
    page.caption = vt::kNetwork;
    page.network = NetworkTexts::For(report.qvNetId, report.versionText);
    page.network.SetProductType(Dec(report.productType));
    return page;
}

namespace {
// Puts all targets into a single row as name, id, name, id, so two targets give four cells
// although the page has two columns. Null targets are skipped as a pair, which keeps each name
// next to its own id. Without a usable target the row holds two "none" texts, so the page is not
// left blank.
ListRow BindTargetRow(const BindableReport& report) {
    ListRow row;
    for (const BindTarget* target : report.boundTargets) {
        if (target == nullptr) continue;
        row.push_back(target->GetName());
        row.push_back(Hex(target->GetQvNetID()));
    }
    if (row.empty()) row = {vt::kNone, vt::kNone};
    return row;
}
}  // namespace

// Like BindTargetRow, one row with two cells for each monitor: the channel, then its virtual
// matrix. The blank flag affects only the space before the bracket: channel 3 named "Cam" reads
// "Cam (VC3)" with it and "Cam(VC3)" without.
ListRow PropertyPageReporter::MonitorRow(const BindableReport& report, bool blank) const {
    const char* vc = blank ? " (VC" : "(VC";
    const char* vm = blank ? " (VM" : "(VM";
    ListRow row;
    for (const MonitorRecord& monitor : report.monitors) {
        if (monitor.vm == kNoVM) {
            // A monitor without a virtual matrix still takes both cells, so the pairs after it
            // stay in their columns. It also keeps kNoVM from reaching the name lookups.
            row.push_back(vt::kUnknown);
            row.push_back(vt::kUnknown);
            continue;
        }
        row.push_back(names_.ChannelName(monitor.vm, monitor.channel) + vc + Dec(monitor.channel) + ")");
        row.push_back(names_.VirtualMatrixName(monitor.vm) + vm + Dec(monitor.vm) + ")");
    }
    // A device without monitor entries.
    if (row.empty()) row = {vt::kNone, vt::kNone};
    return row;
}

// With an enclosure shown, a device appears only as a row in the bindings list. True tells the
// caller that the report is used up and must not touch the header fields, which belong to the
// enclosure.
bool PropertyPageReporter::AddedAsBoundChild(const BindableReport& report) {
    if (shown_ != ConfigNodeType_Enclosure) return false;
    AddRow(kHardware, vt::kBindings, {report.name, Hex(report.qvNetId)});
    return true;
}

void PropertyPageReporter::AddBindTargetPage(const BindableReport& report) {
    PageDescriptor& page = AddPage(
        kHardware, PageDescriptor::List(vt::kBindTarget, {vt::kTargetEnclosure, vt::kQvNetIDColumn},
                                        ConfigNodeType_Enclosure, vt::kBindTarget));
    page.AddRows(2, {BindTargetRow(report)});
}

void PropertyPageReporter::ReportBindable(BindableReport& report) {
    if (AddedAsBoundChild(report)) return;
    if (shown_ != ConfigNodeType_Bindable) return;
    FillDeviceFields(report);
    ClearPages(kHardware);
    AddPage(kHardware, NetworkPage(report));
    // Compared as a plain integer against the root node constants; the kind alone decides which
    // second page follows the network page.
    const auto kind = static_cast<std::int32_t>(report.kind);
    if (kind == ZoCoreRootNode_StatusPanel || kind == ZoCoreRootNode_PowerSupply) {
        AddBindTargetPage(report);
    } else if (kind == ZoCoreRootNode_SDU16) {
        PageDescriptor& page = AddPage(
            kHardware, PageDescriptor::List(vt::kMonitors, {vt::kTargetDestination, vt::kVirtualMatrix},
                                            ConfigNodeType_VirtualMatrix, vt::kBindTarget));
        page.AddRows(2, {MonitorRow(report, false)});
    } else {
        // Other kinds get a bindings page without columns or rows.
        AddPage(kHardware, PageDescriptor::List(vt::kBindings, {}, ConfigNodeType_VirtualMatrix,
                                                vt::kBindTarget));
    }
    Sheet(kHardware).ActivateRememberedPage();
}

// Shows a controller's network page and one page for its target. It runs either on its own,
// replacing the tab's pages, or from ReportPushbuttonController, where the key page added just
// before has to survive.
void PropertyPageReporter::ReportController(ControllerReport& report) {
    if (AddedAsBoundChild(report)) return;
    if (shown_ != ConfigNodeType_Controller) return;
    FillDeviceFields(report);
    // The flag holds for one report: when false, this call keeps the existing pages and sets it
    // back to true, so the next controller replaces them again.
    if (out_.controllerPagesReplace) {
        ClearPages(kHardware);
    } else {
        out_.controllerPagesReplace = true;
    }
    AddPage(kHardware, NetworkPage(report));
    const auto kind = static_cast<std::int32_t>(report.kind);
    if (kind == ZoCoreRootNode_QRD3 || kind == ZoCoreRootNode_QRD12) {
        // Among these two kinds, product types 5 and 6 show one target preset cell; the others
        // list their monitors as channel and matrix pairs.
        if (report.productType == 5 || report.productType == 6) {
            PageDescriptor& page = AddPage(
                kHardware, PageDescriptor::List(vt::kTargetPreset, {vt::kTargetPreset},
                                                ConfigNodeType_VirtualMatrix, vt::kBindTarget));
            const std::string cell =
                report.vmBindingVM != kNoVM
                    ? names_.VirtualMatrixName(report.vmBindingVM) + " (VM" + Dec(report.vmBindingVM) + ")"
                    : std::string(vt::kGlobalPresets);
            page.AddRows(1, {{cell}});
        } else {
            PageDescriptor& page = AddPage(
                kHardware,
                PageDescriptor::List(vt::kTargetDestination, {vt::kTargetDestination, vt::kVirtualMatrix},
                                     ConfigNodeType_VirtualMatrix, vt::kBindTarget));
            page.AddRows(2, {MonitorRow(report, true)});
        }
    } else {
        AddBindTargetPage(report);
    }
    Sheet(kHardware).ActivateRememberedPage();
}

// Builds the key mapping page, then hands over to ReportController to add the rest behind it. The
// order matters: the tab is cleared here, the key page goes in, and ReportController must then
// append instead of clearing.
void PropertyPageReporter::ReportPushbuttonController(PushbuttonReport& report) {
    if (shown_ == ConfigNodeType_Enclosure) return;
    ClearPages(kHardware);
    const auto kind = static_cast<std::int32_t>(report.kind);
    // These three kinds use their own column titles, key numbering and assignment rule.
    const bool jw = kind == 29 || kind == 30 || kind == 31;
    PageDescriptor page =
        jw ? PageDescriptor::List(vt::kKeyMappings, {vt::kKeyNumber, vt::kKeyType, vt::kAssignment},
                                  ConfigNodeType_LocalPreset, vt::kCaptionKeyMapping)
           : PageDescriptor::List(vt::kKeyMappings,
                                  {vt::kButtonIndex, vt::kBindingType, vt::kAssignment},
                                  ConfigNodeType_LocalPreset, vt::kCaptionKeyMapping);
    page.rowType = ConfigNodeType_Controller;
    // Size of the second block of keys, used for the numbering below: 12 for kind 31, 8 for kinds
    // 29 and 30.
    const int extra = kind == 31 ? 12 : 8;
    std::vector<ListRow> rows;
    for (std::size_t i = 0; i < report.keys.size(); ++i) {
        const RemapButton& key = report.keys[i];
        ZoCoreKeyClass keyClass = key.GetKeyClass();
        if (jw) {
            const int number = key.GetKeyNumber();
            const auto at = static_cast<int>(i);
            // The position in the list picks the block, and each block has its own offset.
            // Positions 0 to 7 show the key number as it is. With extra 8, positions 8 to 15
            // subtract 7 and later ones subtract 15, so key numbers 8 and 16 at those positions
            // both show 1. With extra 12 the second block runs to position 19, and from 20 on 19
            // is subtracted, so key number 20 shows 1.
            const int shown = at <= 7 ? number : at <= extra + 7 ? number - 7 : number + 1 - (extra + 8);
            const std::string assignment =
                keyClass == ZoCoreKeyClass_VirtualMatrix ? Dec(key.GetVM()) : Dec(key.GetChannel());
            rows.push_back({Dec(shown), KeyClassText(keyClass), assignment});
            continue;
        }
        // A macro key that carries a preset is shown as that preset. The global one is tested
        // first and wins if both are set; 0 counts as no preset. Global 0 and local 12 give a
        // local preset row with "12", while a key with neither stays a macro and reads as
        // unassigned.
        if (keyClass == ZoCoreKeyClass_Macro) {
            if (key.GetGlobalPreset() != 0) {
                keyClass = ZoCoreKeyClass_GlobalPreset;
            } else if (key.GetLocalPreset() != 0) {
                keyClass = ZoCoreKeyClass_LocalPreset;
            }
        }
        std::string assignment;
        // Uses the class as adjusted above, so the class text and the number in the row agree.
        // Classes not named here show the channel.
        switch (keyClass) {
            case ZoCoreKeyClass_VirtualMatrix: assignment = Dec(key.GetVM()); break;
            case ZoCoreKeyClass_GlobalPreset: assignment = Dec(key.GetGlobalPreset()); break;
            case ZoCoreKeyClass_LocalPreset: assignment = Dec(key.GetLocalPreset()); break;
            case ZoCoreKeyClass_Macro: assignment = vt::kUnassigned; break;
            case ZoCoreKeyClass_Noop: assignment = vt::kNotCurrentlyAssigned; break;
            default: assignment = Dec(key.GetChannel()); break;
        }
        rows.push_back({Dec(key.GetKeyNumber()), KeyClassText(keyClass), assignment});
    }
    page.AddRows(3, rows);
    AddPage(kHardware, std::move(page));
    // Has to be set before the call below, or ReportController would clear the tab and the key
    // page with it.
    out_.controllerPagesReplace = false;
    // ReportController returns early unless shown_ is a controller, and would then leave the
    // replace flag false for some later report. The real value is put back after the call.
    const ConfigNodeType shown = shown_;
    // The controller's own report keeps the key page.
    shown_ = ConfigNodeType_Controller;
    ReportController(report);
    shown_ = shown;
}

// Fills the virtual matrix tab. The parent, local preset, sync and priority pages appear only when
// the report has something for them; the assigned signals page is added in every case.
void PropertyPageReporter::ReportVirtualMatrix(VirtualMatrixReport& report) {
    if (shown_ != ConfigNodeType_VirtualMatrix) return;
    PropertyFields& fields = Fields(kVirtualMatrices);
    fields.name = report.name;
    fields.second = Size(report.sourceCount, report.destinationCount, "x");
    fields.description = report.abbreviation;
    fields.kindTitle = report.typeName;
    fields.number = Dec(report.number);
    NodeList signals;
    // The icon depends on the set of signals as a whole, so they are gathered before any page is
    // built.
    for (const auto& [signal, matrix] : report.signalMatrixMap) signals.push_back(signal);
    fields.SetIcon({ImageListKind::VirtualMatrix, GetSignalSetImageIndex(signals)});
    ClearPages(kVirtualMatrices);
    if (report.metaVM != nullptr) {
        const MetaVM& meta = *report.metaVM;
        const auto kind = static_cast<std::int32_t>(meta.GetRootNodeType());
        // Kinds 37 and 38 have their own type texts; any other kind reads as unknown.
        const std::string type = kind == 37   ? vt::kMSRVMType
                                 : kind == 38 ? vt::kLoopingVMType
                                              : vt::kUnknown;
        PageDescriptor& page = AddPage(
            kVirtualMatrices,
            PageDescriptor::List(vt::kParentVMInfo, {vt::kNumber, vt::kName, vt::kType, vt::kThisVMsRole},
                                 ConfigNodeType_MSRVM, vt::kCaptionNoTitle));
        // The role is looked up in the parent by this matrix's name, not by its number.
        page.AddRows(4, {{Dec(meta.GetNumber()), meta.GetName(), type, meta.GetRole(report.name)}});
    }
    PageDescriptor& assigned = AddPage(
        kVirtualMatrices,
        PageDescriptor::List(vt::kAssignedSignals, {vt::kSignalName, vt::kSignalType, vt::kPhysicalMatrix},
                             ConfigNodeType_Signal, vt::kAssignedSignals));
    for (const auto& [signal, matrix] : report.signalMatrixMap) {
        if (signal == nullptr) continue;
        // Enclosure and matrix names are joined by two underscores, as in "Frame__Video"; a signal
        // without a physical matrix reads "none".
        const std::string where =
            matrix != nullptr ? matrix->GetEnclosureName() + "__" + matrix->GetName() : vt::kNone;
        assigned.AddRows(3, {{signal->GetName(), HardwareDatabase::SignalTypeText(signal->GetSignalType()),
                              where}});
    }
    // Only the headings are added here. ReportLocalPreset supplies the rows while the virtual
    // matrix is still the shown node, so the presets have to be reported after it.
    if (report.localPresetCount > 0) {
        AddPage(kVirtualMatrices,
                PageDescriptor::List(vt::kLocalPresets, {vt::kPresetName, vt::kDescription},
                                     ConfigNodeType_LocalPreset, vt::kAssignedSignals));
    }
    if ((report.vmFlags & kSyncFlag) != 0) {
        PageDescriptor& page = AddPage(
            kVirtualMatrices, PageDescriptor::List(vt::kSyncFlags, {vt::kEnclosure, vt::kSyncEnabled},
                                                   ConfigNodeType_VirtualMatrix, vt::kAssignedSignals));
        for (const auto& [enclosure, enabled] : report.syncParticipants) {
            if (enclosure == nullptr) continue;
            page.AddRows(2, {{enclosure->GetName(),
                              enabled ? vt::kYes : vt::kNo}});
        }
    }
    if (report.prioritiesDefined) {
        PageDescriptor& page = AddPage(
            kVirtualMatrices, PageDescriptor::List(vt::kPriorities, {vt::kEnclosure, vt::kPriority},
                                                   ConfigNodeType_VirtualMatrix, vt::kAssignedSignals));
        for (const auto& [enclosure, priority] : report.participantPriorities) {
            if (enclosure == nullptr) continue;
            // Priority 0 is the master and 255 means no priority; the values between are backups
            // shown with their number, so 2 gives the backup text followed by 2.
            const std::string text = priority == 0     ? std::string(vt::kMaster)
                                     : priority == 255 ? std::string(vt::kNone)
                                                       : vt::kBackupNumber + Dec(priority);
            page.AddRows(2, {{enclosure->GetName(), text}});
        }
    }
    Sheet(kVirtualMatrices).ActivateRememberedPage();
}

// Adds a row to the matrix's preset list, or shows the preset itself with its switches grouped by
// source and its disconnects on a page of their own.
void PropertyPageReporter::ReportLocalPreset(LocalPresetReport& report) {
    if (shown_ == ConfigNodeType_VirtualMatrix) {
        AddRow(kVirtualMatrices, vt::kLocalPresets, {report.name, report.label});
        return;
    }
    if (shown_ != ConfigNodeType_LocalPreset) return;
    PropertyFields& fields = Fields(kVirtualMatrices);
    fields.name = report.name;
    fields.description = report.label;
    fields.productId.clear();
    fields.kindTitle = vt::kLocalPresetTitle;
    fields.number = Dec(report.number);
    fields.SetIcon({ImageListKind::VirtualMatrix, image_index::kLocalPreset});
    ClearPages(kVirtualMatrices);
    // By source, then destination.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> bySource;
    // The report maps destination to source; the pairs are turned round so that sorting groups the
    // destinations of each source. Switches 1 from 5, 2 from 5 and 3 from 0 become (0,3), (5,1),
    // (5,2).
    for (const auto& [destination, source] : report.switches) bySource.emplace_back(source, destination);
    std::sort(bySource.begin(), bySource.end());
    std::vector<ListRow> switches;
    std::vector<ListRow> disconnects;
    bool havePrevious = false;
    std::uint16_t previous = 0;
    for (const auto& [source, destination] : bySource) {
        // Source 0 means the destination is disconnected, so the pair goes to the other list. In
        // the example, destination 3 ends up there.
        if (source == 0) {
            disconnects.push_back({vt::kDestination, Dec(destination)});
            continue;
        }
        // A source is printed on its first row only and blank on the repeats: the example gives
        // "5", "1" and then " ", "2". This works because the sort puts equal sources next to each
        // other.
        const bool repeat = havePrevious && source == previous;
        switches.push_back({repeat ? std::string(" ") : Dec(source), Dec(destination)});
        havePrevious = true;
        previous = source;
    }
    // Disconnected sources follow the destinations in the same list; the first column tells the
    // two apart.
    for (std::uint16_t source : report.inputDisconnects) {
        disconnects.push_back({vt::kSource, Dec(source)});
    }
    PageDescriptor& page = AddPage(
        kVirtualMatrices, PageDescriptor::List(vt::kSwitches, {vt::kSourceChannel, vt::kDestinationChannel},
                                               ConfigNodeType_Unclassified, vt::kSwitches));
    page.AddRows(2, switches);
    // The switches page is added even when it has no rows, the disconnects page only when there is
    // something to list.
    if (!disconnects.empty()) {
        PageDescriptor& second = AddPage(
            kVirtualMatrices, PageDescriptor::List(vt::kDisconnects, {vt::kDisconnectType, vt::kChannel},
                                                   ConfigNodeType_Unclassified, vt::kDisconnects));
        second.AddRows(2, disconnects);
    }
    Sheet(kVirtualMatrices).ActivateRememberedPage();
}

void PropertyPageReporter::ReportVirtualChannel(VirtualChannelReport& report) {
    if (shown_ != ConfigNodeType_VirtualChannel) return;
    PropertyFields& fields = Fields(kVirtualMatrices);
    // Direction 0 is a source channel; any other value is treated as a destination. The choice
    // sets both the icon and the page title.
    const bool source = report.direction == 0;
    fields.name = report.channelName;
    fields.second = report.nodeName;
    fields.description = report.label;
    fields.productId.clear();
    fields.kindTitle = vt::kVirtualChannelTitle;
    fields.number = Dec(report.number);
    fields.SetIcon({ImageListKind::VirtualMatrix,
                    source ? image_index::kSourceChannel : image_index::kDestinationChannel});
    ClearPages(kVirtualMatrices);
    PageDescriptor& page = AddPage(
        kVirtualMatrices,
        PageDescriptor::List(source ? vt::kInputConnectors : vt::kOutputConnectors,
                             {vt::kSignalName, vt::kConnector}, ConfigNodeType_Signal,
                             vt::kInputConnectors));
    for (const auto& [signal, connector] : report.signalMap) {
        if (signal == nullptr) continue;
        // The connector type is not itself used as a node, so the name is reached by a cast across
        // to ConfigNode. A null connector, or one that is no node, gives null and the row shows
        // "none".
        const auto* node = dynamic_cast<const ConfigNode*>(connector);
        page.AddRows(2, {{signal->GetName(), node != nullptr ? node->GetName() : std::string(vt::kNone)}});
    }
    Sheet(kVirtualMatrices).ActivateRememberedPage();
}

// Common body for the two kinds of parent matrix. The looping flag changes the icon, the title of
// the role column and the node type given to the page; the rows are built the same way for both.
void PropertyPageReporter::ReportMetaVM(const MetaVMReport& report, bool looping) {
    PropertyFields& fields = Fields(kVirtualMatrices);
    fields.name = report.name;
    fields.second = Size(report.sourceCount, report.destinationCount, "x");
    fields.description = report.abbreviation;
    fields.kindTitle = report.typeName;
    fields.number = Dec(report.number);
    fields.SetIcon({ImageListKind::VirtualMatrix,
                    GetNodeImageIndex(looping ? ZoCoreRootNode_LoopingVM : ZoCoreRootNode_MSRVM, -1)});
    ClearPages(kVirtualMatrices);
    PageDescriptor& page = AddPage(
        kVirtualMatrices,
        PageDescriptor::List(vt::kConstituentVMs,
                             {vt::kNumber, vt::kName, vt::kDimensions, looping ? vt::kLoopingRole : vt::kDSRRole},
                             looping ? ConfigNodeType_LoopingVM : ConfigNodeType_MSRVM, vt::kCaptionConstituents));
    // The roles come from the node itself, found again by its id. If the id is unknown or belongs
    // to another kind of node, meta stays null and the rows appear with an empty role, so the rest
    // of the page is still shown.
    const MetaVM* meta = nullptr;
    try {
        meta = dynamic_cast<const MetaVM*>(&ConfigNode::Lookup(report.nodeId));
    } catch (const QvError&) {
        meta = nullptr;
    }
    // The role key of the map is not printed; the last cell asks the parent for the role by the
    // matrix's name. Null entries are skipped.
    for (const auto& [role, vm] : report.constituents) {
        if (vm == nullptr) continue;
        const std::string name = vm->GetName();
        page.AddRows(4, {{Dec(vm->GetNumber()), name,
                          Size(vm->GetSourceChannelCount(), vm->GetDestinationChannelCount(), " x "),
                          meta != nullptr ? meta->GetRole(name) : std::string{}}});
    }
    Sheet(kVirtualMatrices).ActivateRememberedPage();
}

// This and the looping variant react only when a node of their own kind is shown; neither adds
// rows to another node's pages.
void PropertyPageReporter::ReportMSRVM(MSRVMReport& report) {
    if (shown_ == ConfigNodeType_MSRVM) ReportMetaVM(report, false);
}

void PropertyPageReporter::ReportLoopingVM(LoopingVMReport& report) {
    if (shown_ == ConfigNodeType_LoopingVM) ReportMetaVM(report, true);
}

}  // namespace qv
