#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/BindTarget.h"
#include "model/Connector.h"
#include "model/ConnectorRef.h"
#include "model/Matrix.h"
#include "model/MatrixFactory.h"
#include "model/ReportRecords.h"
#include "model/SerialPort.h"
#include "model/Slot.h"

namespace qv {

class IOBoard;

// What an enclosure is built from.
struct EnclosureRecord {
    std::string name;
    std::string description;
    std::int32_t slotCount = 0;
    ZoCoreRootNode enclosureType = ZoCoreRootNode_Matrix;
    std::uint32_t qvNetId = 0;
};

// The record with another enclosure type (for the models of one type).
inline EnclosureRecord WithEnclosureType(EnclosureRecord record, ZoCoreRootNode type) {
    record.enclosureType = type;
    return record;
}

// The numbering schemes of Enclosure::GetConnectorNumber.
enum ConnectorNumbering : std::int32_t {
    ConnectorNumbering_BySlotSizes = 0,
    ConnectorNumbering_ByBoards = 1,  // the number connector names carry
    ConnectorNumbering_Normalized = 2,
    ConnectorNumbering_None = 3,
    ConnectorNumbering_Device = 4,
    ConnectorNumbering_IndexOnBoard = 5,
};

// The model node of one matrix-switcher frame: its IO slots with the boards
// installed in them (and through them the connectors), its serial ports, its
// physical matrices and, per signal path, the lists of its input and output
// connectors from which connector numbers derive. It is the bind target of the
// controllers and accessories bound to it (its Composite children). Every
// enclosure model derives from it; the class alone is the "Generic
// Enclosure".
//
// The connector lists go stale whenever a board or a slot size changes, and
// are rebuilt by RebuildConnectorLists; while they are stale the enclosure is
// not valid and the look-ups by normalized number answer null.
//
// Signal-path arguments of 0 mean the enclosure's first signal path (the
// smallest path of any installed IO board). Slot numbers count from 1.
class Enclosure : public BindTarget, public EnclosureRef {
public:
    explicit Enclosure(const EnclosureRecord& record);
    // A copy that always takes name, description, QvNet ID, product type, slot
    // count, enclosure type, serial number, slot sizes, matrix limits and
    // signal-path count. A deep copy also takes the boards (its own
    // connectors), clones of the bound devices bound to it, and the serial
    // ports. Matrices are never copied. Ends with RebuildConnectorLists.
    Enclosure(const Enclosure& other, bool deep);
    // Takes its matrices and connectors out of every live VM in one walk
    // (none when MarkDetachedFromVirtualMatrices said that this is done);
    // its slots and matrices then go without a walk of their own.
    ~Enclosure() override;
    Enclosure(const Enclosure&) = delete;
    // For an enclosure about to be destroyed, once DetachEnclosuresThatGo has
    // taken it out of every VM together with the other enclosures of its
    // model: its destructor makes no walk over the VMs.
    void MarkDetachedFromVirtualMatrices() { detachedFromVMs_ = true; }

    // ConfigNode
    // Reports the enclosure, then its serial ports, slots (with their
    // connectors), bound devices and matrices (in matrix-number order); only
    // the bound devices when the reporter wants no node parts.
    void Accept(Reporter& reporter) override;
    // A deep copy. Raises ZoModelError InvalidCloneSource for an enclosure that
    // is not valid.
    std::unique_ptr<ConfigNode> Clone() const override;
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_Enclosure; }
    // False while the connector lists are stale; else every populated slot,
    // serial port and matrix must be valid.
    bool AssertValid() const override;
    // How far another node agrees with this enclosure: a score 0-100, flag
    // bits, and one ZoModelError per difference in errors (the texts start
    // "Enclosure Comparison: "). Serial ports, IO slots and bound devices
    // are compared (unless either side IsHardwareUnreported); centre and CPU slots, matrices and topology are not. An
    // enclosure that is not valid, another node type and another enclosure
    // type answer 0 after one incompatible error. Never throws a difference.
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;
    // The parts of Compare that add to its running total and score: the IO
    // slots side by side, then the bound devices by count and by kind.
    void CompareIOSlots(const Enclosure& other, ExceptionAccumulator& errors, CompareFlags& flags,
                        int& total, int& score) const;
    void CompareBoundDevices(const Enclosure& other, ExceptionAccumulator& errors,
                             CompareFlags& flags, int& total, int& score) const;
    // The serial ports by count, then side by side.
    void CompareSerialPorts(const Enclosure& other, ExceptionAccumulator& errors,
                            CompareFlags& flags, int& total, int& score) const;

