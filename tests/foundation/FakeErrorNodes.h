/*
 * Gives tests small hand-filled nodes and enumeration texts to build errors from. Each specific
 * node joins FakeNode, which holds the name, with one subject interface, and its overrides return
 * plain fields set in the constructor. Enumeration values are answered as bare integers; the
 * functions further down turn some of them into texts and are installed while a FakeModelEnumTexts
 * object is alive.
 */
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "foundation/ErrorNode.h"
#include "foundation/ErrorSubjects.h"
#include "foundation/ModelEnumTexts.h"

namespace qv::test {

// Stand-ins for the model's nodes, implementing what errors read of them.
struct FakeNode : ErrorNode {
    explicit FakeNode(std::string n) : name(std::move(n)) {}
    std::string GetName() const override { return name; }
    std::string name;
};

// Can be passed both as an ErrorNode and as an EnclosureErrorSubject. The fields are public and
// read on each call, so a test may change them after construction. The model is not checked here;
// FakeRootNodeText has texts for 1, 21 and 32 only.
struct FakeEnclosure : FakeNode, EnclosureErrorSubject {
    FakeEnclosure(std::string n, std::uint32_t id, std::int32_t model)
        : FakeNode(std::move(n)), qvNetId(id), rootNodeType(model) {}
    std::uint32_t ErrorQvNetID() const override { return qvNetId; }
    std::int32_t ErrorRootNodeType() const override { return rootNodeType; }
    std::uint32_t qvNetId;
    std::int32_t rootNodeType;
};

struct FakeBindable : FakeNode, BindableErrorSubject {
    FakeBindable(std::string n, std::uint32_t id) : FakeNode(std::move(n)), qvNetId(id) {}
    std::uint32_t ErrorQvNetID() const override { return qvNetId; }
    std::uint32_t qvNetId;
};

struct FakeVM : FakeNode, VMErrorSubject {
    // The counts are given, not worked out from channels, so a test can set any combination, such
    // as more destinations than sources.
    FakeVM(std::string n, std::int32_t sources, std::int32_t destinations)
        : FakeNode(std::move(n)), sourceCount(sources), destinationCount(destinations) {}
    std::int32_t ErrorSourceChannelCount() const override { return sourceCount; }
    std::int32_t ErrorDestinationChannelCount() const override { return destinationCount; }
    std::int32_t sourceCount;
    std::int32_t destinationCount;
};

struct FakeController : FakeNode, ControllerErrorSubject {
    FakeController(std::string n, std::int32_t model)
        : FakeNode(std::move(n)), rootNodeType(model) {}
    std::int32_t ErrorRootNodeType() const override { return rootNodeType; }
    std::int32_t rootNodeType;
};

// Adds no data or overrides; only the subject type it derives from tells it from a plain FakeNode.
struct FakeAccessory : FakeNode, AccessoryErrorSubject {
    using FakeNode::FakeNode;
};

struct FakeSignal : FakeNode, SignalErrorSubject {
    FakeSignal(std::string n, std::int32_t type) : FakeNode(std::move(n)), signalType(type) {}
    std::int32_t ErrorSignalType() const override { return signalType; }
    std::int32_t signalType;
};

struct FakeMatrix : FakeNode, MatrixErrorSubject {
    // The enclosure is known by name alone. No FakeEnclosure is needed, and renaming one does not
    // change the name held here.
    FakeMatrix(std::string n, std::string enclosure)
        : FakeNode(std::move(n)), enclosureName(std::move(enclosure)) {}
    std::string ErrorEnclosureName() const override { return enclosureName; }
    std::string enclosureName;
};

struct FakeChannel : FakeNode, ChannelErrorSubject {
    FakeChannel(std::string n, std::int32_t number) : FakeNode(std::move(n)), channel(number) {}
    std::int32_t ErrorChannelNumber() const override { return channel; }
    std::int32_t channel;
};

struct FakeConnector : FakeNode, ConnectorErrorSubject {
    using FakeNode::FakeNode;
};

// A few values of each model enumeration, as the model's conversions give
// them; other values throw as the model's do.
inline std::string FakeRootNodeText(std::int32_t v) {
    // Values without a case throw, so a test can pass one such as 2 to exercise a failing
    // conversion.
    switch (v) {
        case 1:
            return "ZoCoreRootNode_Torvane";
        case 21:
            return "ZoCoreRootNode_LM10Controller";
        case 32:
            return "ZoCoreRootNode_QRD3";
        default:
            throw std::invalid_argument("Invalid Enumeration Type: ");
    }
}
inline std::string FakeConfigNodeTypeText(std::int32_t v) {
    switch (v) {
        case 13:
            return "ConfigNodeType_IOBoard";
        case 15:
            return "ConfigNodeType_CPUBoard";
        default:
            throw std::invalid_argument("Invalid ConfigNodeType: ");
    }
}
inline std::string FakeDirectionText(std::int32_t v) {
    switch (v) {
        case 0:
            return "ConnectorDirection_Input";
        case 1:
            return "ConnectorDirection_Output";
        default:
            throw std::invalid_argument("Invalid ConnectorDirection: ");
    }
}
inline std::string FakeSignalTypeText(std::int32_t v) {
    switch (v) {
        case 0:
            return "ConnectorSignalType_Audio";
        case 1:
            return "ConnectorSignalType_Video";
        default:
            throw std::invalid_argument("Invalid ConnectorSignalType Enumeration");
    }
}

// Installs the fake conversions for the life of the object.
class FakeModelEnumTexts {
public:
    FakeModelEnumTexts() { Install(true); }
    // Passes nullptr instead of restoring what was installed before, so keep one object alive at a
    // time: the end of an inner one would also undo the installation of an outer one.
    ~FakeModelEnumTexts() { Install(false); }
    // A copy would run the destructor a second time and undo the installation while the other
    // object is still alive.
    FakeModelEnumTexts(const FakeModelEnumTexts&) = delete;
    FakeModelEnumTexts& operator=(const FakeModelEnumTexts&) = delete;

private:
    static void Install(bool on) {
        // The same list serves installing and undoing, so an enumeration added here is covered at
        // both ends of the object's life.
        InstallModelEnumText(ModelEnumeration::ZoCoreRootNode, on ? FakeRootNodeText : nullptr);
        InstallModelEnumText(ModelEnumeration::ConfigNodeType,
                             on ? FakeConfigNodeTypeText : nullptr);
        InstallModelEnumText(ModelEnumeration::ConnectorDirection,
                             on ? FakeDirectionText : nullptr);
        InstallModelEnumText(ModelEnumeration::ConnectorSignalType,
                             on ? FakeSignalTypeText : nullptr);
    }
};

}  // namespace qv::test
