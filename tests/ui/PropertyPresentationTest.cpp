// The application test support first: it names things Qt defines as macros.
#include "app/HardwareCommandsTestSupport.h"

#include <gtest/gtest.h>

#include "hwdb/SignalCatalogue.h"
#include "model/BindableNode.h"
#include "model/MatrixFrame.h"
#include "model/Slot.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "ui/dialogs/logic/ImageIndex.h"
#include "ui/dialogs/logic/NodeEdits.h"
#include "ui/views/logic/TreeLabels.h"
#include "ui/dialogs/logic/PropertyPageReporter.h"
#include "ui/dialogs/logic/PropertyPresentation.h"

namespace qv {
namespace {

using test_support::HardwareCommandsTest;

// --- Images and ordering -----------------------------------------------------------------

TEST(ImageIndexTest, NodePicturesFollowTheKindAndTheCpu32ProductType) {
    // Kinds and product types are plain integers cast to the enum at the call, so the table can
    // also hold 99, which gets picture 17 just as 22 and 34 do. For some kinds the product type
    // decides: kind 7 gives 19 with product type 3 but 38 with 2, and kind 16 gives 69 for 3 and 6
    // but 68 for 2 and 7.
    struct Case {
        int kind;
        int productType;
        int index;
    } const cases[] = {
        {0, -1, 0},   {1, 3, 0},   {2, -1, 2},  {3, -1, 38}, {4, -1, 37}, {5, -1, 39},
        {7, 3, 19},   {7, 2, 38},  {8, 3, 19},  {8, -1, 39}, {9, 3, 19},  {9, 0, 37},
        {10, 3, 67},  {11, -1, 1}, {13, -1, 3}, {16, 3, 69}, {16, 6, 69}, {16, 7, 68},
        {16, 2, 68},  {19, -1, 36}, {22, -1, 17}, {31, -1, 29}, {33, -1, 35}, {34, -1, 17},
        {37, -1, 40}, {38, -1, 40}, {99, -1, 17},
    };
    for (const Case& c : cases) {
        // The whole table runs through this single statement, so the streamed kind and product
        // type are what tell a failing row apart.
        EXPECT_EQ(GetNodeImageIndex(static_cast<ZoCoreRootNode>(c.kind), c.productType), c.index)
            << "kind " << c.kind << " product type " << c.productType;
    }
}

TEST(ImageIndexTest, BoardPicturesBySignalTypeDirectionAndName) {
    // The lintro flag outranks the plain signal type: type 1 with direction 1 is 12 without it and
    // 52 with it. A direction outside the pictured ones falls to 17, as for type 8 with direction
    // 5 and type 1 with direction 3. Type 20 with direction 2 shares picture 24 with type 8.
    struct Case {
        int type;
        bool lintro;
        int direction;
        int index;
    } const cases[] = {
        {8, false, 0, 16}, {8, false, 1, 15}, {8, false, 2, 24}, {8, false, 5, 17},
        {0, false, 0, 9},  {0, false, 2, 22}, {1, false, 1, 12}, {12, false, 2, 54},
        {1, true, 0, 51},  {1, true, 1, 52},  {1, true, 2, 21},  {26, false, 0, 57},
        {27, false, 1, 66}, {28, false, 0, 17}, {1, false, 3, 17}, {20, false, 2, 24},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardImageIndexFor(static_cast<ConnectorSignalType>(c.type), c.lintro, c.direction),
                  c.index)
            << "type " << c.type << " direction " << c.direction;
    }
}

TEST(ImageIndexTest, SignalOrderPutsKnownTextsBeforeTheFirstLaterEntry) {
    // A stand-in catalogue: texts starting with a digit are standard, in
    // digit order; the others keep the order they came in.
    const SignalOrderCompare compare = [](const std::string& a, const std::string& b) {
        // The result is three-way but not symmetric: -1 means a itself is not a standard text, 1
        // means a belongs before b, and 0 means both are standard and a does not come first. The
        // cast to unsigned char is needed because isdigit is undefined for negative char values.
        if (a.empty() || !std::isdigit(static_cast<unsigned char>(a[0]))) return -1;
        if (b.empty() || !std::isdigit(static_cast<unsigned char>(b[0]))) return 1;
        return a < b ? 1 : 0;
    };
    std::vector<std::string> list;
    // The arrival order is mixed on purpose. "2b" has to move ahead of "temp", "other" has to stay
    // behind "temp" because neither is standard, and "1a" comes last yet must end up first.
    for (const char* text : {"temp", "2b", "other", "1a"}) {
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(SignalOrderInsertIndex(list, text, compare)),
                    text);
    }
    EXPECT_EQ(list, (std::vector<std::string>{"1a", "2b", "temp", "other"}));
}

// --- The sheet ---------------------------------------------------------------------------

TEST(PageSheetTest, ThePlaceholderStandsInForNoPages) {
    PageSheet sheet;
    // An unfilled sheet still counts one page, so code that reads Page(0) has something to read.
    // IsEmpty tells this state from a sheet with one real page, and FindPage does not return the
    // placeholder by its title.
    ASSERT_EQ(sheet.PageCount(), 1u);
    EXPECT_EQ(sheet.Page(0).title, "Default");
    EXPECT_TRUE(sheet.IsEmpty());
    sheet.AddPage(PageDescriptor::List("A", {"x"}, ConfigNodeType_Unclassified, ""));
    ASSERT_EQ(sheet.PageCount(), 1u);
    EXPECT_EQ(sheet.Page(0).title, "A");
    // Titles need not be unique. The second "A" is added beside the first, and the differing
    // columns "x" and "y" show which of the two a lookup returns.
    sheet.AddPage(PageDescriptor::List("A", {"y"}, ConfigNodeType_Unclassified, ""));
    EXPECT_EQ(sheet.PageCount(), 2u);
    // The later page of a title is found.
    ASSERT_NE(sheet.FindPage("A"), nullptr);
    EXPECT_EQ(sheet.FindPage("A")->columns.front(), "y");
    EXPECT_EQ(sheet.FindPage("Default"), nullptr);
    // The higher index goes first, because removing page 0 would move the other page down to index
    // 0. Once both are gone the placeholder is back.
    sheet.RemovePage(1);
    sheet.RemovePage(0);
    ASSERT_EQ(sheet.PageCount(), 1u);
    EXPECT_EQ(sheet.Page(0).title, "Default");
}

