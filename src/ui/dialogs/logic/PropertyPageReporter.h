#pragma once
#include <string>

#include "model/Reporter.h"
#include "ui/dialogs/logic/PropertyPresentation.h"

namespace qv {

class ZoDocument;

// The names the reporter looks up beside the report records: a channel's
// and a virtual matrix's names by VM number.
class IPresentationNames {
public:
    virtual ~IPresentationNames() = default;
    virtual std::string ChannelName(std::uint16_t vm, std::uint16_t channel) const = 0;
    virtual std::string VirtualMatrixName(std::uint16_t vm) const = 0;
};

// The document's names.
class DocumentNames : public IPresentationNames {
public:
    explicit DocumentNames(const ZoDocument& document) : document_(document) {}
    std::string ChannelName(std::uint16_t vm, std::uint16_t channel) const override;
    std::string VirtualMatrixName(std::uint16_t vm) const override;

private:
    const ZoDocument& document_;
};

// Turns one node into what the property pane shows: the node of the shown
// type fills its tab's fields and makes its pages; the nodes it visits after
// itself add rows to those pages. Lives for one report; writes copies only.
class PropertyPageReporter : public Reporter {
public:
    PropertyPageReporter(PropertyPresentation& presentation, const IPresentationNames& names,
                         ConfigNodeType shown)
        : out_(presentation), names_(names), shown_(shown) {}

    void ReportBindable(BindableReport& report) override;
    void ReportCenterSlot(SlotReport& report) override;
    void ReportConnector(ConnectorReport& report) override;
    void ReportController(ControllerReport& report) override;
    void ReportCPUSlot(SlotReport& report) override;
    void ReportPushbuttonController(PushbuttonReport& report) override;
    void ReportEnclosure(EnclosureReport& report) override;
    void ReportMatrixFrame(MatrixFrameReport& report) override;
    void ReportIOSlot(SlotReport& report) override;
    void ReportLocalPreset(LocalPresetReport& report) override;
    void ReportSerialPort(SerialPortReport& report) override;
    void ReportVirtualChannel(VirtualChannelReport& report) override;
    void ReportVirtualMatrix(VirtualMatrixReport& report) override;
    void ReportMatrix(MatrixReport& report) override;
    void ReportMSRVM(MSRVMReport& report) override;
    void ReportLoopingVM(LoopingVMReport& report) override;

    // Remembers the active page of the tab's sheet and removes every page.
    void ClearPages(int tab);

private:
    PageSheet& Sheet(int tab) { return out_.sheets.at(static_cast<std::size_t>(tab)); }
    PropertyFields& Fields(int tab) { return out_.fields.at(static_cast<std::size_t>(tab)); }
    // One row to the page of that title on the tab's sheet; none: dropped.
    void AddRow(int tab, const std::string& title, ListRow row);
    PageDescriptor& AddPage(int tab, PageDescriptor page);
    void FillDeviceFields(const BindableReport& report);
    PageDescriptor NetworkPage(const BindableReport& report) const;
    // A device met while its enclosure is shown: its "Bindings" row.
    bool AddedAsBoundChild(const BindableReport& report);
    // "Bind Target" with the device's targets in one row.
    void AddBindTargetPage(const BindableReport& report);
    // The monitor entries as one row, " (VC"/" (VM" with a blank or not.
    ListRow MonitorRow(const BindableReport& report, bool blank) const;
    void ReportMetaVM(const MetaVMReport& report, bool looping);
    // Centre and CPU slots show the same fields and no pages.
    void ReportCenterOrCPUSlot(const SlotReport& report);

    PropertyPresentation& out_;
    const IPresentationNames& names_;
    ConfigNodeType shown_;
    std::string enclosureTypeText_;
};

// The board details page's texts from the board (a node of the model):
// the board accepts a reporter that copies them.
BoardDetails DescribeBoard(const class Board& board);

// The texts of the three board records, for tests and the page.
BoardDetails DescribeIOBoard(const IOBoardReport& report);
BoardDetails DescribeCenterBoard(const CenterBoardReport& report);
BoardDetails DescribeCPUBoard(const CPUBoardReport& report);

// "Source" for "ZoCoreKeyClass_SourceIndex": after the first "_", without a
// trailing "Index".
std::string KeyClassText(ZoCoreKeyClass keyClass);

}  // namespace qv