    // A frame whose device reports no serial ports, boards, bound devices or
    // VMs (a Neuron-based Halvex), marked by its discovery: a comparison in
    // which either side is so marked sets those parts aside (Compare), and
    // the verification names them (UnreportedDifferences). Copied with the
    // frame; never saved.
    void SetHardwareUnreported(bool unreported) { hardwareUnreported_ = unreported; }
    bool IsHardwareUnreported() const { return hardwareUnreported_; }
    // The parts that such a comparison sets aside and in which the two
    // frames differ.
    struct UnreportedParts {
        bool serialPorts = false;
        bool boards = false;
        bool boundDevices = false;
        bool Any() const { return serialPorts || boards || boundDevices; }
    };
    UnreportedParts UnreportedDifferences(const Enclosure& other) const;

    // RootNode
    ZoCoreRootNode GetRootNodeType() const override { return enclosureType_; }
    std::string GetTypeName() const override { return "Generic Enclosure"; }
    // A shallow copy whose name and description end in " copy".
    std::unique_ptr<RootNode> CreateStencil() const override;
    // Takes name, description, serial number, boards and serial-port settings
    // of another enclosure. A name the other refuses adds INIError
    // InvalidAbbreviation to errors and the rest goes on.
    void Update(const RootNode& other, ExceptionAccumulator& errors) override;

    // EnclosureRef
    const ConfigNode& EnclosureNode() const override { return *this; }
    ZoCoreRootNode EnclosureModel() const override { return enclosureType_; }

    // Sets the name. Raises INIError InvalidAbbreviation for a name longer
    // than is stored (NameFits: 24 bytes or more); every connector name then
    // carries the new name.
    virtual void SetAbbreviation(const std::string& text);

    // --- Device operations ---------------------------------------------------
    // What the enclosure does on the device network. The requests go through
    // the installed NodeDeviceOperations (offline: nothing is sent and the
    // answer is true); every failure is left in errors, and the answer is true
    // when every request succeeded. The models replace some of them.
    //
    // The device name.
    bool Configure(ExceptionAccumulator& errors, QvProgress& progress) override;
    // Serial ports, IO boards and bindings, each whatever the others answered,
    // then the matrices anew from the boards found; true when the three reads
    // succeeded.
    bool Discover(ExceptionAccumulator& errors, QvProgress& progress) override;
    // Port 0: every port.
    virtual bool ConfigureSerialPorts(ExceptionAccumulator& errors, QvProgress& progress,
                                      std::int32_t portNumber);
    // Nothing to send: true.
    virtual bool ConfigureDeviceDescription(ExceptionAccumulator& errors, QvProgress& progress);
    // Nothing to send here: true. The models with an internal topology send it.
    virtual bool ConfigureTopology(ExceptionAccumulator& errors, QvProgress& progress);
    // Clears the device's namespace, then name, description and binding
    // relationships again.
    virtual bool ClearNames(ExceptionAccumulator& errors, QvProgress& progress);
    // Port 0: every port.
    virtual bool DiscoverSerialPorts(ExceptionAccumulator& errors, QvProgress& progress,
                                     std::int32_t portNumber);
    virtual bool DiscoverBoards(ExceptionAccumulator& errors, QvProgress& progress);
    // Without centre (CPU) slots there is nothing to read: false.
    virtual bool DiscoverCPUBoards(ExceptionAccumulator& errors, QvProgress& progress);
    virtual bool DiscoverCenterBoards(ExceptionAccumulator& errors, QvProgress& progress);
    // The description, then the binding relationships.
    virtual bool DiscoverBindings(ExceptionAccumulator& errors, QvProgress& progress);
    virtual bool ClearNamespace(ExceptionAccumulator& errors);
    bool ConfigureDeviceName(ExceptionAccumulator& errors, QvProgress& progress);
    bool ClearVMTables(ExceptionAccumulator& errors);