TEST(PageSheetTest, TheRememberedPageComesBackOrTheFirstWhenItIsGone) {
    PageSheet sheet;
    for (const char* title : {"A", "B", "C"}) {
        sheet.AddPage(PageDescriptor::List(title, {}, ConfigNodeType_Unclassified, ""));
    }
    // The active index has to be set before ClearPages, which is the call that remembers it. The
    // new pages have other titles, so what comes back is position 2, not a page of the same name.
    sheet.SetActivePage(2);
    sheet.ClearPages();
    EXPECT_EQ(sheet.RememberedPage(), 2u);
    for (const char* title : {"D", "E", "F"}) {
        sheet.AddPage(PageDescriptor::List(title, {}, ConfigNodeType_Unclassified, ""));
    }
    sheet.ActivateRememberedPage();
    EXPECT_EQ(sheet.ActiveIndex(), 2u);
    // This clear happens with index 2 active, but only one page follows. Index 2 lies outside a
    // sheet of one page, so activation falls back to 0.
    sheet.ClearPages();
    sheet.AddPage(PageDescriptor::List("G", {}, ConfigNodeType_Unclassified, ""));
    sheet.ActivateRememberedPage();
    EXPECT_EQ(sheet.ActiveIndex(), 0u);
}

TEST(PageSheetTest, RowsOfAnotherWidthAreRefused) {
    PageDescriptor page = PageDescriptor::List("L", {"a", "b"}, ConfigNodeType_Unclassified, "");
    // The stated width has to equal the number of columns. Three cells in a row declared as three
    // wide are still refused, because the page has two columns.
    EXPECT_FALSE(page.AddRows(3, {{"1", "2", "3"}}));
    // Here the width matches the page, but the row is shorter than the width, so the call is
    // refused and no row is stored.
    EXPECT_FALSE(page.AddRows(2, {{"1"}}));
    EXPECT_TRUE(page.rows.empty());
    // Cells past the columns are not kept.
    EXPECT_TRUE(page.AddRows(2, {{"1", "2", "3", "4"}}));
    EXPECT_EQ(page.rows, (std::vector<ListRow>{{"1", "2"}}));
}

// --- Board details -----------------------------------------------------------------------

IOBoardReport IOBoardRow(ConnectorDirection direction, ConnectorType type, int inputs, int outputs) {
    // Builds the report the board tests share; the direction, connector type and counts vary, the
    // rest is fixed. The fixed values return as text: board ID 0x101 appears as "0x000101" in the
    // window text, and number 4417 with revision "B" becomes the board name "4417B". Connector and
    // path lists stay at their defaults unless a test sets them.
    IOBoardReport report;
    report.direction = direction;
    report.connectorType = type;
    report.inputs = inputs;
    report.outputs = outputs;
    report.boardId = 0x101;
    report.enclosureType = ZoCoreRootNode_4WR;
    report.mrpNumber = 4417;
    report.revision = "B";
    return report;
}

TEST(BoardDetailsTest, ConnectorSummariesAndTheWindowText) {
    // A board with both directions names each count, while the output-only board below gives a
    // single count with its direction. The zero input count does not appear in that text.
    EXPECT_EQ(DescribeIOBoard(IOBoardRow(ConnectorDirection_Both, ConnectorType_BNC, 8, 8)).fourthValue,
              "8 input BNCs / 8 output BNCs");
    EXPECT_EQ(DescribeIOBoard(IOBoardRow(ConnectorDirection_Output, ConnectorType_RJ45, 0, 16)).fourthValue,
              "16 Output RJ45s");
    IOBoardReport mixed = IOBoardRow(ConnectorDirection_Input, ConnectorType_Mixed, 6, 0);
    // For a mixed board the summary is counted from the single connectors, not from the input
    // total: four BNC and two RCA entries give "4 BNCs, 2 RCAs". The first connector is an RCA, so
    // the text does not follow the order of first appearance.
    const std::vector<ConnectorType> types{ConnectorType_RCA, ConnectorType_BNC, ConnectorType_BNC,
                                           ConnectorType_RCA, ConnectorType_BNC, ConnectorType_BNC};
    // The report holds a pointer and not a copy, so the vector has to outlive the call that
    // describes the board.
    mixed.connectorTypes = &types;
    const BoardDetails details = DescribeIOBoard(mixed);
    EXPECT_EQ(details.fourthValue, "4 BNCs, 2 RCAs");
    // With a start position of 0, rfind can match only at the very beginning, so a result of 0
    // means the text starts with this word. The same idiom serves as a prefix check in later
    // tests.
    EXPECT_EQ(details.windowText.rfind("Quillet", 0), 0u) << details.windowText;
    EXPECT_NE(details.windowText.find("0x000101"), std::string::npos);
    EXPECT_EQ(details.pcb, "4417B");
}

