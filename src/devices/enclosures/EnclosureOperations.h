#pragma once
// The base device operations of an enclosure: what a plain enclosure does on
// the device network, and the board-discovery procedures the models reuse.
//
// Each operation opens a link scope for its whole run (a local QvNetQuery or
// QvNetConfigurator), sends one request per item to the enclosure's QvNet ID
// and leaves every failure, worded by the request layer, in errors. A failed
// request makes the answer false but never stops the operation. A link that
// cannot be opened throws the scope's QvError to the caller.
//
// Progress: each operation that shows progress sets the title to the
// enclosure's name followed by its step text, clears the progress, sets its
// range and sends one tick; its ticks add up to the range.

#include <cstdint>
#include <functional>
#include <vector>

#include "model/Enclosure.h"

namespace qv {

class Connector;
class EightWMB;
class ExceptionAccumulator;
class QvProgress;

namespace enclosure_ops {

// --- Configuration ----------------------------------------------------------
// The device name; an empty name sends nothing and answers false (no error).
bool ConfigureDeviceName(Enclosure& enclosure, ExceptionAccumulator& errors,
                         QvProgress& progress);
// The settings of the serial port with the number, or of every port (0). A
// port the enclosure does not have sends nothing and answers true.
bool ConfigureSerialPorts(Enclosure& enclosure, ExceptionAccumulator& errors,
                          QvProgress& progress, std::int32_t portNumber);
// Clears the namespace (a failure makes the answer false but goes on), then
// writes name, description and binding relationships again; a failed name or
// description write ends it (false). A frame with no name or no devices to
// list has nothing to write there, which is no failure.
bool ClearNames(Enclosure& enclosure, ExceptionAccumulator& errors, QvProgress& progress);
// The pseudo-bindings: the decimal QvNet IDs of the bound devices that do not
// bind to the enclosure itself (power supplies do). None sends nothing and
// answers false (no error).
bool DefineBindingRelationships(Enclosure& enclosure, ExceptionAccumulator& errors,
                                QvProgress& progress);
bool ClearNamespace(Enclosure& enclosure, ExceptionAccumulator& errors);
bool ClearVMTables(Enclosure& enclosure, ExceptionAccumulator& errors);
bool ClearLocalPresetDefinitions(Enclosure& enclosure, ExceptionAccumulator& errors);

// --- Discovery --------------------------------------------------------------
// Reads the settings of the serial port with the number, or of every port
// (0), into the enclosure's ports; a failed read keeps the port's settings.
bool DiscoverSerialPorts(Enclosure& enclosure, ExceptionAccumulator& errors,
                         QvProgress& progress, std::int32_t portNumber);

// How a board discovery treats the ids a device reports.
struct BoardDiscoveryRules {
    // The id the hardware database files the reported id of the slot under
    // (the reported id unchanged when empty). Not called for 0, which always
    // means "no board".
    std::function<std::uint16_t(std::int32_t slotNumber, std::uint16_t reported)> boardId;
    // An unknown id in an empty slot makes the answer false (else it is only
    // reported).
    bool unknownIdFails = false;
    // An unknown id in an occupied slot is reported (else it is passed over).
    bool reportUnknownOverBoard = true;
    // A slot reported empty that holds a board is checked: a board that is not
    // one of the enclosure type's generic boards is reported (else passed over).
    bool checkGenericOnEmptyReport = true;
};

// Reads the IO board ids of every slot and installs, replaces or checks the
// boards slot by slot; ids the hardware database does not know for the
// enclosure type are reported as EnclosureError InvalidBoardID (a warning).
// Entries past the count the device reported mean no board. Errors of an
// install or removal are added wrapped in an ERError (discover context, no
// repair) and the next slot follows. Rebuilds the connector lists when a
// board was installed. Only a failed query makes the answer false (unless the
// rules say otherwise).
bool DiscoverBoards(Enclosure& enclosure, ExceptionAccumulator& errors, QvProgress& progress,
                    const BoardDiscoveryRules& rules = {});
// The IO board read of the 8W-MB: the device reports ids without the
// direction bits (EightWMB::DeviceBoardId adds them; a reported 0 is no
// board); an unknown id in an empty slot makes the answer false, in an
// occupied slot it is passed over.
bool DiscoverEightWMBBoards(EightWMB& enclosure, ExceptionAccumulator& errors,
                            QvProgress& progress);

// The centre (CPU) board procedure of the models with such slots: a reported
// count above the model's slot count is reported (InvalidCenterSlotNumber,
// InvalidCPUSlotNumber) and cut; each reported board replaces the slot's, 0
// empties it; an id the database does not know is reported and makes the
// answer false.
bool DiscoverCenterBoards(Enclosure& enclosure, ExceptionAccumulator& errors,
                          QvProgress& progress);
bool DiscoverCPUBoards(Enclosure& enclosure, ExceptionAccumulator& errors, QvProgress& progress);

// The description (empty: the request sends nothing), then the binding
// relationships.
bool DiscoverBindings(Enclosure& enclosure, ExceptionAccumulator& errors, QvProgress& progress);
// Replaces the enclosure's binding-relationship list with the device's.
bool DiscoverBindingRelationships(Enclosure& enclosure, ExceptionAccumulator& errors,
                                  QvProgress& progress);

// --- Connector translation --------------------------------------------------
// Reads one channel definition of a VM (direction 0 source, else
// destination) from the device, translates its count device numbers into
// the enclosure's connectors and appends them. A number that names no
// connector of the direction adds a QvError "Enclosure 0x...... reported
// invalid ... connectors." and the walk goes on (answer false); the
// translation's own QvError passes to the caller.
bool CheckReportedConnectors(Enclosure& enclosure, ExceptionAccumulator& errors,
                             std::int32_t direction, std::uint16_t vm, std::uint16_t channel,
                             std::size_t count, std::vector<Connector*>& connectors);

}  // namespace enclosure_ops
}  // namespace qv