    // --- Model questions -------------------------------------------------------
    virtual bool HasVertTimingBoard() const { return false; }
    // False where the device numbers a VM participant's connectors across its
    // signal paths (the ".lsm" export then writes "spanning").
    virtual bool MapsConnectorsSequentially() const { return true; }
    virtual bool GetModelFlagB() const { return false; }
    virtual bool GetModelFlagC() const { return false; }
    // True where every board carries inputs and outputs, the outputs numbered
    // after the inputs.
    virtual bool UsesCombinedConnectorNumbering() const { return false; }

    // --- Board population ---------------------------------------------------
    // Node type 13 (IO board): id 0 does nothing and answers 0; an occupied
    // slot raises EnclosureError IOSlotNotAvailable and an unknown id
    // EnclosureError InvalidBoardID; answers the board's connector count.
    // 14 and 15 go to the centre and CPU operations of models that have such
    // slots (else 0); any other node type raises QvCodingError.
    virtual std::int32_t InsertBoard(std::uint32_t boardId, std::int32_t slotNumber,
                                     ConfigNodeType nodeType);
    // Answers the removed board's id, 0 for an empty slot.
    virtual std::uint16_t RemoveBoard(std::int32_t slotNumber, ConfigNodeType nodeType);
    // Replaces the slot's board. A board id the hardware database does not
    // hold is refused (false) and the old board stays; id 0 empties the slot.
    virtual bool ReplaceBoard(std::int32_t slotNumber, std::uint32_t boardId,
                              ConfigNodeType nodeType);
    // The generic IO board prototype of the enclosure type for the direction
    // and the enclosure's signal-path count; null when there is none.
    virtual const IOBoard* GetGenericIOBoard(ConnectorDirection direction,
                                             std::int32_t slotNumber) const;
    // Fills every empty input slot with the generic input board and every
    // empty output slot with the generic output board, then updates the
    // matrices. Raises EnclosureError InvalidBoardID (board id 0) when there
    // is no generic board for a direction; slots filled before keep theirs.
    virtual void PopulateGenericBoards();
    virtual std::int32_t InsertCenterBoard(std::uint32_t boardId, std::int32_t slotNumber);
    virtual std::int32_t InsertCPUBoard(std::uint32_t boardId, std::int32_t slotNumber);
    virtual std::uint16_t RemoveCenterBoard(std::int32_t slotNumber);
    virtual std::uint16_t RemoveCPUBoard(std::int32_t slotNumber);

    // --- Slots ---------------------------------------------------------------
    // Appends the board id of every IO slot in slot order (0 when empty).
    virtual void GetBoardIDs(std::vector<std::uint16_t>& ids) const;
    virtual std::int32_t GetSlotCount() const { return slotCount_; }
    virtual std::int32_t GetInputSlotCount() const { return slotCount_ / 2; }
    virtual std::int32_t GetCenterSlotCount() const { return 0; }
    virtual std::int32_t GetCPUSlotCount() const { return 0; }
    virtual std::int32_t GetPopulatedCenterSlotCount() const { return 0; }
    virtual std::int32_t GetPopulatedCPUSlotCount() const { return 0; }
    virtual bool HasSlot(const AbstractSlot* slot) const;
    // By 1-based number; null outside 1..slot count.
    virtual IOSlot* GetSlot(std::int32_t slotNumber) const;
    virtual CenterSlot* GetCenterSlot(std::int32_t /*slotNumber*/) const { return nullptr; }
    virtual CPUSlot* GetCPUSlot(std::int32_t /*slotNumber*/) const { return nullptr; }
    // Connectors counted per input (output) slot; they only ever grow, and
    // growing marks the connector lists stale.
    virtual std::int32_t GetInputSlotSize() const { return inputSlotSize_; }
    virtual void SetInputSlotSize(std::int32_t size);
    virtual std::int32_t GetOutputSlotSize() const { return outputSlotSize_; }
    virtual void SetOutputSlotSize(std::int32_t size);

    // --- Signal paths and counts ---------------------------------------------
    virtual std::int32_t GetSignalPathCount() const { return signalPathCount_; }
    // The largest signal-path count among the installed IO boards; 0 when none.
    virtual std::int32_t GetMaxBoardSignalPathCount() const;
    // Inserts the signal paths of every installed IO board.
    virtual void GetSignalPaths(std::set<int>& paths) const;
    // Input (output) connectors of all IO slots on the path.
    virtual std::int32_t GetInputCount(int path) const;
    virtual std::int32_t GetOutputCount(int path) const;
    // Refused here (false); the models whose device numbering depends on it
    // take it.
    virtual bool SetASPIConversionFactor(std::int32_t /*factor*/) { return false; }
    // How many connector numbers one VM participant spans on the device: the
    // signal-path count here.
    virtual std::int32_t GetParticipantWidth() const { return signalPathCount_; }