TEST(BoardDetailsTest, PathsAndTheirAllowedSignals) {
    IOBoardReport report = IOBoardRow(ConnectorDirection_Input, ConnectorType_BNC, 16, 0);
    // The outer list is indexed by path number: entry 0 is empty, path 1 allows video and path 2
    // allows audio. The path numbers in signalPaths pick entries from it.
    const PathSignalTypes types{{}, {ConnectorSignalType_Video}, {ConnectorSignalType_Audio}};
    report.pathSignalTypes = &types;
    // The paths are given in descending order to show that the details list them sorted, as "1"
    // and "2", and show the first of the sorted list rather than the first one given.
    report.signalPaths = {2, 1};
    BoardDetails details = DescribeIOBoard(report);
    EXPECT_EQ(details.paths, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(details.shownPath, "1");
    ASSERT_EQ(details.shownAllowed.size(), 1u);
    details.SelectPath("2");
    EXPECT_EQ(details.shownPath, "2");
    ASSERT_EQ(details.shownAllowed.size(), 1u);
    // A fresh description starts on path 1 again, so its allowed signal serves as the reference.
    // The text must differ once path 2 is selected, which shows that SelectPath replaces the list
    // and not just the path shown.
    EXPECT_NE(details.shownAllowed.front(), DescribeIOBoard(report).shownAllowed.front());
    // A text that is no path number does not keep the previous selection. The shown path becomes
    // "0" and the allowed list is emptied.
    details.SelectPath("x");
    EXPECT_EQ(details.shownPath, "0");
    EXPECT_TRUE(details.shownAllowed.empty());
}

TEST(BoardDetailsTest, ABoardWithoutSignalPathsShowsEmptyListsAndADash) {
    // The helper sets neither paths nor path signal types, so this also covers a report without
    // that table. The shown path is then a dash, unlike the "0" that follows an unusable
    // selection.
    const BoardDetails details = DescribeIOBoard(IOBoardRow(ConnectorDirection_Input, ConnectorType_BNC, 4, 0));
    EXPECT_TRUE(details.paths.empty());
    EXPECT_TRUE(details.shownAllowed.empty());
    EXPECT_EQ(details.shownPath, "-");
    CPUBoardReport cpu;
    cpu.cpuBoardType = static_cast<CPUBoardType>(0);
    EXPECT_FALSE(DescribeCPUBoard(cpu).showLists);
}

TEST(KeyClassTextTest, PrefixAndIndexGo) {
    // Both the enumerator prefix and a trailing "Index" are dropped, so ZoCoreKeyClass_SourceIndex
    // reads "Source". A class without that ending loses only its prefix.
    EXPECT_EQ(KeyClassText(ZoCoreKeyClass_SourceIndex), "Source");
    EXPECT_EQ(KeyClassText(ZoCoreKeyClass_VirtualMatrix), "VirtualMatrix");
}

TEST(ArrangeFieldsTest, TheTableOfKinds) {
    // The first argument is the tab: 0 for hardware, 1 for virtual matrices. An enclosure needs no
    // change, so its result equals a default-constructed arrangement, which is also the answer for
    // a kind that does not belong on the tab.
    EXPECT_EQ(ArrangeFields(0, ConfigNodeType_Enclosure, false), FieldArrangement{});
    FieldArrangement slot = ArrangeFields(0, ConfigNodeType_IOSlot, false);
    EXPECT_TRUE(slot.secondShown);
    EXPECT_EQ(slot.secondLabel, "Board ID");
    EXPECT_FALSE(slot.kindTitleShown);
    EXPECT_FALSE(slot.nameEnabled);
    EXPECT_FALSE(ArrangeFields(0, ConfigNodeType_SerialPort, false).nameEnabled);
    EXPECT_EQ(ArrangeFields(0, ConfigNodeType_Controller, false).secondLabel, "Location");
    const FieldArrangement vm = ArrangeFields(1, ConfigNodeType_VirtualMatrix, false);
    EXPECT_TRUE(vm.numberShown && vm.numberEnabled && vm.actionShown);
    EXPECT_EQ(vm.actionCaption, "Manage Groupings");
    // Only the last argument differs from the call above, and with it set the action is no longer
    // shown.
    EXPECT_FALSE(ArrangeFields(1, ConfigNodeType_VirtualMatrix, true).actionShown);
    // Shown and enabled are separate: a channel displays its number but does not let it be edited,
    // while a virtual matrix allows both.
    const FieldArrangement channel = ArrangeFields(1, ConfigNodeType_VirtualChannel, false);
    EXPECT_TRUE(channel.numberShown);
    EXPECT_FALSE(channel.numberEnabled);
    EXPECT_EQ(ArrangeFields(1, ConfigNodeType_LoopingVM, false).secondLabel, "VM Size");
    // A hardware kind on the virtual-matrix tab arranges nothing.
    EXPECT_EQ(ArrangeFields(1, ConfigNodeType_IOSlot, false), FieldArrangement{});
}

TEST(LabelModeTest, NamesAndLimits) {
    EXPECT_EQ(GetLabelModeName(0), "Number");
    EXPECT_EQ(GetLabelModeName(1), "Name");
    EXPECT_EQ(GetLabelModeName(2), "Description");
    // A mode outside 0 to 2 yields a fixed word instead of failing, so callers may pass a raw
    // integer.
    EXPECT_EQ(GetLabelModeName(7), "unrecognized");
    EXPECT_EQ(LabelEditLimit(ZoTreeLabelMode::Name), 23);
    EXPECT_EQ(LabelEditLimit(ZoTreeLabelMode::Description), 63);
    EXPECT_EQ(LabelEditLimit(ZoTreeLabelMode::Number), 0);
}

// --- The presentation of the model's nodes -----------------------------------------------

class PresentationTest : public HardwareCommandsTest {
protected:
    // Runs a node through the same path as the dialog logic: Accept makes the node report itself,
    // and the reporter writes the fields and pages into presentation_. The reporter is local, but
    // the results stay in the fixture, so a second call in one test also shows whether the earlier
    // node's pages are cleared. The type is a separate argument, so it can differ from the node's
    // own.
    PropertyPresentation& Show(ConfigNode& node, ConfigNodeType type) {
        DocumentNames names(Doc());
        PropertyPageReporter reporter(presentation_, names, type);
        node.Accept(reporter);
        return presentation_;
    }
    PropertyPresentation& Show(ConfigNode& node) { return Show(node, node.GetNodeType()); }
    std::vector<std::string> Titles(int tab) const {
        std::vector<std::string> titles;
        for (const PageDescriptor& page : presentation_.sheets[static_cast<std::size_t>(tab)].Pages()) {
            titles.push_back(page.title);
        }
        return titles;
    }
    // A missing title is recorded as a failure and an empty page is returned, so the test can go
    // on without a null pointer. The reference points into the sheet, so it and any row taken from
    // it should be used before the next Show refills that tab.
    const PageDescriptor& Page(int tab, const std::string& title) {
        const PageDescriptor* page = presentation_.sheets[static_cast<std::size_t>(tab)].FindPage(title);
        EXPECT_NE(page, nullptr) << title;
        static const PageDescriptor none;
        return page != nullptr ? *page : none;
    }
    // The fatal gtest assertions return from a void function and cannot be used here, so the check
    // is the non-fatal kind. The caller must first open a configuration that holds an enclosure of
    // this name. VM follows the same rule.
    Enclosure& Enc(const std::string& name) {
        auto* enclosure = Find<Enclosure>(name, ConfigNodeType_Enclosure);
        EXPECT_NE(enclosure, nullptr) << name;
        return *enclosure;
    }
    VirtualMatrix& VM(const std::string& name) {
        auto* vm = Find<VirtualMatrix>(name, ConfigNodeType_VirtualMatrix);
        EXPECT_NE(vm, nullptr) << name;
        return *vm;
    }

    // Index 0 of the fields and sheets is the hardware tab and index 1 the virtual-matrix tab.
    // gtest builds a new fixture for each test, so pages carry over only between Show calls within
    // one test.
    PropertyPresentation presentation_;
};

TEST_F(PresentationTest, AnEnclosureShowsItsNetworkAndFourListsWithItsPartsAsRows) {
    OpenSample();
    Enclosure& router = Enc("RTR-A");
    Show(router);
    const PropertyFields& fields = presentation_.fields[0];
    EXPECT_EQ(fields.name, "RTR-A");
    EXPECT_EQ(fields.description, "Studio A router");
    EXPECT_EQ(fields.productId, "TV256-04417");
    EXPECT_EQ(fields.icon, (ImageRef{ImageListKind::Hardware, 0}));
    const std::vector<std::string> titles = Titles(0);
    // The size has to be asserted before the range below is built, since begin() + 5 is only valid
    // with at least five titles. Only the first five are compared, because more pages, such as
    // "Expansion Slots", can follow them.
    ASSERT_GE(titles.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.begin() + 5),
              (std::vector<std::string>{"Network", "I/O Slots", "Serial Port(s)", "Bindings", "Matrices"}));
    EXPECT_EQ(Page(0, "Network").network.qvNetId, "0x1001");
    // The serial list has a caption of its own.
    EXPECT_EQ(Page(0, "Serial Port(s)").caption, "Serial Port(s)");
    const std::vector<ListRow>& ports = Page(0, "Serial Port(s)").rows;
    ASSERT_EQ(ports.size(), 2u);
    // Cells 2 and 5 are taken from the row itself, so the comparison pins the other five cells and
    // the total of seven without fixing those two.
    EXPECT_EQ(ports[0], (ListRow{"Port 1", "115200", ports[0][2], "On", "Off", ports[0][5], "Unspecified"}));
    EXPECT_EQ(ports[1][6], "2");
    const std::vector<ListRow>& slots = Page(0, "I/O Slots").rows;
    ASSERT_FALSE(slots.empty());
    EXPECT_EQ(slots[0][1], "0x000101");
    const std::vector<ListRow>& expansion = Page(0, "Expansion Slots").rows;
    ASSERT_FALSE(expansion.empty());
    EXPECT_EQ(expansion[0][1], "0x000301");
    const std::vector<ListRow>& bound = Page(0, "Bindings").rows;
    EXPECT_FALSE(bound.empty());
    // Each bound device must show its address in the 0x form in the second cell. The check above
    // that the list is not empty keeps this loop from passing without testing a row.
    for (const ListRow& row : bound) EXPECT_EQ(row[1].rfind("0x", 0), 0u);
}

