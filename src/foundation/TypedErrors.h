#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "foundation/ErrorNode.h"
#include "foundation/QvError.h"
#include "foundation/SequenceCounter.h"
#include "foundation/StatusWord.h"

namespace qv {

// The detail of an enclosure, virtual-matrix or model error: none, a number,
// a text or a node. Each type reads the kind listed with it; a detail of
// another kind counts as none. Numbers are read at the width the type gives
// them (16-bit board ids, 8-bit slot numbers, 32-bit otherwise).
using ErrorDetail = std::variant<std::monostate, std::int64_t, std::string, const ErrorNode*>;

// The name every class gives a type value it does not have.
inline constexpr const char* kInvalidErrorTypeText = "Invalid ErrorType enumeration value";

// Base of the errors numbered per type: error class kClass and one sequence
// counter per type 0..kTypes-1.
template <std::int32_t kClass, std::size_t kTypes>
class TypedQvError : public QvError {
public:
    static constexpr std::size_t kTypeCount = kTypes;

    std::int32_t GetErrorClass() const override { return kClass; }

    static TypeCounters<kTypes>& Counters() {
        static TypeCounters<kTypes> counters;
        return counters;
    }

protected:
    TypedQvError(std::int32_t type, std::int32_t locationCode, std::int32_t rating,
                 const char* text = nullptr)
        : QvError(text, kClass, type, Counters().For(type), locationCode, rating) {}
};

// An error about an enclosure (class 6). The node is kept (not owned) when it
// is an EnclosureErrorSubject. Details: a 16-bit board id (types 2-4), an
// 8-bit slot number (7-9), a text (16, 17), a node (18, 19; its QvNet ID is
// read when it is a BindableErrorSubject), a 32-bit number (the others that
// name a value). Types 2, 3 and 4 are warnings.
class EnclosureError : public TypedQvError<ErrorClass_EnclosureError, 21> {
public:
    enum ErrorType : std::int32_t {
        ErrorType_Unknown = 0,
        ErrorType_InvalidQvNetID = 1,
        ErrorType_InvalidBoardID = 2,
        ErrorType_InvalidCenterBoardID = 3,
        ErrorType_InvalidCPUBoardID = 4,
        ErrorType_InvalidDeviceClass = 5,
        ErrorType_InvalidSerialPort = 6,
        ErrorType_InvalidSlotNumber = 7,
        ErrorType_InvalidCenterSlotNumber = 8,
        ErrorType_InvalidCPUSlotNumber = 9,
        ErrorType_ConnectorNotAvailable = 10,
        ErrorType_IOSlotNotAvailable = 11,
        ErrorType_CenterSlotNotAvailable = 12,
        ErrorType_CPUSlotNotAvailable = 13,
        ErrorType_InvalidConnectorNumber = 14,
        ErrorType_InvalidSignalPathNumber = 15,
        ErrorType_InvalidName = 16,
        ErrorType_InvalidDescription = 17,
        ErrorType_InvalidBoundNode = 18,
        ErrorType_InvalidParentEnclosure = 19,
        ErrorType_ConflictingMRSPIValues = 20,
    };

    EnclosureError(const ErrorNode* enclosure, std::int32_t type, std::int32_t locationCode,
                   const ErrorDetail& detail = {});
    const ErrorNode* GetEnclosure() const { return enclosure_; }
    static const char* TypeText(std::int32_t type);
    QV_ERROR_MOVE_TO_HEAP(EnclosureError)

private:
    const ErrorNode* enclosure_;
};

// An error about a virtual matrix (class 7), rating error. The node is kept
// when it is a VMErrorSubject. Details: a node for types 5 (a
// SignalErrorSubject), 7 (MatrixErrorSubject), 10 and 11
// (ChannelErrorSubject) and 13 (ConnectorErrorSubject); a 16-bit number for
// 12; a 32-bit number for the others.
class VMError : public TypedQvError<ErrorClass_VMError, 14> {
public:
    enum ErrorType : std::int32_t {
        ErrorType_Unknown = 0,
        ErrorType_InvalidVMNumber = 1,
        ErrorType_InvalidConnectorDirection = 2,
        ErrorType_InvalidChannelNumber = 3,
        ErrorType_InvalidConnectorNumber = 4,
        ErrorType_InvalidSignal = 5,
        ErrorType_InvalidSignalType = 6,
        ErrorType_InvalidMatrix = 7,
        ErrorType_WidthViolation = 8,
        ErrorType_NonConsecutiveChannelNumbers = 9,
        ErrorType_InvalidSourceChannel = 10,
        ErrorType_InvalidDestinationChannel = 11,
        ErrorType_InvalidLocalPresetNumber = 12,
        ErrorType_MultipleConnectorReference = 13,
    };