    // --- Connector lists and numbers -----------------------------------------
    // When stale: rebuilds the per-path input and output lists slot by slot.
    // In every case ends with UpdateConnectorNames.
    virtual void RebuildConnectorLists();
    bool AreConnectorListsStale() const { return stale_; }
    // The connector's index in the list of its direction and signal path; 0
    // when it is not listed or the lists are stale.
    virtual std::int32_t GetNormalizedConnectorNumber(const Connector& connector) const;
    // The connector at the normalized number; null for number 0, stale lists,
    // a path without a list or a number beyond the list.
    virtual Connector* GetInputConnector(std::int32_t number, int path) const;
    virtual Connector* GetOutputConnector(std::int32_t number, int path) const;
    // The normalized numbers of the input (output) connectors, slot by slot.
    virtual void GetInputConnectorNumbers(std::vector<std::int32_t>& numbers, int path) const;
    virtual void GetOutputConnectorNumbers(std::vector<std::int32_t>& numbers, int path) const;
    // Path given: the length of the path's input (direction 0) or output (1)
    // list with its empty first entry. Path 0: the largest connector count of
    // any path's input (0), output (1) or either (2) lists. A path beyond the
    // lists or another direction raises QvCodingError.
    virtual std::int32_t GetConnectorListLength(std::int32_t direction, int path) const;
    // The connectors a signal path counts, without the lists' empty first
    // entry: inputs (kind 0) or outputs (1) of the path; path 0, the largest
    // count of any path's inputs (0), outputs (1) or either (2). A path
    // beyond the lists or another kind raises QvCodingError.
    std::int32_t GetPathConnectorCount(std::int32_t kind, int path) const;
    // Raises EnclosureError InvalidSignalPathNumber, InvalidSlotNumber or
    // InvalidConnectorNumber for a path, slot or 1-based connector number
    // outside the enclosure.
    virtual Connector* GetConnector(std::int32_t slotNumber, std::int32_t connectorNumber,
                                    int path) const;
    // By 0-based slot and connector index; null when there is none.
    virtual Connector* GetConnectorAt(std::int32_t slotIndex, std::int32_t connectorIndex,
                                      int path) const;
    // The connector's number in a numbering scheme; 0 for ConnectorNumbering_None.
    virtual std::int32_t GetConnectorNumber(const Connector& connector,
                                            ConnectorNumbering numbering) const;
    // The running number of a connector, by which matrices own their ranges:
    // (slot - 1) x slot size + index on board + 1, the slots of the output half
    // counted from the first output slot.
    std::int32_t GetRunningNumber(const Connector& connector) const;
    // Rewrites normalized numbers (with the paths of the same positions) of
    // inputs (direction 0) or outputs (any other) into the numbers by which
    // the device counts the connectors (toDevice), or device numbers into
    // normalized numbers on path 1 (the path list is replaced). Device numbers
    // count slot sizes of the direction: inputs from slot 1, outputs from the
    // first slot of the output half, so that the translation goes back to the
    // same connector on frames with empty slots too. It reads no
    // device and changes nothing of the enclosure. A pair that names no
    // connector raises QvCodingError towards the device; a device number that
    // names none raises QvError "Network query returned invalid connector# ...".
    void QueryConnectors(std::vector<std::int32_t>& numbers, std::vector<std::int32_t>& paths,
                         std::int32_t direction, bool toDevice) override;
    // True when every connector belongs to this enclosure and passes the
    // validity check of the enclosure's numbering.
    bool CheckConnectors(const std::vector<const ConnectorRef*>& connectors) const override;
    // Each connector on its own; the kinds with rules over a channel's
    // connectors (Halvex, the packed-path frames, Saberin) answer true.
    bool ChecksConnectorsTogether() const override { return false; }
    // Every connector rebuilds its name; connectors of replicated matrices get
    // the numbers of their replicas appended. Does nothing while the names
    // are held back.
    virtual void UpdateConnectorNames();
    // Holds the connector names back (true), or lets them be rebuilt again
    // (false; the next UpdateConnectorNames does it). A builder holds them
    // back while it inserts boards and makes matrices, each of which would
    // rename every connector, and names them once when it is done.
    void HoldConnectorNames(bool held) { namesHeld_ = held; }