TEST_F(PresentationTest, SlotsPortsAndCentreSlots) {
    OpenSample();
    Enclosure& router = Enc("RTR-A");
    IOSlot* slot = router.GetSlot(1);
    ASSERT_NE(slot, nullptr);
    Show(*slot);
    EXPECT_EQ(presentation_.fields[0].second, "0x000101");
    EXPECT_EQ(presentation_.fields[0].kindTitle, "I/O Slot");
    EXPECT_TRUE(presentation_.fields[0].hasIcon);
    EXPECT_EQ(Titles(0), (std::vector<std::string>{"Board Details", "Inputs"}));
    EXPECT_EQ(Page(0, "Inputs").rows.size(), 16u);
    EXPECT_FALSE(Page(0, "Board Details").board.paths.empty());

    // An empty slot: no board to picture, no lists, nothing to crash on.
    IOSlot* empty = router.GetSlot(5);
    ASSERT_NE(empty, nullptr);
    Show(*empty);
    EXPECT_FALSE(presentation_.fields[0].hasIcon);
    EXPECT_EQ(presentation_.fields[0].second, "0x000000");
    EXPECT_EQ(Titles(0), (std::vector<std::string>{"Board Details"}));
    EXPECT_EQ(Page(0, "Board Details").board.shownPath, "-");

    CPUSlot* cpu = router.GetCPUSlot(1);
    ASSERT_NE(cpu, nullptr);
    Show(*cpu);
    EXPECT_EQ(presentation_.fields[0].kindTitle, "Center Slot");
    // The center slot's form gives its number in decimal: 769 is 0x301, which the enclosure's
    // expansion list writes as "0x000301". An I/O slot's form uses the hexadecimal style instead.
    EXPECT_EQ(presentation_.fields[0].second, "769");
    // The I/O slots shown before left pages on this tab, so an empty sheet here also proves that
    // showing a node without pages clears the old ones.
    EXPECT_TRUE(presentation_.sheets[0].IsEmpty());

    SerialPort* port = router.GetSerialPort(1);
    ASSERT_NE(port, nullptr);
    Show(*port);
    EXPECT_EQ(presentation_.fields[0].kindTitle, "Serial Port");
    EXPECT_EQ(Titles(0), (std::vector<std::string>{"Settings"}));
    EXPECT_EQ(Page(0, "Settings").serial.controlClass, "unspecified");
    EXPECT_EQ(Page(0, "Settings").serial.echo, "On");
    EXPECT_EQ(Page(0, "Settings").serial.status, "Off");
}