    VMError(const ErrorNode* virtualMatrix, std::int32_t type, std::int32_t locationCode,
            const ErrorDetail& detail = {});
    const ErrorNode* GetVirtualMatrix() const { return virtualMatrix_; }
    static const char* TypeText(std::int32_t type);
    QV_ERROR_MOVE_TO_HEAP(VMError)

private:
    const ErrorNode* virtualMatrix_;
};

// An error about a controller (class 8). The node is kept when it is a
// ControllerErrorSubject.
class ControllerError : public TypedQvError<ErrorClass_ControllerError, 7> {
public:
    enum ErrorType : std::int32_t {
        ErrorType_Unknown = 0,
        ErrorType_InvalidBindTarget = 1,
        ErrorType_InvalidQvNetID = 2,
        ErrorType_InvalidHalvexPassword = 3,
        ErrorType_InvalidKeyAssignment = 4,
        ErrorType_InvalidDisplayDigitProperty = 5,
        ErrorType_InvalidDeviceClassForPresetQRD = 6,
    };

    // Rating error.
    ControllerError(const ErrorNode* controller, std::int32_t type, std::int32_t locationCode);
    // Without a controller, with the given rating.
    ControllerError(std::int32_t type, std::int32_t locationCode, std::int32_t rating);
    const ErrorNode* GetController() const { return controller_; }
    static const char* TypeText(std::int32_t type);
    QV_ERROR_MOVE_TO_HEAP(ControllerError)

private:
    const ErrorNode* controller_;
};

// An error about an accessory (class 12), rating error. The node is kept when
// it is an AccessoryErrorSubject.
class AccessoryError : public TypedQvError<ErrorClass_AccessoryError, 4> {
public:
    enum ErrorType : std::int32_t {
        ErrorType_Unknown = 0,
        ErrorType_InvalidBindTarget = 1,
        ErrorType_InvalidQvNetID = 2,
        ErrorType_InvalidDestinationBinding = 3,
    };

    AccessoryError(const ErrorNode* accessory, std::int32_t type, std::int32_t locationCode);
    const ErrorNode* GetAccessory() const { return accessory_; }
    static const char* TypeText(std::int32_t type);
    QV_ERROR_MOVE_TO_HEAP(AccessoryError)

private:
    const ErrorNode* accessory_;
};

// An error of the model as a whole (class 10).
class ZoModelError : public TypedQvError<ErrorClass_ZoModelError, 24> {
public:
    enum ErrorType : std::int32_t {
        ErrorType_Unknown = 0,
        ErrorType_DuplicateQvNetID = 1,
        ErrorType_DuplicateName = 2,
        ErrorType_MaxNodeCountExceeded = 3,
        ErrorType_UnexpectedDiscoverError = 4,
        ErrorType_UnexpectedConfigurationError = 5,
        ErrorType_InvalidVMKeyMapping = 6,
        ErrorType_InvalidSourceKeyMapping = 7,
        ErrorType_InvalidDestKeyMapping = 8,
        ErrorType_InvalidMacroKeyMapping = 9,
        ErrorType_InvalidCloneSource = 10,
        ErrorType_ModelEmpty = 11,
        ErrorType_Validation_UnexpectedNodeType = 12,
        ErrorType_Validation_BadState = 13,
        ErrorType_Validation_BadData = 14,
        ErrorType_Validation_InvalidVMNumber = 15,
        ErrorType_Validation_DuplicateVMNumbers = 16,
        ErrorType_Validation_DuplicateAbbreviation = 17,
        ErrorType_Validation_ConnectorNotUsed = 18,
        ErrorType_Validation_MultipleConnectorUsePerVM = 19,
        ErrorType_Validation_Inconsistent422Signals = 20,
        ErrorType_Validation_InvalidAbbreviation = 21,
        ErrorType_Compatibility_Incompatible = 22,
        ErrorType_Compatibility_Warning = 23,
    };