    // --- Matrices -------------------------------------------------------------
    // Appends the matrix and takes it when it is valid; else hands it back.
    [[nodiscard]] virtual std::unique_ptr<Matrix> AddMatrix(std::unique_ptr<Matrix> matrix);
    // Takes the matrix out of the list and hands it to the caller; null when
    // it is not one of ours. The VMs that use it keep it until it is
    // destroyed: a matrix leaves every VM when it is destroyed.
    virtual std::unique_ptr<Matrix> RemoveMatrix(const Matrix* matrix);
    // Deletes every matrix (each leaving the VMs that use it first).
    virtual void ClearMatrices();
    // Appends every matrix in list order.
    virtual void GetMatrices(std::vector<Matrix*>& matrices) const;
    virtual std::int32_t GetMatrixCount() const;
    // The first matrix in list order with the number, or null.
    virtual Matrix* GetMatrix(std::int32_t number) const;
    virtual Matrix* FindMatrixByName(const std::string& name) const;
    virtual std::int32_t GetReplicatedMatrixCount() const;
    // Each matrix numbered 1 to the matrix count, in number order.
    virtual void AcceptMatrices(Reporter& reporter);
    // Rebuilds the connector lists and answers a new matrix factory for the
    // enclosure (the standard one here), owned by the caller.
    virtual std::unique_ptr<MatrixFactory> CreateMatrixFactory();
    // The first matrix on the connector's signal path whose input (direction
    // 0) or output range holds the connector's running number; null when none.
    virtual Matrix* GetMatrixOfConnector(const Connector& connector) const;
    // The matrix of the connector at the normalized number. Raises
    // EnclosureError InvalidConnectorNumber for number 0 or one beyond the
    // path's list; null while the lists are stale or without a connector.
    virtual Matrix* GetMatrixOfConnectorNumber(std::int32_t direction, std::int32_t number,
                                               int path) const;
    // Appends the connectors of the matrix's input (0) or output (1) range.
    virtual void GetMatrixConnectors(const Matrix& matrix, ConnectorDirection direction,
                                     std::vector<Connector*>& connectors) const;

    // --- Serial ports ---------------------------------------------------------
    virtual std::int32_t GetSerialPortCount() const;
    // By 1-based position in the list; null when there is none.
    virtual SerialPort* GetSerialPort(std::int32_t position) const;
    // What the serial port with the number offers; each list is replaced.
    virtual void GetSupportedBaudRates(std::vector<ZoCoreSerialBaud>& rates,
                                       std::int32_t portNumber) const;
    virtual void GetSupportedFlowControls(std::vector<ZoCoreSerialFlow>& flows,
                                          std::int32_t portNumber) const;
    virtual void GetSupportedSerialModes(std::vector<ZoCoreSerialMode>& modes,
                                         std::int32_t portNumber) const;
    virtual bool IsSerialPortConfigurable(std::int32_t /*portNumber*/) const { return true; }

    // --- Reporting -----------------------------------------------------------
    virtual void FillReport(EnclosureReport& report) const;
    virtual void AcceptSlots(Reporter& reporter);
    virtual void AcceptCenterSlots(Reporter& /*reporter*/) {}
    virtual void AcceptCPUSlots(Reporter& /*reporter*/) {}
    virtual void AcceptBoundDevices(Reporter& reporter);
    virtual void AcceptSerialPorts(Reporter& reporter);
    virtual bool IsNameAcceptable() const { return true; }

    // --- Plain operations ----------------------------------------------------
    std::string GetDescription() const { return RootNode::GetAbbreviation(); }
    void SetDescription(const std::string& text) { RootNode::SetAbbreviation(text); }
    std::string GetSerialNumber() const { return serialNumber_; }
    // The binding relationships the device reported (filled by discovery).
    const std::vector<std::string>& GetBindingRelationships() const {
        return bindingRelationships_;
    }
    void SetBindingRelationships(std::vector<std::string> relationships) {
        bindingRelationships_ = std::move(relationships);
    }
    void SetSerialNumber(const std::string& text) { serialNumber_ = text; }
    // Takes an edited report: a new name renames the connectors; description
    // and serial number are always taken.
    void SetProperties(const EnclosureReport& report);
    // Field-by-field equality (used by the meta-VM code).
    bool IsEqual(const Enclosure& other) const;
    std::int32_t GetMaxMatrixInputs() const { return maxMatrixInputs_; }
    std::int32_t GetMaxMatrixOutputs() const { return maxMatrixOutputs_; }
    std::int32_t GetMinMatrixInputs() const { return minMatrixInputs_; }
    std::int32_t GetMinMatrixOutputs() const { return minMatrixOutputs_; }