TEST_F(PresentationTest, DevicesShowTheirTargetsAndADeviceWithoutMonitorsShowsNone) {
    OpenSample();
    ConfigNode* panel = Doc().FindNodeByName("STAT-A");
    ASSERT_NE(panel, nullptr);
    Show(*panel);
    EXPECT_EQ(Titles(0), (std::vector<std::string>{"Network", "Bind Target"}));
    const std::vector<ListRow>& targets = Page(0, "Bind Target").rows;
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].size(), 2u);

    // The lookup returns a general node, and the cast gives null for a node of another class as
    // well as for a name that was not found, so one assertion covers both.
    auto* display = dynamic_cast<BindableNode*>(Doc().FindNodeByName("SDU-PGM"));
    ASSERT_NE(display, nullptr);
    Show(*display);
    EXPECT_EQ(presentation_.fields[0].second, "RTR-A");
    ASSERT_EQ(Page(0, "Monitors").rows.size(), 1u);
    EXPECT_NE(Page(0, "Monitors").rows[0][0].find("(VC1)"), std::string::npos);
    // The same device's record without monitor entries.
    BindableReport record;
    record.kind = ZoCoreRootNode_SDU16;
    record.name = "SDU-X";
    DocumentNames names(Doc());
    // The record is handed straight to the reporter instead of going through a node, which allows
    // a device without monitors that the sample need not contain. The presentation still holds
    // SDU-PGM's page, so the expected single "None" row must replace the real monitor row.
    PropertyPageReporter reporter(presentation_, names, ConfigNodeType_Bindable);
    reporter.ReportBindable(record);
    EXPECT_EQ(Page(0, "Monitors").rows, (std::vector<ListRow>{{"None", "None"}}));
}

TEST_F(PresentationTest, APushbuttonPanelShowsItsKeysFirstAndAPlainControllerClearsThemAgain) {
    OpenSample();
    auto* panel = Find<ConfigNode>("PNL-CR1", ConfigNodeType_Controller);
    ASSERT_NE(panel, nullptr);
    Show(*panel);
    EXPECT_EQ(Titles(0), (std::vector<std::string>{"Key Mappings", "Network", "Bind Target"}));
    EXPECT_FALSE(Page(0, "Key Mappings").rows.empty());
    EXPECT_EQ(presentation_.fields[0].productId, "LM32-10442");
    // Shown second on purpose: the panel has just put "Key Mappings" in front. With "Network"
    // first and two pages in total, that page must be gone and not merely moved.
    auto* qrd = Find<ConfigNode>("QRD-MON", ConfigNodeType_Controller);
    ASSERT_NE(qrd, nullptr);
    Show(*qrd);
    EXPECT_EQ(Titles(0).front(), "Network");
    EXPECT_EQ(Titles(0).size(), 2u);
}

TEST_F(PresentationTest, VirtualMatricesChannelsAndPresets) {
    OpenSample();
    VirtualMatrix& program = VM("Program");
    Show(program);
    const PropertyFields& fields = presentation_.fields[1];
    EXPECT_EQ(fields.number, "1");
    EXPECT_EQ(fields.second, "8x8");
    EXPECT_EQ(fields.icon.list, ImageListKind::VirtualMatrix);
    // V, L and Rt make two aggregates: the generic picture.
    EXPECT_EQ(fields.icon.index, 0);
    EXPECT_EQ(Titles(1), (std::vector<std::string>{"Assigned Signals", "Local Presets", "Sync Flags", "Priorities"}));
    const std::vector<ListRow>& signalRows = Page(1, "Assigned Signals").rows;
    ASSERT_EQ(signalRows.size(), 3u);
    // The right side is the cell's own text with its first seven characters replaced, so equality
    // holds only if the cell starts with "RTR-A__". The rest is left open. A cell shorter than
    // seven characters would make substr throw.
    EXPECT_EQ(signalRows[0][2], "RTR-A__" + signalRows[0][2].substr(7));
    const std::vector<ListRow>& priorities = Page(1, "Priorities").rows;
    ASSERT_EQ(priorities.size(), 2u);
    EXPECT_EQ(priorities[0][1], "Master");
    // Backups are counted from 1 after the master, so the second row is "Back-up #1" and not #2.
    EXPECT_EQ(priorities[1][1], "Back-up #1");

    VirtualChannel* source = program.GetSourceChannel(1);
    ASSERT_NE(source, nullptr);
    Show(*source);
    EXPECT_EQ(presentation_.fields[1].kindTitle, "Virtual Channel");
    EXPECT_EQ(presentation_.fields[1].icon.index, 18);
    EXPECT_EQ(Titles(1), (std::vector<std::string>{"Input Connectors"}));
    EXPECT_EQ(Page(1, "Input Connectors").rows.size(), 3u);
    // The hardware tab is untouched by virtual-matrix nodes.
    EXPECT_TRUE(presentation_.sheets[0].IsEmpty());
}

TEST_F(PresentationTest, LocalPresetsListSwitchesBySourceAndTheirDisconnects) {
    OpenSample("facility-mixed.zcf");
    VirtualMatrix& conference = VM("Conference");
    Show(conference);
    const std::vector<std::string> titles = Titles(1);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Local Presets"), titles.end());
    ASSERT_EQ(Page(1, "Local Presets").rows.size(), 1u);
    EXPECT_EQ(Page(1, "Local Presets").rows[0][0], "Board meeting");
    LocalPreset* meeting = conference.GetLocalPreset(1);
    ASSERT_NE(meeting, nullptr);
    Show(*meeting);
    EXPECT_EQ(Titles(1), (std::vector<std::string>{"Switches"}));
    EXPECT_EQ(presentation_.fields[1].kindTitle, "Local Preset");
    EXPECT_EQ(presentation_.fields[1].number, "1");

    // Source 3 to destinations 1 and 2, destination 5 disconnected, input 4
    // disconnected.
    LocalPresetReport record;
    record.name = "P";
    // Each pair is destination, then source, and source 0 marks a disconnect. So {5, 0} goes to
    // the "Disconnects" page as destination 5 and produces no row among the switches.
    record.switches = {{1, 3}, {2, 3}, {5, 0}, {6, 1}};
    record.inputDisconnects = {4};
    DocumentNames names(Doc());
    PropertyPageReporter reporter(presentation_, names, ConfigNodeType_LocalPreset);
    reporter.ReportLocalPreset(record);
    EXPECT_EQ(Titles(1), (std::vector<std::string>{"Switches", "Disconnects"}));
    // Rows are grouped by ascending source although the input is ordered by destination: source 1
    // to 6 comes first, then source 3 to 1. The second destination of source 3 has a blank first
    // cell, so the source is written once per group.
    EXPECT_EQ(Page(1, "Switches").rows, (std::vector<ListRow>{{"1", "6"}, {"3", "1"}, {" ", "2"}}));
    EXPECT_EQ(Page(1, "Disconnects").rows,
              (std::vector<ListRow>{{"Destination", "5"}, {"Source", "4"}}));
}

