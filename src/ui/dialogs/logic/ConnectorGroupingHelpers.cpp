/*
 * Gives the grouping windows shared handling of list controls and two lookups: the matrix a report
 * ties to a signal, and the matrices able to carry the decorator's current signal. The second
 * lookup moves the decorator's matrix selection as it goes.
 */
#include "ui/dialogs/logic/ConnectorGroupingHelpers.h"

#include <algorithm>

#include "hwdb/SignalCatalogue.h"
#include "model/Matrix.h"
#include "model/ReportRecords.h"
#include "model/ZoSignal.h"
#include "modelaccess/VMConfigDecorator.h"

namespace qv::ui {

void EmptyControl(ControlState& control, bool enabled) {
    control.rows.clear();
    control.selection = -1;
    control.enabled = enabled;
}

const std::string& SelectedRow(const ControlState& control) {
    // A static empty string lets the function return a reference even without a selection.
    // Otherwise the reference points into the control's rows and lasts only until they change.
    static const std::string none;
    if (control.selection < 0 || control.selection >= static_cast<int>(control.rows.size()))
        return none;
    return control.rows[static_cast<std::size_t>(control.selection)];
}

bool FindTiedMatrix(const VirtualMatrixReport& report, const std::string& signal,
                    const Matrix*& matrix) {
    // The signal is matched by name rather than by pointer, and entries with a null signal are
    // skipped. If nothing matches, the caller's matrix pointer is left as it was, so it means
    // something only after true.
    const auto entry = std::find_if(report.signalMatrixMap.begin(), report.signalMatrixMap.end(),
                                    [&signal](const auto& item) {
                                        return item.first != nullptr &&
                                               item.first->GetName() == signal;
                                    });
    if (entry == report.signalMatrixMap.end()) return false;
    matrix = entry->second;
    return true;
}

std::vector<std::string> MatricesCarryingSignal(VMConfigDecorator& decorator) {
    const std::string signalName = decorator.GetSelectedSignalName();
    // The VM's own signal knows its type, temporary signals included.
    const ZoSignal* signal = decorator.FindSignal(signalName);
    const ConnectorSignalType type = signal != nullptr
                                         ? signal->GetSignalType()
                                         : SignalCatalogue::Instance().GetSignalType(signalName);
    std::vector<std::string> carrying;
    NameList names;
    decorator.GetMatrixNames(names);
    for (const std::string& name : names) {
        // The decorator answers for its selected matrix only, so each one is selected in turn, and
        // the caller's earlier selection is not restored.
        decorator.SelectMatrix(name);
        const Matrix* matrix = decorator.GetSelectedMatrix();
        if (matrix != nullptr && matrix->SupportsSignalType(type, false))
            InsertByLabel(carrying, name);
    }
    return carrying;
}

}  // namespace qv::ui