    // Serial ports by port number: the setters answer false and the getters
    // the default when no port has the number.
    bool SetSerialPortBaud(ZoCoreSerialBaud baud, std::int32_t portNumber);
    ZoCoreSerialBaud GetSerialPortBaud(std::int32_t portNumber) const;
    bool SetSerialPortFlowControl(ZoCoreSerialFlow flow, std::int32_t portNumber);
    ZoCoreSerialFlow GetSerialPortFlowControl(std::int32_t portNumber) const;
    bool SetSerialPortModeFlags(std::uint8_t modeFlags, std::int32_t portNumber);
    ZoCoreSerialMode GetSerialPortMode(std::int32_t portNumber) const;
    bool SetSerialPortControlClass(std::uint16_t controlClass, std::int32_t portNumber);
    std::uint16_t GetSerialPortControlClass(std::int32_t portNumber) const;
    bool SetSerialPortEcho(bool echo, std::int32_t portNumber);
    bool GetSerialPortEcho(std::int32_t portNumber) const;
    bool SetSerialPortStatus(bool status, std::int32_t portNumber);
    bool GetSerialPortStatus(std::int32_t portNumber) const;

    // The bound devices that a deep copy cloned are owned by the copy until a
    // model takes them over.
    std::vector<std::unique_ptr<ConfigNode>> ReleaseClonedDevices();

protected:
    // Per signal path (the index) the connectors in normalized order.
    using ConnectorLists = std::vector<std::vector<Connector*>>;