TEST_F(PresentationTest, MetaVMsListTheirConstituentsAndAConstituentItsParent) {
    OpenSample("halvex-suite.zcf");
    auto* dsr = Find<ConfigNode>("DSR", ConfigNodeType_MSRVM);
    ASSERT_NE(dsr, nullptr);
    Show(*dsr);
    EXPECT_EQ(Titles(1), (std::vector<std::string>{"Constituent VMs"}));
    const PageDescriptor& constituents = Page(1, "Constituent VMs");
    // The last column's heading carries the name of this kind of meta VM, so it is checked apart
    // from the page title.
    EXPECT_EQ(constituents.columns.back(), "DSR Role");
    ASSERT_FALSE(constituents.rows.empty());
    EXPECT_NE(constituents.rows[0][2].find(" x "), std::string::npos);
    Show(VM("Stage-A"));
    EXPECT_EQ(Titles(1).front(), "Parent VM Info.");
    EXPECT_EQ(Page(1, "Parent VM Info.").rows.front()[2], "Multi-Stage Router VM");
}

// --- Label edits ------------------------------------------------------------------------

class LabelEditTest : public PresentationTest {
protected:
    // The edit is given the node's ID instead of the node, along with the label the tree shows now
    // in the same mode. A node without a label in that mode passes an empty text.
    LabelEditResult Edit(ConfigNode& node, ZoTreeLabelMode mode, const std::string& text) {
        return ApplyLabelEdit(Doc(), node.GetId(), mode, text, nullptr, ui::NodeTreeLabel(node, mode).value_or(""));
    }
};

TEST_F(LabelEditTest, QvNetAddressLabelsFollowTheFormatChecks) {
    OpenSample();
    Enclosure& router = Enc("RTR-A");
    // The expected ID counts only in accepted rows. A text without a lower-case "0x" anywhere gets
    // the prefix message, so "0X12" fails that way. A text that contains it in the wrong place or
    // twice, like "x0x12" or "0x0x12", gets the hex message. "0x1234567" has seven digits, one too
    // many, while a bare "0x" is accepted as 0.
    struct Case {
        const char* text;
        const char* message;  // empty: accepted
        std::uint32_t id;
    } const cases[] = {
        {"0x12AB", "", 0x12AB},
        {"0x", "", 0},
        {"12AB", "You must include a '0x' prefix to a new QvNet Address", 0},
        {"0X12", "You must include a '0x' prefix to a new QvNet Address", 0},
        {"0x1234567", "You can only have 6 digits or less in the new QvNet Address", 0},
        {"x0x12", "Only valid Hex are allowed in the QvNet Address", 0},
        // Only a text that begins with the prefix is an address.
        {"ab0x12", "Only valid Hex are allowed in the QvNet Address", 0},
        {"0x0x12", "Only valid Hex are allowed in the QvNet Address", 0},
        {"120x", "Only valid Hex are allowed in the QvNet Address", 0},
    };
    for (const Case& c : cases) {
        // The address is read anew in each round because accepted rows change it: after the first
        // two it is 0x12AB and then 0, no longer the sample's value.
        const std::uint32_t before = router.GetQvNetID();
        ClearRecords();
        // Opening the file or an earlier accepted row may have left the document modified, and the
        // refused rows must prove that they do not set the flag themselves.
        Doc().SetModifiedFlag(false);
        const LabelEditResult result = Edit(router, ZoTreeLabelMode::Number, c.text);
        if (*c.message == '\0') {
            EXPECT_TRUE(result.accepted) << c.text;
            EXPECT_EQ(router.GetQvNetID(), c.id) << c.text;
            EXPECT_TRUE(Doc().IsModified()) << c.text;
            ASSERT_EQ(Hints().hints.size(), 1u) << c.text;
            EXPECT_EQ(Hints().hints[0], ZoViewHint(ZoViewHintKind::NodeChanged, router.GetId()));
        } else {
            EXPECT_FALSE(result.accepted) << c.text;
            EXPECT_EQ(Messages(), (std::vector<std::string>{c.message})) << c.text;
            EXPECT_EQ(router.GetQvNetID(), before) << c.text;
            EXPECT_TRUE(Hints().hints.empty()) << c.text;
            EXPECT_FALSE(Doc().IsModified()) << c.text;
        }
    }
}

TEST_F(LabelEditTest, ReservedAndDuplicateAddressesAreAskedAgainAndCancelKeepsTheOldOne) {
    OpenSample();
    Enclosure& router = Enc("RTR-A");
    for (const char* text : {"0xFFDFFA", "0x1002"}) {
        ClearRecords();
        // The answer has to be queued before the edit, since the question is asked and answered
        // inside that call. An empty optional stands for cancelling, which must leave both the
        // address and the item text alone.
        dialogs_.texts.push_back(std::nullopt);  // the person cancels the new ID
        const LabelEditResult result = Edit(router, ZoTreeLabelMode::Number, text);
        EXPECT_FALSE(result.accepted) << text;
        EXPECT_FALSE(result.itemText.has_value()) << text;
        EXPECT_EQ(router.GetQvNetID(), 0x1001u) << text;
        EXPECT_TRUE(Hints().hints.empty()) << text;
        EXPECT_EQ(Messages().size(), 1u) << text;  // invalid or reserved
    }
    // Asked again, a free ID is taken.
    ClearRecords();
    // The typed 0x1002 only triggers the question, and the queued answer is what gets stored. The
    // item text is the stored address padded to six digits, "0x004242", and not the text as typed.
    dialogs_.texts.push_back("0x4242");
    const LabelEditResult result = Edit(router, ZoTreeLabelMode::Number, "0x1002");
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(router.GetQvNetID(), 0x4242u);
    EXPECT_EQ(result.itemText, "0x004242");
}

TEST_F(LabelEditTest, VMNumbersTakeDigitsOnly) {
    OpenSample();
    VirtualMatrix& program = VM("Program");
    // "12a" starts with valid digits, so this shows that the number is refused as a whole and not
    // cut down to 12.
    const LabelEditResult refused = Edit(program, ZoTreeLabelMode::Number, "12a");
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(program.GetNumber(), 1);
    EXPECT_TRUE(Hints().hints.empty());
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Edit(program, ZoTreeLabelMode::Number, "12").accepted);
    EXPECT_EQ(program.GetNumber(), 12);
}

