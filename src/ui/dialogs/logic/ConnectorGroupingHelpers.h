#pragma once
// What the connector-grouping method windows share: their combo records and
// the questions they ask the VM about the current signal.

#include <string>
#include <vector>

#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class Matrix;
class VMConfigDecorator;
struct VirtualMatrixReport;
}  // namespace qv

namespace qv::ui {

// No rows, nothing selected.
void EmptyControl(ControlState& control, bool enabled);
// The selected row's text; empty when none is selected.
const std::string& SelectedRow(const ControlState& control);

// Whether the VM's report names the signal; matrix is the one the VM ties it
// to (null for none).
bool FindTiedMatrix(const VirtualMatrixReport& report, const std::string& signal,
                    const Matrix*& matrix);

// The names of the current enclosure's matrices that can carry the current
// signal's type, sorted. The last matrix looked at stays current.
std::vector<std::string> MatricesCarryingSignal(VMConfigDecorator& decorator);

}  // namespace qv::ui