    // For the models' constructors.
    void SetSlotSizes(std::int32_t inputSize, std::int32_t outputSize);
    void SetMatrixLimits(std::int32_t maxInputs, std::int32_t maxOutputs, std::int32_t minInputs,
                         std::int32_t minOutputs);
    void SetSignalPathCount(std::int32_t count) { signalPathCount_ = count; }
    void AddSerialPort(std::unique_ptr<SerialPort> port);
    // Takes the port at the 1-based position out of the list; null when there
    // is none.
    std::unique_ptr<SerialPort> RemoveSerialPort(std::int32_t position);
    void MarkConnectorListsStale() { stale_ = true; }
    // A model that settles its enclosure type after construction.
    void SetEnclosureType(ZoCoreRootNode type) { enclosureType_ = type; }
    // Changes the number of IO slots. keepBoards: the first slots stay as they
    // are, surplus slots go (with their boards) and new slots are empty;
    // otherwise every slot is made anew, empty. The connector lists go stale;
    // connectors that go leave every VM that uses them.
    void SetIOSlotCount(std::int32_t count, bool keepBoards);
    // For a model that builds its connector lists its own way: takes the lists
    // (index 0 of each outer and inner list holds no connector) and clears the
    // stale mark.
    void ReplaceConnectorLists(ConnectorLists inputs, ConnectorLists outputs);
    // The matrices of a copy, made by this enclosure's own factory in the
    // layout of the source's: the source's matrix 1 without replication gives
    // as many matrices of its size (CreateSplitMatrices), with replication the
    // same replicated matrix; without matrices, and where the factory refuses
    // the layout without making any, the factory's default set.
    void RebuildMatricesLike(const Enclosure& source);
    // The connector at the slot and 1-based position on the path, or null
    // (also for numbers outside the enclosure), for numbers a device gave.
    Connector* FindDeviceConnector(std::int64_t slotNumber, std::int64_t connectorNumber,
                                   std::int64_t path) const;
    // QvError "Network query returned invalid connector# " N ", in slot# " S
    // ", sp# " P (rating error).
    [[noreturn]] static void ThrowInvalidDeviceConnector(std::int64_t connectorNumber,
                                                         std::int64_t slotNumber,
                                                         std::int64_t path);
    // The numbering of the devices that pack slot, position and signal path
    // into one connector number: ((slot index x slot size) + position) x
    // pathsPerPosition + path, all from 0, the slot index of an output counted
    // from the first output slot (GetInputSlotCount), every slot counted
    // whether it holds a board or not; the same count both ways. A
    // device number that names no connector of the direction raises QvError
    // "Network query returned invalid connector# ..." (numbers before it stay
    // converted); a
    // direction other than 0 or 1, and a pair that names no connector towards
    // the device (or one the device cannot number: an output in the input
    // half), raise QvCodingError with the location code.
    void QueryPackedConnectors(std::vector<std::int32_t>& numbers, std::vector<std::int32_t>& paths,
                               std::int32_t direction, bool toDevice, std::int32_t pathsPerPosition,
                               std::int32_t locationCode) const;
    // The prototype of the enclosure type's generic IO board of the direction
    // and signal-path count; null when there is none.
    const IOBoard* GenericIOBoardOf(ConnectorDirection direction, int signalPathCount) const;
    // The first matrix (list order) on the signal path, or null.
    Matrix* FirstMatrixOnPath(int path) const;
    // True when every connector has the direction of the first (and none is
    // null).
    static bool ShareOneDirection(const std::vector<const ConnectorRef*>& connectors);
    // The Clone of a model: raises ZoModelError InvalidCloneSource for a
    // source that is not valid and QvCodingError for a copy that is not.
    template <class Model>
    static std::unique_ptr<ConfigNode> CloneModel(const Model& source, std::int32_t locationCode);
    // Path 0 becomes the enclosure's first signal path.
    int ResolvePath(int path) const;
    // The connector lists of a direction (0 inputs, anything else outputs).
    const ConnectorLists& ListsOf(std::int32_t direction) const {
        return direction == ConnectorDirection_Input ? inputLists_ : outputLists_;
    }

private:
    [[noreturn]] static void ThrowInvalidCloneSource(const Enclosure& source,
                                                     std::int32_t locationCode);
    [[noreturn]] static void ThrowInvalidCopy(std::int32_t locationCode);
    SerialPort* FindSerialPort(std::int32_t portNumber) const;
    const IOBoard* SlotBoard(std::int32_t slotNumber) const;
    // The list entry at the number, or null.
    Connector* ListedConnector(const ConnectorLists& lists, std::int32_t number, int path) const;
    // Board changes of the population operations.
    std::int32_t InsertIOBoard(std::uint32_t boardId, std::int32_t slotNumber);
    bool ReplaceIOBoard(std::int32_t slotNumber, std::uint32_t boardId);
    IOSlot& CheckedSlot(std::int32_t slotNumber) const;
    void InsertGenericBoard(std::int32_t slotNumber, ConnectorDirection direction);
    void AppendNormalizedNumbers(std::vector<std::int32_t>& numbers, int path,
                                 void (IOSlot::*connectorsOf)(std::vector<Connector*>&, int)
                                     const) const;
    void AddReplicaSuffixes(const Matrix& matrix, ConnectorDirection direction);

    std::int32_t slotCount_;
    std::vector<std::unique_ptr<IOSlot>> slots_;
    ZoCoreRootNode enclosureType_;
    std::string serialNumber_ = "xxx-xxx";
    std::vector<std::string> bindingRelationships_;
    ConnectorLists inputLists_;
    ConnectorLists outputLists_;
    bool stale_ = true;
    bool namesHeld_ = false;
    bool detachedFromVMs_ = false;
    bool hardwareUnreported_ = false;
    std::int32_t inputSlotSize_ = 0;
    std::int32_t outputSlotSize_ = 0;
    std::vector<std::unique_ptr<SerialPort>> serialPorts_;
    std::vector<std::unique_ptr<Matrix>> matrices_;
    std::int32_t maxMatrixInputs_ = 0;
    std::int32_t maxMatrixOutputs_ = 0;
    std::int32_t minMatrixInputs_ = 0;
    std::int32_t minMatrixOutputs_ = 0;
    std::int32_t signalPathCount_ = 0;
    std::vector<std::unique_ptr<ConfigNode>> clonedDevices_;
};

template <class Model>
std::unique_ptr<ConfigNode> Enclosure::CloneModel(const Model& source, std::int32_t locationCode) {
    if (!source.AssertValid()) ThrowInvalidCloneSource(source, locationCode);
    auto copy = std::make_unique<Model>(source, true);
    if (!copy->AssertValid()) ThrowInvalidCopy(locationCode);
    return copy;
}

}  // namespace qv