TEST_F(LabelEditTest, NamesKeepTheirRules) {
    OpenSample();
    Enclosure& router = Enc("RTR-A");
    // The character rule comes before the rule of the mode: even in number mode this text gets the
    // illegal-character message and not the one about the address prefix. The item text returned
    // is the node's name in all three modes, also when the description was being edited.
    for (ZoTreeLabelMode mode : {ZoTreeLabelMode::Number, ZoTreeLabelMode::Name, ZoTreeLabelMode::Description}) {
        ClearRecords();
        const LabelEditResult result = Edit(router, mode, "bad?name");
        EXPECT_FALSE(result.accepted);
        EXPECT_EQ(result.itemText, "RTR-A");
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].rfind("The entry contains one or more of the\nfollowing illegal character(s):  ", 0), 0u);
    }
    ClearRecords();
    // RTR-B is a valid text, so only the uniqueness rule can refuse it here. The later rename to
    // RTR-Z shows that the same edit works with a free name.
    EXPECT_FALSE(Edit(router, ZoTreeLabelMode::Name, "RTR-B").accepted);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"This type of item requires a unique name"}));
    EXPECT_EQ(router.GetName(), "RTR-A");
    ClearRecords();
    Doc().SetModifiedFlag(false);
    EXPECT_TRUE(Edit(router, ZoTreeLabelMode::Name, "RTR-Z").accepted);
    EXPECT_EQ(router.GetName(), "RTR-Z");
    EXPECT_TRUE(Doc().IsModified());
    ClearRecords();
    SerialPort* port = router.GetSerialPort(1);
    ASSERT_NE(port, nullptr);
    // The text would pass as an address, so the refusal comes from the kind of node: a serial
    // port's number cannot be edited in the tree.
    EXPECT_FALSE(Edit(*port, ZoTreeLabelMode::Number, "0x12").accepted);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Error changing the name on this type of item"}));
    EXPECT_TRUE(Hints().hints.empty());
}

// A name or description with a character that a configuration file cannot
// hold in it is refused where it is typed, in every mode, and the message
// names the character.
TEST_F(LabelEditTest, ControlCharactersAreRefusedByName) {
    OpenSample();
    Enclosure& router = Enc("RTR-A");
    // The abbreviation is where the description is stored, so this copy lets the loop check that
    // edits in description mode left it untouched.
    const std::string abbreviation = router.GetAbbreviation();
    struct Case {
        // These are std::string and not C strings because the NUL case needs an explicit length of
        // 5; read as a C string it would end after "RTR". The two hex escapes stand at the end of
        // their texts because an escape takes in every hex digit after it, so a following A would
        // become part of the number.
        std::string text;
        std::string character;
    } const cases[] = {
        {"RTR\nA", "a line feed"},
        {"RTR\rA", "a carriage return"},
        {"RTR\tA", "a tab"},
        {std::string("RTR\0A", 5), "a NUL character"},
        {"RTR\x1b", "the control character 0x1B"},
        {"RTR\x7f", "the control character 0x7F"},
    };
    for (const Case& c : cases) {
        for (ZoTreeLabelMode mode :
             {ZoTreeLabelMode::Number, ZoTreeLabelMode::Name, ZoTreeLabelMode::Description}) {
            ClearRecords();
            Doc().SetModifiedFlag(false);
            const LabelEditResult result = Edit(router, mode, c.text);
            EXPECT_FALSE(result.accepted) << c.character;
            EXPECT_EQ(result.itemText, "RTR-A") << c.character;
            EXPECT_EQ(Messages(),
                      std::vector<std::string>{"The entry contains " + c.character +
                                               ", which names and descriptions cannot hold."})
                << c.character;
            EXPECT_EQ(router.GetName(), "RTR-A");
            EXPECT_EQ(router.GetAbbreviation(), abbreviation);
            EXPECT_TRUE(Hints().hints.empty());
            EXPECT_FALSE(Doc().IsModified());
        }
    }
}

// --- Property edits ---------------------------------------------------------------------

class PropertyEditTest : public PresentationTest {
protected:
    // Brings the form to the state it has when a node is selected, and returns the texts it starts
    // with. The tab and selection matter because ApplyPropertyEdits is not given the node, only
    // the document and the presentation.
    FormTexts Loaded(ConfigNode& node, int tab) {
        Doc().SetCurrentTab(tab);
        Doc().SelectNode(node.GetName(), node.GetNodeType(), node.GetId());
        Show(node);
        const PropertyFields& fields = presentation_.fields[static_cast<std::size_t>(tab)];
        // The values are assigned by position, so their order has to match the members of
        // FormTexts. Swapping two would still compile, since they are all texts.
        return {fields.name, fields.second, fields.description, fields.productId, fields.number,
                fields.kindTitle};
    }

    // The node's hardware form, loaded, applied with the name and description
    // typed over it.
    std::optional<FormTexts> ApplyTyped(ConfigNode& node, const std::string& name,
                                        const std::string& description, FormTexts& loaded) {
        // The loaded texts are handed back through the reference, so a test can compare a restored
        // field with what the form held before the edit.
        loaded = Loaded(node, 0);
        FormTexts entered = loaded;
        entered.name = name;
        entered.description = description;
        // Cleared after loading, so that the messages and hints a test counts come from the apply
        // alone and not from selecting the node.
        ClearRecords();
        return ApplyPropertyEdits(Doc(), presentation_, loaded, entered, nullptr);
    }
};