    // Rating error; keeps the ids of the nodes concerned, in order. The whole
    // text is the type's short name, without rating prefix.
    ZoModelError(std::vector<std::uint32_t> nodeIds, std::int32_t type, std::int32_t locationCode);
    // No nodes. Details: a 32-bit number for types 1 and 3, a text for the
    // others ("K.N" for 6, 7 and 8).
    ZoModelError(std::int32_t type, std::int32_t locationCode, const ErrorDetail& detail,
                 std::int32_t rating);
    const std::vector<std::uint32_t>& GetNodeIds() const { return nodeIds_; }
    static const char* TypeText(std::int32_t type);
    // "DuplicateName", "BadDate" ...; "ModelEmpty" for a value without one.
    static const char* ShortName(std::int32_t type);
    QV_ERROR_MOVE_TO_HEAP(ZoModelError)

private:
    std::vector<std::uint32_t> nodeIds_;
};

// An error of the hardware database file (class 11). Type 13 is a warning.
class INIError : public TypedQvError<ErrorClass_INIError, 31> {
public:
    enum ErrorType : std::int32_t {
        ErrorType_Unknown = 0,
        ErrorType_InvalidEnclosureDescription = 1,
        ErrorType_InvalidBoardID = 2,
        ErrorType_InvalidDefaultBoardCharacter = 3,
        ErrorType_InvalidAbbreviation = 4,
        ErrorType_InvalidConfNodeType = 5,
        ErrorType_InvalidMRP = 6,
        ErrorType_InvalidBoardDescription = 7,
        ErrorType_InvalidAssembly = 8,
        ErrorType_InvalidRevNum = 9,
        ErrorType_InvalidConnectorDirection = 10,
        ErrorType_InvalidNumSigTypes = 11,
        ErrorType_InvalidConnectorSigType = 12,
        ErrorType_UnrecognizedConnectorSigType = 13,
        ErrorType_InvalidNumSigPaths = 14,
        ErrorType_InvalidNumInputs = 15,
        ErrorType_InvalidNumOutputs = 16,
        ErrorType_InvalidConnectorsPerInput = 17,
        ErrorType_InvalidConnectorsPerOutput = 18,
        ErrorType_InvalidSigPathMappingVariable = 19,
        ErrorType_InvalidConnectorType = 20,
        ErrorType_InvalidPLDCode = 21,
        ErrorType_InvalidCPUBoardType = 22,
        ErrorType_ConnectorDirectionMismatch = 23,
        ErrorType_IncompatibleINIVersion = 24,
        ErrorType_IOBoardCreationError = 25,
        ErrorType_CenterBoardCreationError = 26,
        ErrorType_CPUBoardCreationError = 27,
        ErrorType_InvalidSignalAbbreviation = 28,
        ErrorType_InvalidSignalDescription = 29,
        ErrorType_SignalCreationError = 30,
    };

    // The text itself, or the type's standard message when the text is empty.
    INIError(std::int32_t type, const std::string& text);
    // "Board type: " + the node type's short text + " " + text.
    INIError(std::int32_t type, std::int32_t nodeType, const std::string& text,
             std::int32_t locationCode);
    // Short root-node text, node-type text and board id, then the standard
    // message of the type with the text as detail.
    INIError(std::int32_t type, std::int32_t nodeType, std::int32_t rootNodeType,
             std::uint32_t boardId, const std::string& text, std::int32_t locationCode);
    static const char* TypeText(std::int32_t type);
    // The standard message of a type for a detail text.
    static std::string StandardMessage(std::int32_t type, const std::string& detail);
    QV_ERROR_MOVE_TO_HEAP(INIError)
};

// A failure of the host computer (class 14).
class HostSystemError : public TypedQvError<ErrorClass_HostSystemError, 12> {
public:
    enum ErrorType : std::int32_t {
        ErrorType_Unknown = 0,
        ErrorType_FileNotFound = 1,
        ErrorType_SerialPortUnavailable = 2,
        ErrorType_NICUnavailable = 3,
        ErrorType_ReadOnlyFile = 4,
        ErrorType_LoopbackNotSupported = 5,
        ErrorType_ModemUnavailable = 6,
        ErrorType_BCS_Serial_Unavailable = 7,
        ErrorType_BCS_Modem_Unavailable = 8,
        ErrorType_UDP_Unavailable = 9,
        ErrorType_USB_Unavailable = 10,
        ErrorType_TCP_Unavailable = 11,
    };
    // A port or adapter number of 65535 means none.
    static constexpr std::int32_t kNoNumber = 65535;

    // The base text; for types 2 and 3 the number follows (unless kNoNumber).
    HostSystemError(std::int32_t type, std::int32_t locationCode, std::int32_t number);
    // The base text; for types 1, 4 and 11 the text follows.
    HostSystemError(std::int32_t type, const std::string& text, std::int32_t locationCode);
    // Type 0 with the text alone.
    HostSystemError(const std::string& text, std::int32_t locationCode);
    // Names the types 0 to 10.
    static const char* TypeText(std::int32_t type);
    QV_ERROR_MOVE_TO_HEAP(HostSystemError)
};

// An error made from the status word of a device reply: class 5 for the
// product-family domain, else 4; type = the status number; rating = the
// status class (error for the generic domain).
class QvNetworkError : public QvError {
public:
    explicit QvNetworkError(StatusWord status);
    std::int32_t GetErrorClass() const override;
    StatusWord GetStatus() const { return status_; }
    QV_ERROR_MOVE_TO_HEAP(QvNetworkError)

    static SequenceCounter& Counter();

private:
    StatusWord status_;
};

}  // namespace qv
