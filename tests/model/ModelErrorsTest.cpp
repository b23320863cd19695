// The typed errors of the model: numbers, texts, ratings and location codes,
// with the nodes they name.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/ErrorExpectations.h"
#include "foundation/ErrorProperties.h"
#include "foundation/TypedErrors.h"
#include "model/Connector.h"
#include "model/ControllerTestNodes.h"
#include "model/DeviceErrors.h"
#include "model/Enclosure.h"
#include "model/EnclosureError.h"
#include "model/INIError.h"
#include "model/Matrix.h"
#include "model/TestNodes.h"
#include "model/VMError.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "model/ZoModelError.h"
#include "model/ZoSignal.h"

namespace qv {
namespace {

// Location code handed to the errors below and expected back from them unchanged.
// ErrorPropertiesFields shows how such a code is read: nine digits split into one, one, three and
// four, so this one gives 2, 2, 004 and 0123. Dropping a digit would shift the split.
constexpr std::int32_t kLoc = 220040123;

// Every case builds its error alone, so its sequence is 1.
using test::ExpectError;

// Fills the three fields the expected texts depend on: the name, the QvNet ID and the model. The
// rest of the record keeps whatever its default construction gives, so a text that needs another
// field needs it set here first.
EnclosureRecord Frame(const std::string& name, std::uint32_t qvNetId, ZoCoreRootNode model) {
    EnclosureRecord record;
    record.name = name;
    record.qvNetId = qvNetId;
    record.enclosureType = model;
    return record;
}

// A VM of 16 source and 8 destination channels.
class SizedVM : public VirtualMatrix {
public:
    // The name VM-A ends up in the expected texts. The two loops fix the heights printed by the
    // channel errors: 16 source channels read as "input height 16" and 8 destination channels as
    // "output height 8". Changing a loop bound means changing those texts too.
    SizedVM() : VirtualMatrix(1, "VM-A", "VMA") {
        for (int i = 0; i < 16; ++i) AddSourceChannel(0);
        for (int i = 0; i < 8; ++i) AddDestinationChannel(0);
    }
};

// Nodes shared by the tests, built anew for each one. The errors and the case tables hold plain
// pointers to these members, so the members must outlive them, which they do because the tables
// and errors are local to the test bodies. Names, IDs and models here are repeated literally in
// the expected texts.
class ModelErrorsTest : public ::testing::Test {
protected:
    // Declared ahead of matrix_ and connector_, which take its address: members are built in
    // declaration order and destroyed in reverse, so the enclosure exists for as long as they do.
    // Its ID 0x1234 is printed padded to six hex digits, as 0x001234.
    Enclosure north_{Frame("North", 0x1234, ZoCoreRootNode_Torvane)};
    // Carries a model value with no enumerator name, so the device class text has to fall back to
    // the bare number: "Invalid Device Class of 99".
    Enclosure oddModel_{Frame("Odd", 0x42, static_cast<ZoCoreRootNode>(99))};
    // A node that does have a QvNet ID to report, for the bound node and parent enclosure texts.
    // The expected form is lower case, 0xabcdef.
    test::DeviceNode keyPanel_{"KP-1", 0xABCDEF};
    // The node of the wrong kind. It has a name but gives no QvNet ID, and it is neither a signal,
    // a matrix, a channel nor a connector, so passing it as a detail exercises the branch where a
    // node is present but cannot be used.
    test::LeafNode plain_{"Plain"};
    SizedVM vm_;
    ZoSignal video_{"SDI", "Serial digital", ConnectorSignalType_Video};
    Matrix matrix_{1, 1, 4, 1, 4, 1, "Matrix 1", &north_};
    // Number 7 and the name Camera are what the channel texts print. The channel is not added to
    // vm_, so the heights of 16 and 8 in those texts stay as SizedVM built them.
    VirtualChannel channel_{7, VirtualChannel::kSource, {}, "Camera"};
    Connector connector_{
        0, 3, &north_, 1, ConnectorSignalType_Video, ConnectorDirection_Input, "IO 3.1"};
    // The model matters for one case: the presetQRD error reads it from the controller and prints
    // ZoCoreRootNode_QRD3.
    test::PanelNode panel_{"FPC-1", "FPC", true, 0x30, ZoCoreRootNode_QRD3};
    test::AccessoryNode psu_{"PSU-1"};
};

// Walks a table with one row per combination of type, node and detail. Most types appear both with
// a usable detail and without one, because each has its own placeholder text. A missing enclosure
// is a second, independent fallback, so a row can show both placeholders at once.
TEST_F(ModelErrorsTest, EnclosureErrorTexts) {
    using E = EnclosureError;
    // A row leaves out the rating when it is 2, the error level. The board ID rows give 1, and
    // their texts start with "warning: " to match. The detail can be a number, a text, a node or
    // empty.
    struct Case {
        const Enclosure* node;
        std::int32_t type;
        ErrorDetail detail;
        std::string text;
        std::int32_t rating = 2;
    };
    // Shared endings for the rows. The name, description, bound node, parent and MRSPI texts word
    // the enclosure differently, so those rows spell their text out in full.
    const std::string onNorth = " on enclosure North";
    const std::string onUnknown = " on enclosure <Unknown enclosure>";
    // Numbers are narrowed before printing, to a width that depends on the type: 0x1AB0C loses its
    // top digit and prints as 0x00ab0c, while slot 300 becomes 300 - 256 = 44. Connector numbers
    // keep their sign, as the row with -1 shows. A detail of the wrong kind gives the same
    // placeholder as an empty one.
    const std::vector<Case> cases = {
        {&north_, E::ErrorType_Unknown, {}, "error: Unknown enclosure error"},
        {nullptr, E::ErrorType_Unknown, {}, "error: Unknown enclosure error"},
        {&north_, E::ErrorType_InvalidQvNetID, {}, "error: Invalid QvNet ID of 0x001234" + onNorth},
        {nullptr,
         E::ErrorType_InvalidQvNetID,
         {},
         "error: Invalid QvNet ID of <unknown QvNet ID>" + onUnknown},
        {&north_, E::ErrorType_InvalidBoardID, 18,
         "warning: Invalid Board ID of 0x000012" + onNorth, 1},
        {&north_,
         E::ErrorType_InvalidBoardID,
         {},
         "warning: Invalid Board ID of <unknown Board ID>" + onNorth,
         1},
        {&north_, E::ErrorType_InvalidBoardID, "18",  // a text is not a board id
         "warning: Invalid Board ID of <unknown Board ID>" + onNorth, 1},
        {&north_, E::ErrorType_InvalidCenterBoardID, 0x1AB0C,  // read as 16 bits
         "warning: Invalid Center Board ID of 0x00ab0c" + onNorth, 1},
        {nullptr,
         E::ErrorType_InvalidCenterBoardID,
         {},
         "warning: Invalid Center Board ID of <unknown Board ID>" + onUnknown,
         1},
        {&north_, E::ErrorType_InvalidCPUBoardID, 0xF0,
         "warning: Invalid CPU Board ID of 0x0000f0" + onNorth, 1},
        {&north_,
         E::ErrorType_InvalidCPUBoardID,
         {},
         "warning: Invalid CPU Board ID of <unknown Board ID>" + onNorth,
         1},
        {&north_,
         E::ErrorType_InvalidDeviceClass,
         {},
         "error: Invalid Device Class of ZoCoreRootNode_Torvane" + onNorth},
        {&oddModel_,
         E::ErrorType_InvalidDeviceClass,
         {},
         "error: Invalid Device Class of 99 on enclosure Odd"},
        {nullptr,
         E::ErrorType_InvalidDeviceClass,
         {},
         "error: Invalid Device Class of <unknown Class>" + onUnknown},
        {&north_, E::ErrorType_InvalidSerialPort, 3,
         "error: Invalid Serial Port number 3" + onNorth},
        {&north_,
         E::ErrorType_InvalidSerialPort,
         {},
         "error: Invalid Serial Port number <unknown SP number>" + onNorth},
        {&north_, E::ErrorType_InvalidSlotNumber, 5, "error: Invalid Slot number of 5" + onNorth},
        {&north_, E::ErrorType_InvalidSlotNumber, 300,  // read as 8 bits
         "error: Invalid Slot number of 44" + onNorth},
        {&north_,
         E::ErrorType_InvalidSlotNumber,
         {},
         "error: Invalid Slot number of <unknown Slot number>" + onNorth},
        {&north_, E::ErrorType_InvalidCenterSlotNumber, 2,
         "error: Invalid Center Slot number of 2" + onNorth},
        {&north_,
         E::ErrorType_InvalidCenterSlotNumber,
         {},
         "error: Invalid Center Slot number of <unknown Slot number>" + onNorth},
        {&north_, E::ErrorType_InvalidCPUSlotNumber, 1,
         "error: Invalid CPU Slot number of 1" + onNorth},
        {nullptr,
         E::ErrorType_InvalidCPUSlotNumber,
         {},
         "error: Invalid CPU Slot number of <unknown Slot number>" + onUnknown},
        {&north_, E::ErrorType_ConnectorNotAvailable, 17,
         "error: Connector number 17" + onNorth + " is not available for grouping"},
        {&north_,
         E::ErrorType_ConnectorNotAvailable,
         {},
         "error: Connector number <unknown Connector number>" + onNorth +
             " is not available for grouping"},
        {&north_, E::ErrorType_IOSlotNotAvailable, 4,
         "error: IO Slot number 4" + onNorth + " is not available"},
        {&north_,
         E::ErrorType_IOSlotNotAvailable,
         {},
         "error: IO Slot number <unknown IO Slot number>" + onNorth + " is not available"},
        {&north_, E::ErrorType_CenterSlotNotAvailable, 2,
         "error: Center Slot number 2" + onNorth + " is not available"},
        {&north_,
         E::ErrorType_CenterSlotNotAvailable,
         {},
         "error: Center Slot number <unknown IO Slot number>" + onNorth + " is not available"},
        {&north_, E::ErrorType_CPUSlotNotAvailable, 1,
         "error: CPU Slot number 1" + onNorth + " is not available"},
        {&north_,
         E::ErrorType_CPUSlotNotAvailable,
         {},
         "error: CPU Slot number <unknown IO Slot number>" + onNorth + " is not available"},
        {&north_, E::ErrorType_InvalidConnectorNumber, -1,
         "error: Connector number of -1" + onNorth + " is invalid"},
        {&north_,
         E::ErrorType_InvalidConnectorNumber,
         {},
         "error: Connector number of <unknown Connector number>" + onNorth + " is invalid"},
        {&north_, E::ErrorType_InvalidSignalPathNumber, 2,
         "error: Signal Path number of 2" + onNorth + " is invalid"},
        {&north_,
         E::ErrorType_InvalidSignalPathNumber,
         {},
         "error: Signal Path number of <unknown Connector number>" + onNorth + " is invalid"},
        {&north_, E::ErrorType_InvalidName, "Bad=Name",
         "error: Invalid Enclosure name of Bad=Name on enclosure with QvNetID 0x001234"},
        {nullptr,
         E::ErrorType_InvalidName,
         {},
         "error: Invalid Enclosure name of <unknown string> on enclosure with QvNetID "
         "<unknown QvNetID>"},
        {&north_, E::ErrorType_InvalidDescription, "Rack 7",
         "error: Invalid Enclosure description of Rack 7 on enclosure with QvNetID 0x001234"},
        {nullptr,
         E::ErrorType_InvalidDescription,
         {},
         "error: Invalid Enclosure description of <unknown string> on enclosure with QvNetID "
         "<unknown QvNetID>"},
        {&north_, E::ErrorType_InvalidBoundNode, &keyPanel_,
         "error: Bound node named KP-1 with QvNet ID 0xabcdef bound to enclosure North is "
         "invalid"},
        {&north_, E::ErrorType_InvalidBoundNode, &plain_,
         "error: Bound node named Plain with QvNet ID <unknown QvNetID> bound to enclosure North "
         "is invalid"},
        {nullptr,
         E::ErrorType_InvalidBoundNode,
         {},
         "error: Bound node named <unknown name> with QvNet ID <unknown QvNetID> bound to "
         "enclosure <Unknown enclosure> is invalid"},
        {&north_, E::ErrorType_InvalidParentEnclosure, &keyPanel_,
         "error: Parent enclosure named KP-1 with QvNet ID 0xabcdef is invalid"},
        {&north_, E::ErrorType_InvalidParentEnclosure, &north_,  // reads bindable IDs only
         "error: Parent enclosure named North with QvNet ID <unknown QvNetID> is invalid"},
        {&north_,
         E::ErrorType_InvalidParentEnclosure,
         {},
         "error: Parent enclosure named <unknown name> with QvNet ID <unknown QvNetID> is "
         "invalid"},
        {&north_, E::ErrorType_ConflictingMRSPIValues, 8,
         "error:  max MRSPI on enclosure North in the current model is 8, which differs from the "
         "max MRSPI as reported by this enclosure on the network."},
        {nullptr,
         E::ErrorType_ConflictingMRSPIValues,
         {},
         "error:  max MRSPI on enclosure <Unknown enclosure> in the current model is <unknown max "
         "MRSPI>, which differs from the max MRSPI as reported by this enclosure on the network."},
        {&north_, 21, 5, "error: "},  // no such type: nothing is added
    };
    for (const Case& c : cases) {
        // The error lives for one pass of the loop. Its destruction gives its place in the counter
        // back, so the next row of the same type starts from sequence 1 again.
        EnclosureError e(c.node, c.type, kLoc, c.detail);
        ExpectError(e, 6, c.type, c.text, c.rating, kLoc);
        // The node is handed back as given, null included, so callers of GetEnclosure have to be
        // ready for null.
        EXPECT_EQ(e.GetEnclosure(), c.node) << c.text;
    }
    // Type 2 is the board ID type, used by three rows above. A count of zero shows that each of
    // those errors released its place when it was destroyed.
    EXPECT_EQ(EnclosureError::Counters().For(2).LiveCount(), 0);
}

// Same scheme as the enclosure table, but here a detail can be a signal, matrix, channel or
// connector node. That makes three situations to tell apart: the right kind of node, some other
// kind of node, and no detail.
TEST_F(ModelErrorsTest, VMErrorTexts) {
    using E = VMError;
    // No rating field: the loop expects 2 for each row.
    struct Case {
        const VirtualMatrix* node;
        std::int32_t type;
        ErrorDetail detail;
        std::string text;
    };
    const std::string onVM = " on virtual matrix VM-A";
    const std::string onUnknown = " on virtual matrix <Unknown virtual matrix>";
    // The placeholders are not uniform. For signals, a wrong node reads "<unspecified signal>" and
    // an empty detail "<unknown signal>", while for matrices both read "<unspecified matrix>".
    // Enumerated numbers print their name when they have one: direction 1 becomes
    // ConnectorDirection_Output, direction 7 stays 7. The heights come from the virtual matrix and
    // not from the channel, so a null matrix gives "<unknown>" even when the channel is known.
    const std::vector<Case> cases = {
        {&vm_, E::ErrorType_Unknown, {}, "error: Unknown Virtual Matrix error"},
        {&vm_, E::ErrorType_InvalidVMNumber, 12, "error: Invalid VM number of 12" + onVM},
        {nullptr,
         E::ErrorType_InvalidVMNumber,
         {},
         "error: Invalid VM number of <unknown VM number>" + onUnknown},
        {&vm_, E::ErrorType_InvalidConnectorDirection, 1,
         "error: Invalid connector direction of ConnectorDirection_Output" + onVM},
        {&vm_, E::ErrorType_InvalidConnectorDirection, 7,
         "error: Invalid connector direction of 7" + onVM},
        {&vm_,
         E::ErrorType_InvalidConnectorDirection,
         {},
         "error: Invalid connector direction of <unknown direction>" + onVM},
        {&vm_, E::ErrorType_InvalidChannelNumber, 3, "error: Invalid channel number of 3" + onVM},
        {&vm_,
         E::ErrorType_InvalidChannelNumber,
         {},
         "error: Invalid channel number of <unknown channel>" + onVM},
        {&vm_, E::ErrorType_InvalidConnectorNumber, 44,
         "error: Invalid connector number 44" + onVM},
        {&vm_,
         E::ErrorType_InvalidConnectorNumber,
         {},
         "error: Invalid connector number <unknown connector>" + onVM},
        {&vm_, E::ErrorType_InvalidSignal, &video_,
         "error: Invalid Signal named SDI of type ConnectorSignalType_Video" + onVM},
        {&vm_, E::ErrorType_InvalidSignal, &plain_,
         "error: Invalid Signal named <unspecified signal>" + onVM},
        {&vm_,
         E::ErrorType_InvalidSignal,
         {},
         "error: Invalid Signal named <unknown signal>" + onVM},
        {&vm_, E::ErrorType_InvalidSignalType, 0,
         "error: Invalid signal type ConnectorSignalType_Audio" + onVM},
        {&vm_,
         E::ErrorType_InvalidSignalType,
         {},
         "error: Invalid signal type <unknown signal type>" + onVM},
        {&vm_, E::ErrorType_InvalidMatrix, &matrix_,
         "error: Invalid matrix named Matrix 1 in enclosure North" + onVM},
        {&vm_, E::ErrorType_InvalidMatrix, &plain_,
         "error: Invalid matrix named <unspecified matrix>" + onVM},
        {&vm_,
         E::ErrorType_InvalidMatrix,
         {},
         "error: Invalid matrix named <unspecified matrix>" + onVM},
        {&vm_,
         E::ErrorType_WidthViolation,
         {},
         "error: All groupings on virtual matrix VM-A must have once connector for each of the "
         "signals"},
        {&vm_,
         E::ErrorType_NonConsecutiveChannelNumbers,
         {},
         "error: Non-consecutive channel numbers" + onVM},
        {&vm_, E::ErrorType_InvalidSourceChannel, &channel_,
         "error: Invalid Source Channel number 7 named Camera" + onVM + " with input height 16"},
        {&vm_, E::ErrorType_InvalidSourceChannel, &plain_,
         "error: Invalid Source Channel number <unspecified VC number>" + onVM +
             " with input height 16"},
        {nullptr,
         E::ErrorType_InvalidSourceChannel,
         {},
         "error: Invalid Source Channel number <unspecified channel>" + onUnknown +
             " with input height <unknown>"},
        {&vm_, E::ErrorType_InvalidDestinationChannel, &channel_,
         "error: Invalid Destination Channel number 7 named Camera" + onVM +
             " with output height 8"},
        {nullptr, E::ErrorType_InvalidDestinationChannel, &channel_,
         "error: Invalid Destination Channel number 7 named Camera" + onUnknown +
             " with output height <unknown>"},
        {&vm_, E::ErrorType_InvalidLocalPresetNumber, 65537,  // read as 16 bits
         "error: Invalid local preset number of 1 on virtual matrix: VM-A"},
        {&vm_,
         E::ErrorType_InvalidLocalPresetNumber,
         {},
         "error: Invalid local preset number of <unspecified number> on virtual matrix: VM-A"},
        {&vm_, E::ErrorType_MultipleConnectorReference, &connector_,
         "error: Connector: IO 3.1 referenced multiple times in virtual matrix: VM-A"},
        {&vm_, E::ErrorType_MultipleConnectorReference, &plain_,
         "error: Connector: <unspecified connector> referenced multiple times in virtual matrix: "
         "VM-A"},
        {&vm_, 14, 1, "error: "},
    };
    for (const Case& c : cases) {
        VMError e(c.node, c.type, kLoc, c.detail);
        // The last row uses type 14, one past the last named type. It keeps its number and rating
        // 2, but its text stops after the "error: " prefix although a detail was given.
        ExpectError(e, 7, c.type, c.text, 2, kLoc);
        EXPECT_EQ(e.GetVirtualMatrix(), c.node);
    }
}

// These errors take no detail: the text depends on the type and on whether a controller is given.
// Each row is built three ways, with a controller, with a null one, and through the constructor
// that has no controller parameter. The last two must read the same.
TEST_F(ModelErrorsTest, ControllerErrorTexts) {
    using E = ControllerError;
    // Both texts are written out because the controller part is not a fixed suffix: it is joined
    // with "for" or "on" depending on the type.
    struct Case {
        std::int32_t type;
        std::string withController;
        std::string without;
    };
    // In the presetQRD row the model comes from the controller as well, so without one both the
    // model and the name drop out and the text ends at "Invalid device class".
    const std::vector<Case> cases = {
        {E::ErrorType_Unknown, "error: Unknown controller error for FPC-1",
         "error: Unknown controller error"},
        {E::ErrorType_InvalidBindTarget, "error: Invalid bind target for controller FPC-1",
         "error: Invalid bind target"},
        {E::ErrorType_InvalidQvNetID, "error: Invalid QvNetID on controller FPC-1",
         "error: Invalid QvNetID"},
        {E::ErrorType_InvalidHalvexPassword, "error: Invalid Halvex password on controller FPC-1",
         "error: Invalid Halvex password"},
        {E::ErrorType_InvalidKeyAssignment, "error: Invalid key assignment on controller FPC-1",
         "error: Invalid key assignment"},
        {E::ErrorType_InvalidDisplayDigitProperty,
         "error: Invalid display digit property for controller FPC-1",
         "error: Invalid display digit property"},
        {E::ErrorType_InvalidDeviceClassForPresetQRD,
         "error: Cannot make into presetQRD: Invalid device class of ZoCoreRootNode_QRD3 for "
         "controller FPC-1",
         "error: Cannot make into presetQRD: Invalid device class"},
        {7, "error: ", "error: "},
    };
    for (const Case& c : cases) {
        {
            // The braces end this error's life before the next one of the same type is built.
            // Without them the second error would be counted as sequence 2 and no longer be alone.
            ControllerError e(&panel_, c.type, kLoc);
            ExpectError(e, 8, c.type, c.withController, 2, kLoc);
            EXPECT_EQ(e.GetController(), &panel_);
        }
        {
            // A null controller is accepted and selects the shorter text.
            ControllerError e(nullptr, c.type, kLoc);
            ExpectError(e, 8, c.type, c.without, 2, kLoc);
            EXPECT_EQ(e.GetController(), nullptr);
        }
        // This constructor takes the rating explicitly. It needs no braces because nothing of the
        // same type is built after it in this pass.
        ControllerError e(c.type, kLoc, ErrorRating_Error);
        ExpectError(e, 8, c.type, c.without, 2, kLoc);
    }
    // The rating passed in decides both the prefix and the value of GetRating. The same type reads
    // "error: " in the loop above and "warning: " here, with rating 1.
    ControllerError warning(E::ErrorType_InvalidKeyAssignment, 0, ErrorRating_Warning);
    EXPECT_STREQ(warning.GetText(), "warning: Invalid key assignment");
    EXPECT_EQ(warning.GetRating(), 1);
}

// Works like the controller texts, with the accessory's name as the optional part. There are two
// ways to build each row here, with an accessory and with null.
TEST_F(ModelErrorsTest, AccessoryErrorTexts) {
    using E = AccessoryError;
    struct Case {
        std::int32_t type;
        std::string withAccessory;
        std::string without;
    };
    // Type 4 is one past the last named type, so both of its texts are the bare prefix.
    const std::vector<Case> cases = {
        {E::ErrorType_Unknown, "error: Unknown accessory error for accessory PSU-1",
         "error: Unknown accessory error"},
        {E::ErrorType_InvalidBindTarget, "error: Invalid bind target for accessory PSU-1",
         "error: Invalid bind target"},
        {E::ErrorType_InvalidQvNetID, "error: Invalid QvNetID on accessory PSU-1",
         "error: Invalid QvNetID"},
        {E::ErrorType_InvalidDestinationBinding,
         "error: Invalid destination binding for accessory PSU-1",
         "error: Invalid destination binding"},
        {4, "error: ", "error: "},
    };
    for (const Case& c : cases) {
        {
            // Scoped so that it is gone before the null variant of the same type is built; both
            // are expected to be the only live error of their type.
            AccessoryError e(&psu_, c.type, kLoc);
            ExpectError(e, 12, c.type, c.withAccessory, 2, kLoc);
            EXPECT_EQ(e.GetAccessory(), &psu_);
        }
        AccessoryError e(nullptr, c.type, kLoc);
        ExpectError(e, 12, c.type, c.without, 2, kLoc);
    }
}

// Covers three forms of the error for each type: with a detail, without a detail, and with a list
// of node IDs. The first two produce a sentence behind a severity prefix, the third only a short
// name without any prefix.
TEST_F(ModelErrorsTest, ZoModelErrorTexts) {
    // The first two texts leave out the prefix, which the loop adds to suit the rating it passes.
    // The short name is compared as it stands.
    struct Case {
        std::int32_t type;
        ErrorDetail detail;
        std::string withDetail;
        std::string without;
        std::string shortName;
    };
    // The kind of detail expected depends on the type: type 1 takes a number and prints it as six
    // hex digits, type 3 takes one and prints it in decimal, and the others shown with a sentence
    // take a text. The key mapping types split their text at a dot: "3.12" gives level key 3 and
    // VM 12, and the second part is printed twice.
    const std::vector<Case> cases = {
        {0, "x", "Unknown ZoModel error", "Unknown ZoModel error", "Unknown"},
        {1, 0x1234, "Duplicate QvNetID found: 0x001234",
         "Duplicate QvNetID found... no other info available", "DuplicateQvNetID"},
        {2, "Rack", "Duplicate name found: Rack", "Duplicate name found... no other info available",
         "DuplicateName"},
        {3, 70000, "Too many nodes defined: 70000",
         "Max node count exceeded... no other info available", "MaxNodeCountExceeded"},
        {4, "timeout", "Unexpected discover error: timeout",
         "Unexpected discovery error... no other info available", "UnexpectedDiscoverError"},
        {5, "refused", "Unexpected configuration error: refused",
         "Unexpected configuration error... no other info available",
         "UnexpectedConfigurationError"},
        {6, "3.12",
         "VM Level key # 3 is mapped to VM # 12.  There is no VM defined with an ID of 12",
         "Invalid level key mapping... no other info available", "InvalidVMKeyMapping"},
        {7, "4.17",
         "Source key # 4 is mapped to literal channel # 17.  Channel # 17 does not exist.",
         "Invalid source key mapping... no other info available", "InvalidSourceKeyMapping"},
        {8, "5.1.2",  // N is everything after the first "."
         "Destination key # 5 is mapped to literal channel # 1.2.  Channel # 1.2 does not exist.",
         "Invalid destination key mapping... no other info available", "InvalidDestKeyMapping"},
        {9, "m", "", "Invalid macro key mapping... no other info available",
         "InvalidMacroKeyMapping"},
        {10, "c", "", "Invalid clone source... no other info available", "InvalidCloneSource"},
        {11, "e", "Model is empty.", "Model is empty.", "ModelEmpty"},
        {12, "Odd node", "Odd node", "unexpected node state... no other info available",
         "UnexpectedNodeType"},
        {13, "s", "Bad state while processing data: s",
         "Bad state while processing data: no other info available", "BadState"},
        {14, "d", "Bad data encountered during validation: d",
         "Bad data encountered during validation: no other info available", "BadDate"},
        {15, "VM 0", "VM 0", "invalid VM number... no other info available", "InvalidVMNumber"},
        {16, "VM 2", "VM 2", "duplicate VM numbers... no other info available",
         "DuplicateVMNumbers"},
        {17, "AB", "Duplicate abbreviation found: AB",
         "Duplicate abbreviation found: no other info available", "DuplicateAbbreviation"},
        {18, "IO 1", "IO 1", "connector not used... no other info available", "ConnectorNotUsed"},
        {19, "IO 2", "IO 2", "multiple connector use per VM... no other info available",
         "MultipleConnectorUsePerVM"},
        {20, "x", "All 422 signal types must be consistent across all VMs (physical matrices): x",
         "All 422 signal types must be consistent across all VMs (physical matrices)",
         "Inconsistent422Signals"},
        {21, "A=B", "Invalid Abbreviation: A=B", "Invalid Abbreviation... no other info available",
         "InvalidAbbreviation"},
        {22, "Controller Comparison: A > B - Names Differ",
         "Controller Comparison: A > B - Names Differ",
         "Some Essential Model Elements are Incompatabile", "Incompatible"},
        {23, "w", "w", "Some Non-Essential Model Elements are Incompatible",
         "CompatibilityWarning"},
        {24, "x", "", "", "ModelEmpty"},
    };
    for (const Case& c : cases) {
        {
            // Built from a detail, the error has no node list, so GetNodeIds is empty.
            ZoModelError e(c.type, kLoc, c.detail, ErrorRating_Error);
            ExpectError(e, 10, c.type, "error: " + c.withDetail, 2, kLoc);
            EXPECT_TRUE(e.GetNodeIds().empty());
        }
        {
            // Uses the warning rating so that the loop covers the other prefix as well. The text
            // without a detail does not otherwise depend on the rating.
            ZoModelError e(c.type, kLoc, {}, ErrorRating_Warning);
            ExpectError(e, 10, c.type, "warning: " + c.without, 1, kLoc);
        }
        // The list is kept exactly as given: 7 appears twice and the order 7, 3, 7 survives, so
        // nothing sorts it or removes duplicates. No rating is passed, and 2 is what results.
        ZoModelError listed({7, 3, 7}, c.type, kLoc);
        ExpectError(listed, 10, c.type, c.shortName, 2, kLoc);
        EXPECT_EQ(listed.GetNodeIds(), (std::vector<std::uint32_t>{7, 3, 7}));
    }
    // A detail of the wrong kind counts as none.
    ZoModelError textForNumber(1, 0, "0x12", ErrorRating_Error);
    // Type 1 wants a number. The text "0x12" looks like one but is not parsed, so the message is
    // the one for a missing detail.
    EXPECT_STREQ(textForNumber.GetText(),
                 "error: Duplicate QvNetID found... no other info available");
    // With no dot in the text, the whole of it counts as the key, 4, and the channel is empty.
    // That leaves the gaps in "channel # ." and "Channel #  does not exist."
    ZoModelError noDot(7, 0, "4", ErrorRating_Error);
    EXPECT_STREQ(noDot.GetText(),
                 "error: Source key # 4 is mapped to literal channel # .  Channel #  does not "
                 "exist.");
    // An empty list still selects the node list form: the text is the short name, not the sentence
    // about a missing detail.
    ZoModelError registryFull({}, ZoModelError::ErrorType_MaxNodeCountExceeded, 0);
    EXPECT_STREQ(registryFull.GetText(), "MaxNodeCountExceeded");
    EXPECT_TRUE(registryFull.GetNodeIds().empty());
}

// Checks the message builder on its own. It is called without an error object, so no counter is
// involved and the result has no severity prefix.
TEST_F(ModelErrorsTest, INIErrorStandardMessages) {
    // An empty message means that the detail is acceptable for its type, or that the type is not a
    // known one, as with 31.
    struct Case {
        std::int32_t type;
        std::string detail;
        std::string message;
    };
    // Most types append the detail after an arrow, with "<unknown>" for an empty one. The numeric
    // types 6 and 14 to 18 check it instead. Types 6 and 14 reject "0", while 15, 16 and 17 accept
    // it, though 15 refuses "00". For 17 and 18 the length is checked before the characters: nine
    // digits pass, but ten characters give the confusion message, even for "abcdefghij", which is
    // not a number at all.
    const std::vector<Case> cases = {
        {0, "", "Unknown INI error"},
        {1, "x", "Invalid enclosure description --> x"},
        {2, "", "Invalid board ID --> <unknown>"},
        {3, "x", "Character representing board 'default' status is invalid --> x"},
        {4, "x", "Invalid abbreviation --> x"},
        {5, "x", "Invalid ConfigNodeType --> x"},
        {6, "", "Invalid MRP number --> <unknown>"},
        {6, "12", ""},
        {6, "0", "MRP #: Expected int, encountered char --> 0"},
        {6, "1a", "MRP #: Expected int, encountered char --> 1a"},
        {7, "x", "Invalid board description --> x"},
        {8, "x", "Invalid assembly number --> x"},
        {9, "x", "Invalid revision number --> x"},
        {10, "x", "Invalid ConnectorDirection --> x"},
        {11, "x", "Invalid number of signal types --> x"},
        {12, "x", "Invalid ConnectorSignalType --> x"},
        {13, "x", "Unrecognized ConnectorSignalType --> x"},
        {14, "", "Invalid number of signal paths --> <unknown>"},
        {14, "2", ""},
        {14, "0", "# sig paths: Expected int, encountered char --> 0"},
        {15, "", "Invalid number of inputs --> <unknown>"},
        {15, "0", ""},
        {15, "16", ""},
        {15, "00", "# inputs: Expected int, encountered char --> 00"},
        {15, "x", "# inputs: Expected int, encountered char --> x"},
        {16, "", "Invalid number of outputs --> <unknown>"},
        {16, "0", ""},
        {16, "-4", "# outputs: Expected int, encountered char --> -4"},
        {17, "", "Invalid number of connectors per input --> <unknown>"},
        {17, "1234567890", "Connecter confusion -->1234567890"},
        {17, "123456789", ""},
        {17, "0", ""},
        {17, "two", "# conectr/input: Expected int, encountered char --> two"},
        {18, "", "Invalid number of connectors per output --> <unknown>"},
        {18, "abcdefghij", "Connecter confusion -->abcdefghij"},
        {18, "3", ""},
        {18, "z", "# conectr/output: Expected int, encountered char --> z"},
        {19, "x", "Invalid signal-path mapping variable --> x"},
        {20, "x", "Invalid ConnectorType --> x"},
        {21, "x", "Invalid PLD code --> x"},
        {22, "x", "Invalid CPUBoardType --> x"},
        {23, "x", "Connector mismatch --> x"},
        {24, "7.0.1", "Incompatible INI Version --> 7.0.1"},
        {25, "x", "Failed to allocate memory for the creation of a new IOBoard --> x"},
        {26, "x", "Failed to allocate memory for the creation of a new CenterBoard --> x"},
        {27, "x", "Failed to allocate memory for the creation of a new CPUBoard --> x"},
        {28, "x", "Invalid signal abbreviation --> x"},
        {29, "x", "Invalid signal description --> x"},
        {30, "x", "Failed to allocate memory for the creation of a new ZoSignal --> x"},
        {31, "x", ""},
    };
    for (const Case& c : cases) {
        // The type is streamed into the failure output because several rows share a type or have
        // an empty message.
        EXPECT_EQ(INIError::StandardMessage(c.type, c.detail), c.message) << c.type;
    }
}

// Covers the three constructors: type and text; type, node kind, text and location; and the long
// form that adds a model and a board ID. Each error sits in its own braces so that those sharing a
// type are not alive together.
TEST_F(ModelErrorsTest, INIErrorConstructors) {
    const std::string prefix = "error: ";
    {
        // An empty text makes the short constructor fall back to the standard message for the
        // type. This form takes no location, so 0 is expected.
        INIError e(INIError::ErrorType_InvalidBoardID, "");
        ExpectError(e, 11, 2, prefix + "Invalid board ID --> <unknown>", 2, 0);
    }
    {
        // A text that is not empty replaces the standard message entirely; it is not appended
        // after "Invalid board ID".
        INIError e(INIError::ErrorType_InvalidBoardID, "Board 0x12 listed twice");
        ExpectError(e, 11, 2, prefix + "Board 0x12 listed twice", 2, 0);
    }
    {
        // This type is rated as a warning without being asked to: the rating is 1 and the prefix
        // changes with it. The long constructor below does the same for this type.
        INIError e(INIError::ErrorType_UnrecognizedConnectorSigType, "");
        ExpectError(e, 11, 13, "warning: Unrecognized ConnectorSignalType --> <unknown>", 1, 0);
    }
    {
        // In this form the text follows the node kind as it is, and the standard message for the
        // type is not used.
        INIError e(INIError::ErrorType_InvalidBoardDescription, ConfigNodeType_IOBoard,
                   "no description", kLoc);
        ExpectError(e, 11, 7, prefix + "Board type: IOBoard no description", 2, kLoc);
    }
    {
        INIError e(INIError::ErrorType_InvalidBoardDescription, ConfigNodeType_Connector,
                   "connector kind", kLoc);  // a kind without text: its number
        ExpectError(e, 11, 7, prefix + "Board type: 5 connector kind", 2, kLoc);
    }
    {
        // The long form prints the model, the node kind and the ID as 0x and eight hex digits,
        // then appends the standard message for the detail. Since "x" is not a number, the
        // complaint about the inputs follows.
        INIError e(INIError::ErrorType_InvalidNumInputs, ConfigNodeType_IOBoard,
                   ZoCoreRootNode_Torvane, 0x2A, "x", kLoc);
        ExpectError(e, 11, 15,
                    prefix +
                        "Torvane  IOBoard  0x00002a # inputs: Expected int, encountered "
                        "char --> x",
                    2, kLoc);
    }
    {
        // "8" is a valid number of inputs, so the standard message is empty and the text ends
        // right after the ID. The trailing space is part of the expected text.
        INIError e(INIError::ErrorType_InvalidNumInputs, ConfigNodeType_CPUBoard,
                   ZoCoreRootNode_Torvane, 0x2A, "8", kLoc);
        ExpectError(e, 11, 15, prefix + "Torvane  CPUBoard  0x00002a ", 2, kLoc);
    }
    {
        INIError e(INIError::ErrorType_UnrecognizedConnectorSigType, ConfigNodeType_IOBoard,
                   ZoCoreRootNode_Torvane, 0x2A, "", kLoc);
        ExpectError(e, 11, 13,
                    "warning: Torvane  IOBoard  0x00002a Unrecognized ConnectorSignalType --> "
                    "<unknown>",
                    1, kLoc);
    }
}

// Checks the edges of the name tables: for most classes the last valid type and the first one past
// it. Adding a type to a class moves both edges, so the pair has to be updated together.
TEST_F(ModelErrorsTest, TypeNames) {
    EXPECT_STREQ(EnclosureError::TypeText(0), "ErrorType_Unknown");
    EXPECT_STREQ(EnclosureError::TypeText(20), "ErrorType_ConflictingMRSPIValues");
    EXPECT_STREQ(EnclosureError::TypeText(21), kInvalidErrorTypeText);
    EXPECT_STREQ(VMError::TypeText(13), "ErrorType_MultipleConnectorReference");
    // Negative types must be caught too, not only those past the end. The wording is written out
    // here, while the other checks compare with the shared constant.
    EXPECT_STREQ(VMError::TypeText(-1), "Invalid ErrorType enumeration value");
    EXPECT_STREQ(ControllerError::TypeText(6), "ErrorType_InvalidDeviceClassForPresetQRD");
    EXPECT_STREQ(ControllerError::TypeText(7), kInvalidErrorTypeText);
    EXPECT_STREQ(AccessoryError::TypeText(3), "ErrorType_InvalidDestinationBinding");
    EXPECT_STREQ(AccessoryError::TypeText(4), kInvalidErrorTypeText);
    EXPECT_STREQ(ZoModelError::TypeText(14), "ErrorType_Validation_BadData");
    EXPECT_STREQ(ZoModelError::TypeText(24), kInvalidErrorTypeText);
    EXPECT_STREQ(INIError::TypeText(30), "ErrorType_SignalCreationError");
    EXPECT_STREQ(INIError::TypeText(31), kInvalidErrorTypeText);
}

// Keeps several errors alive at once and reads their sequences, which sit in the low byte of the
// error number. Only a and b share both class and type, so only b gets 2; each of the others
// starts a count of its own.
TEST_F(ModelErrorsTest, CountersArePerClassAndType) {
    // Same type and different details, 1 and 2: the detail plays no part in the counting.
    EnclosureError a(&north_, 2, 0, 1), b(&north_, 2, 0, 2);
    EnclosureError otherType(&north_, 3, 0, 1);
    VMError vm(&vm_, 2, 0, 1);
    INIError ini(2, "x");
    QvError plain("p", 2);
    EXPECT_EQ(a.GetErrorNumber() & 0xFF, 1u);
    EXPECT_EQ(b.GetErrorNumber() & 0xFF, 2u);
    EXPECT_EQ(otherType.GetErrorNumber() & 0xFF, 1u);
    EXPECT_EQ(vm.GetErrorNumber() & 0xFF, 1u);
    EXPECT_EQ(ini.GetErrorNumber() & 0xFF, 1u);
    EXPECT_EQ(plain.GetErrorNumber() & 0xFF, 1u);
    // Only a and b are counted. otherType belongs to the same class but has type 3, and so a
    // counter of its own.
    EXPECT_EQ(EnclosureError::Counters().For(2).LiveCount(), 2);
    EXPECT_EQ(QvError::PlainCounter().LiveCount(), 1);
    {
        // The two codes differ in their top byte as well as in their low one, yet the second error
        // gets sequence 2.
        QvNetworkError n1(0x00020001), n2(0x01020002);  // one counter for both domains
        EXPECT_EQ(n2.GetErrorNumber() & 0xFF, 2u);
    }
    // Both network errors ended with the block above, so their shared counter is back at zero.
    EXPECT_EQ(QvNetworkError::Counter().LiveCount(), 0);
}

// Fills one counter up to its limit and checks that the next error is marked as overflow but still
// keeps its class, type, rating and text.
TEST_F(ModelErrorsTest, OverflowKeepsTheFullMessage) {
    std::vector<AccessoryError> live;
    // Room is reserved up front so that the vector does not reallocate and move the live errors
    // while they are being counted.
    live.reserve(255);
    // The 254 errors take the sequences 1 to 254, which leaves only 255, the highest value that
    // fits in the low byte. They must stay alive, since destroying one would lower the live count.
    for (int i = 0; i < 254; ++i) live.emplace_back(&psu_, 1, 0);
    AccessoryError over(&psu_, 1, 0);
    EXPECT_TRUE(over.IsSequenceOverflow());
    // Read from the top: 0x0C is class 12, 0x0001 is type 1, and 0xFF is the sequence that marks
    // the overflow.
    EXPECT_EQ(over.GetErrorNumber(), 0x0C0001FFu);
    EXPECT_EQ(over.GetRating(), 2);
    EXPECT_STREQ(over.GetText(), "error: Invalid bind target for accessory PSU-1");
    // The overflow is confined to type 1. Type 2 of the same class still starts at 1.
    AccessoryError otherType(&psu_, 2, 0);
    EXPECT_EQ(otherType.GetErrorNumber() & 0xFF, 1u);
}

TEST_F(ModelErrorsTest, MoveToHeapKeepsTheDynamicTypeAndNode) {
    // The source is a temporary that is destroyed at the end of this statement, so from here on
    // the heap object is the only one left. It is held through the base class, which is why the
    // real type has to be checked separately.
    std::unique_ptr<QvException> heap = VMError(&vm_, 5, kLoc, &video_).MoveToHeap();
    // An ASSERT and not an EXPECT: the static_cast below is only valid if the object really is a
    // VMError, so the test has to stop here otherwise.
    ASSERT_EQ(typeid(*heap), typeid(VMError));
    EXPECT_EQ(static_cast<VMError&>(*heap).GetVirtualMatrix(), &vm_);
    // The move hands the place in the counter over to the heap object. The count is 1, neither 2
    // for a copy nor 0 after the temporary is gone.
    EXPECT_EQ(VMError::Counters().For(5).LiveCount(), 1);
    heap.reset();
    EXPECT_EQ(VMError::Counters().For(5).LiveCount(), 0);
    try {
        throw INIError(INIError::ErrorType_InvalidRevNum, "");
    } catch (QvError& e) {
        // Read before the move below, while e still owns its contents.
        EXPECT_EQ(e.GetErrorClass(), ErrorClass_INIError);
        // The error is caught as its base QvError, yet the heap object must be an INIError.
        // MoveToHeap therefore has to work from the real type of the object and not from the type
        // of the reference.
        EXPECT_EQ(typeid(*std::move(e).MoveToHeap()), typeid(INIError));
    }
}

TEST_F(ModelErrorsTest, ErrorPropertiesFields) {
    // Uses its own location code, because the fields at the end of the list are cut from it. The
    // detail 18 is 0x12 and shows up in the summary as 0x000012.
    EnclosureError e(&north_, EnclosureError::ErrorType_InvalidBoardID, 220180123, 18);
    const ErrorPropertiesFields f = FormatErrorProperties(e);
    // The expected list is ordered and holds the name Version twice, so it could not be a map. The
    // unique number 0x06000201 combines class 6, type 2 and instance 1, which also appear as
    // separate fields. The location 220180123 splits into 2, 2, 018 and 0123, the last four
    // values, with leading zeros kept.
    EXPECT_EQ(f.ToList(),
              (PropertyList{
                  {"Auto Repair", "None"},
                  {"Error Class", "EnclosureError"},
                  {"Display Help", "DisplayHelpFile"},
                  {"Guide Repair", "None"},
                  {"Error Instance", "1"},
                  {"Unique Error Number", "0x06000201"},
                  {"Severity", "Warning"},
                  {"Source Number", "220180123"},
                  {"Error Type", "2"},
                  {"Error Context", "unknown"},
                  {"Summary", "warning: Invalid Board ID of 0x000012 on enclosure North"},
                  {"Version", "2"},
                  {"Version", "2"},
                  {"File", "018"},
                  {"Line", "0123"},
              }));
}

}  // namespace
}  // namespace qv
