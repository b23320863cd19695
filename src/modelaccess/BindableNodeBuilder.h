#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/Enumerations.h"
#include "modelaccess/BuildErrors.h"
#include "modelaccess/ZCFBuilder.h"

namespace qv {

class BindTarget;
class BindableNode;
class ConfigNode;
class Enclosure;
class ExceptionAccumulator;
class PushbuttonController;

// Builds one device node at a time for the core builder: an enclosure (kinds
// 0 to 16), a controller or an accessory (17 to 21 and 23 to 33). Create
// starts the node, the device statements of its block change it, and Finish
// completes it (an enclosure gets its default boards where due, its connector
// lists and its matrices), checks it and hands it over.
//
// Statements that do not fit the node held (or come when none is held) add a
// build error to the accumulator and change nothing; the sites that test the
// build's error limit throw BuildLimitError once it is reached.
//
// One builder serves one build, on one thread.
class BindableNodeBuilder {
public:
    // generic: enclosures without an IO-slot statement get the generic boards
    // of their type when finished.
    BindableNodeBuilder(ExceptionAccumulator& errors, bool genericBoards = false);
    // Deletes a node still under construction.
    ~BindableNodeBuilder();
    BindableNodeBuilder(const BindableNodeBuilder&) = delete;
    BindableNodeBuilder& operator=(const BindableNodeBuilder&) = delete;

    // Starts the node of the kind: the name cut to its first 23 characters,
    // an absent description as an empty text. A node still under
    // construction is discarded. A Saberin or a Torvane RTV takes the slots of
    // the variant set before (then none is set any more). A kind that makes
    // no node here holds none.
    //
    // A QvError of the node's constructor is raised on when no node of an
    // earlier declaration is held; otherwise it is added to the accumulator
    // and that earlier node stays held.
    void Create(ZoCoreRootNode kind, std::uint32_t id, std::string_view name, ZCFText description);
    // The finished node, now the caller's; null when none is held for the
    // last kind created. A node that fails its check is handed over all the
    // same, with the warning "<name> did not pass the Validity test.".
    std::unique_ptr<ConfigNode> Finish();

    // --- Device statements ------------------------------------------------------
    void Bind(BindTarget& target);
    // The first five digits go to a controller that has a password. Fewer
    // than five are refused with a build error.
    void SetPassword(ZCFNumbers digits);
    // On the X/Y panels (kinds 29 to 31) source and destination keys are the
    // index keys after the level keys.
    void MapKey(ZoCoreKeyClass keyClass, std::uint16_t key, std::uint16_t value);
    void SetIOSlot(std::uint16_t slot, std::uint16_t boardId);
    void SetCPUSlot(std::uint16_t slot, std::uint16_t boardId);
    void SetInputSlotSize(std::uint16_t size);
    void SetOutputSlotSize(std::uint16_t size);
    void BeginSerialPort(std::uint8_t port);
    void SetBaud(std::uint32_t baud);
    void SetControlClass(std::uint16_t controlClass);
    void SetSerialMode(ZoCoreSerialMode mode);
    void SetFlowControl(ZoCoreSerialFlow flow);
    // 0x80 echo, 0x40 no status; any other flag is a build error.
    void SetSerialFlag(std::uint8_t flag);
    void ClearSerialFlag(std::uint8_t flag);
    // Makes the matrices of a Torvane at once, or keeps the layout for Finish
    // when the enclosure cannot take it yet.
    void SetInternalTopology(std::uint16_t inputs, std::uint16_t outputs, std::uint8_t replication);
    // direction 0 input, 1 output.
    void SetMonitor(ConnectorDirection direction, std::uint16_t vm, std::uint16_t channel);
    // Button bindings of a key panel; keys count from 0. A key the panel does
    // not have, and a macro or preset binding on a key that cannot become a
    // macro key, are build errors that leave the key as it was.
    void BindButtonMacro(std::uint16_t key, std::uint16_t macro);
    void BindButtonPreset(std::uint16_t key, std::uint16_t preset);
    void BindButtonVMPreset(std::uint16_t key, std::uint16_t vm, std::uint16_t preset);
    void BindButtonNop(std::uint16_t key);
    void BindButtonSwitch(ConnectorDirection direction, std::uint16_t key, std::uint16_t vm,
                          std::uint16_t channel);
    // Single-bus controllers: preset mode on with the VM. A ControllerError
    // (a 3-key controller has no preset mode) is raised on and ends the build.
    void SetVMBinding(std::uint16_t vm);
    void SetPresetMode(bool on, std::int32_t vm);
    void SetProductType(std::int32_t productType);
    void SetDisplay(std::uint16_t value);
    void SetSerialNumber(std::string_view text);
    void SetVersion(std::string_view text);
    void SetVariant(std::uint16_t code) { variant_ = code; }

    // The split count of a topology without replication on the kind: a
    // Torvane (kind 1) with 80 inputs three matrices, with 128 two; a Torvane
    // 128 with 64 two; every other layout one.
    static int SplitCount(ZoCoreRootNode kind, std::uint16_t inputs);

    Enclosure* GetEnclosure() const { return enclosure_.get(); }
    BindableNode* GetDevice() const { return device_.get(); }

private:
    struct Topology {
        bool saved = false;
        std::uint16_t inputs = 0;
        std::uint16_t outputs = 0;
        std::uint8_t replication = 0;
    };

    // The name of the device, or of the enclosure, for the texts; a stand-in
    // when neither is held.
    std::string DeviceName() const;
    std::string EnclosureName() const;
    void Error(const std::string& text, const char* limitText);
    void FinishEnclosure();
    void MakeMatrices();
    // The key panel held, when the key is one of its keys; else reports the
    // key as out of range (a key panel) or nothing (any other node): null.
    PushbuttonController* KeyPanel(std::uint16_t key);
    // The key panel held, once its key became a macro key; null when there is
    // no such key (KeyPanel) or when the key cannot be a macro key, which is
    // reported with the binding's word and leaves the key as it was.
    PushbuttonController* MacroKeyPanel(std::uint16_t key, const char* binding);
    void SetSerialFlag(std::uint8_t flag, bool set);
    void InsertBoard(std::uint16_t slot, std::uint16_t boardId, ConfigNodeType nodeType);
    // True with an enclosure; otherwise reports that the node has no serial
    // port.
    bool HasSerialPorts();

    BuildErrors errors_;
    std::unique_ptr<Enclosure> enclosure_;
    std::unique_ptr<BindableNode> device_;
    ZoCoreRootNode kind_ = ZoCoreRootNode_Matrix;
    bool boardsSet_ = false;
    Topology topology_;
    std::uint8_t serialPort_ = 0;
    bool genericBoards_;
    std::uint16_t variant_ = 0;
};

}  // namespace qv
