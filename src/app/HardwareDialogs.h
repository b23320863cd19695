#pragma once
// What the dialogs of the hardware-editing commands hand back: board
// population, serial-port settings, panel dimensions, bound-node creation,
// binding and the deletion confirmation.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/BindableNode.h"

namespace qv {

// How the board population dialog ended. The dialog edits the enclosure
// itself (its name, boards and matrices) through the decorator it is given.
struct BoardPopulationResult {
    bool ok = false;
    // The model changed even though the dialog was cancelled (a matrix
    // resource change is kept).
    bool modelChanged = false;
};

// How the serial-port settings dialog ended. It writes the settings into
// the model itself; every answer but Cancel means the enclosures changed.
enum class SerialPortDialogResult {
    Cancel,
    Changed,
    // The model was updated but a download to the devices stopped half way.
    DownloadStopped,
};

// The split of a key panel's keys.
struct KeyPanelDimensions {
    std::int32_t inputs = 0;
    std::int32_t outputs = 0;
};

// One device the "Add Bindable Node" dialog asks for: a prototype made by the
// dialog (kind, QvNet ID, name, description, serial number) and the node id of
// the enclosure it goes to, none for an unbound device. The command copies
// these values into a new model node; the prototype never joins the model.
struct BoundNodeRequest {
    std::unique_ptr<BindableNode> prototype;
    std::optional<std::uint32_t> targetId;
};

// What a deletion impacts: the dependent nodes and, per page, the node type
// it lists with its explanation.
struct DeleteImpact {
    std::vector<ConfigNode*> nodes;
    std::vector<ConfigNodeType> categories;
    std::vector<std::string> explanations;
};

}  // namespace qv