TEST_F(PropertyEditTest, ApplyWritesTheEnclosureAndTellsTheViews) {
    OpenSample();
    Enclosure& router = Enc("RTR-A");
    const FormTexts loaded = Loaded(router, 0);
    FormTexts entered = loaded;
    entered.name = "RTR-NEW";
    entered.description = "Renamed router";
    entered.productId = "SN-1";
    Doc().SetModifiedFlag(false);
    ClearRecords();
    // The apply is given both sets of texts: the loaded ones are the state to fall back on, the
    // entered ones the wish. Three fields differ here, yet the views must get a single change hint
    // for the node.
    const std::optional<FormTexts> applied = ApplyPropertyEdits(Doc(), presentation_, loaded, entered, nullptr);
    ASSERT_TRUE(applied.has_value());
    EXPECT_EQ(router.GetName(), "RTR-NEW");
    EXPECT_EQ(router.GetAbbreviation(), "Renamed router");
    EXPECT_EQ(Hints().hints, (std::vector<ZoViewHint>{{ZoViewHintKind::NodeChanged, router.GetId()}}));
    EXPECT_TRUE(Doc().IsModified());
    // The texts went to the hardware tab's record, where the node is shown.
    EXPECT_EQ(presentation_.fields[0].name, "RTR-NEW");
    EXPECT_EQ(presentation_.fields[1].name, "");
}

TEST_F(PropertyEditTest, ABlankNameAndAnIllegalDescriptionAreRestored) {
    OpenSample();
    Enclosure& router = Enc("RTR-A");
    FormTexts loaded;
    // Both fields are wrong at once to show that the first bad field does not end the checks: two
    // messages appear, the blank name first, and each field goes back to its loaded text on its
    // own.
    const std::optional<FormTexts> applied = ApplyTyped(router, "", "a<b", loaded);
    ASSERT_TRUE(applied.has_value());
    EXPECT_EQ(applied->name, "RTR-A");
    EXPECT_EQ(applied->description, loaded.description);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0], "You cannot have a blank name");
    EXPECT_EQ(router.GetName(), "RTR-A");
    // The checks never stop the apply.
    EXPECT_EQ(Hints().hints.size(), 1u);
}

TEST_F(PropertyEditTest, ANameOrTextWithAControlCharacterIsRestored) {
    OpenSample();
    Enclosure& router = Enc("RTR-A");
    FormTexts loaded;
    // The same control-character rule as in the tree applies here, but the form still returns a
    // result with the old texts put back, where the label edit reports a refusal. Each field names
    // its own character.
    const std::optional<FormTexts> applied = ApplyTyped(router, "RTR\nNEW", "Main\trouter", loaded);
    ASSERT_TRUE(applied.has_value());
    EXPECT_EQ(applied->name, "RTR-A");
    EXPECT_EQ(applied->description, loaded.description);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "The entry contains a line feed, which names and descriptions cannot hold.",
                  "The entry contains a tab, which names and descriptions cannot hold."}));
    EXPECT_EQ(router.GetName(), "RTR-A");
}

TEST_F(PropertyEditTest, AVMNumberWithALetterKeepsTheOldNumber) {
    OpenSample();
    VirtualMatrix& program = VM("Program");
    const FormTexts loaded = Loaded(program, 1);
    FormTexts entered = loaded;
    entered.number = "12a";
    ClearRecords();
    const std::optional<FormTexts> applied = ApplyPropertyEdits(Doc(), presentation_, loaded, entered, nullptr);
    ASSERT_TRUE(applied.has_value());
    EXPECT_EQ(applied->number, "1");
    EXPECT_EQ(program.GetNumber(), 1);
    // The same loaded texts are used again, which works because the refused edit left the number
    // at 1. The accepted 7 must reach both the node and the virtual-matrix tab's fields.
    entered.number = "7";
    ASSERT_TRUE(ApplyPropertyEdits(Doc(), presentation_, loaded, entered, nullptr).has_value());
    EXPECT_EQ(program.GetNumber(), 7);
    EXPECT_EQ(presentation_.fields[1].number, "7");
}

TEST_F(PropertyEditTest, AVMNumberBeyondSixteenBitsIsRefusedWithTheRange) {
    OpenSample();
    VirtualMatrix& program = VM("Program");
    const FormTexts loaded = Loaded(program, 1);
    // 65536 is the first value past sixteen bits and would wrap to 0 if cut down. The eleven-digit
    // number does not fit in 32 bits and the 23-digit one not in 64, so they catch a conversion
    // that overflows before the range is checked. 65535 is the largest accepted value.
    const struct {
        const char* number;
        bool taken;
        int stored;
    } cases[] = {
        {"99999999999", false, 1},
        {"65536", false, 1},
        {"99999999999999999999999", false, 1},
        {"65535", true, 65535},
        {"1", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        FormTexts entered = loaded;
        entered.number = c.number;
        ClearRecords();
        const std::optional<FormTexts> applied =
            ApplyPropertyEdits(Doc(), presentation_, loaded, entered, nullptr);
        // A refused number does not empty the result. The apply still returns the form's texts,
        // with the loaded number in place of the typed one.
        ASSERT_TRUE(applied.has_value());
        EXPECT_EQ(program.GetNumber(), c.stored);
        if (c.taken) {
            EXPECT_EQ(applied->number, c.number);
            EXPECT_TRUE(Messages().empty());
        } else {
            EXPECT_EQ(applied->number, loaded.number);
            EXPECT_EQ(Messages(),
                      std::vector<std::string>{"Please enter an integer between 0 and 65535."});
        }
        // Back to the loaded number for the next case.
        entered.number = loaded.number;
        ASSERT_TRUE(ApplyPropertyEdits(Doc(), presentation_, loaded, entered, nullptr));
    }
}

TEST_F(PropertyEditTest, ABindableKeepsItsAddressAndFirmware) {
    OpenSample();
    auto* panel = dynamic_cast<BindableNode*>(Doc().FindNodeByName("STAT-A"));
    ASSERT_NE(panel, nullptr);
    // Address, version text and bound state are recorded before the edit, because the apply works
    // on the whole form and not just the changed name. A rename must leave all three as they were.
    const std::uint32_t id = panel->GetQvNetID();
    const std::string firmware = panel->GetVersionText();
    const bool bound = panel->IsBound();
    const FormTexts loaded = Loaded(*panel, 0);
    FormTexts entered = loaded;
    entered.name = "STAT-Z";
    ASSERT_TRUE(ApplyPropertyEdits(Doc(), presentation_, loaded, entered, nullptr).has_value());
    EXPECT_EQ(panel->GetName(), "STAT-Z");
    EXPECT_EQ(panel->GetQvNetID(), id);
    EXPECT_EQ(panel->GetVersionText(), firmware);
    EXPECT_EQ(panel->IsBound(), bound);
}

}  // namespace
}  // namespace qv
