/*
 * Implements a catalogue signal as a node with two bases: the name lives in ConfigNode, the
 * description in RootNode as its abbreviation, and only the signal type is stored here. Compare
 * grades two signals by name and type, the category tests sort the type alone, and Update is the
 * one path that changes an existing signal. Destruction first detaches the signal from the virtual
 * matrices.
 */
#include "model/ZoSignal.h"

#include "foundation/ExceptionAccumulator.h"
#include "model/INIError.h"
#include "model/Reporter.h"
#include "model/VMReferences.h"

namespace qv {
namespace {

// The weights add up to 80, not 100; Compare divides by their sum, so they can be changed
// independently.
constexpr int kNameWeight = 30;
constexpr int kTypeWeight = 50;

}  // namespace

ZoSignal::ZoSignal(const std::string& name, const std::string& description,
                   ConnectorSignalType signalType)
    : ConfigNode(name), RootNode(description), signalType_(signalType) {}

// The RootNode part is built afresh from the description instead of being copied.
ZoSignal::ZoSignal(const ZoSignal& other)
    : ConfigNode(other), RootNode(other.GetAbbreviation()), signalType_(other.signalType_) {}

// The detaching runs in the destructor body, while the name, type and both bases are still intact.
ZoSignal::~ZoSignal() { DetachSignalFromVirtualMatrices(*this); }

void ZoSignal::Accept(Reporter& reporter) {
    SignalReport report;
    report.description = GetDescription();
    report.name = GetName();
    report.signalType = signalType_;
    report.nodeId = GetId();
    reporter.ReportSignal(report);
}

std::unique_ptr<ConfigNode> ZoSignal::Clone() const {
    // The copy constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ConfigNode>(new ZoSignal(*this));
}

int ZoSignal::Compare(const ConfigNode& other, ExceptionAccumulator& /*errors*/,
                      CompareFlags& flags) const {
    const auto* signal = other.GetNodeType() == ConfigNodeType_Signal
                             ? dynamic_cast<const ZoSignal*>(&other)
                             : nullptr;
    if (signal == nullptr || signal->GetRootNodeType() != GetRootNodeType()) {
        flags.set(CompareGrade_Incompatible);
        return 0;
    }
    // Set before the checks and not withdrawn by them: a mismatch adds its grade beside this one,
    // so this flag alone does not prove equality. Descriptions are not compared.
    flags.set(CompareGrade_Identical);
    int matched = 0;
    if (GetName() == signal->GetName()) {
        matched += kNameWeight;
    } else {
        flags.set(CompareGrade_Functional);
    }
    if (signalType_ == signal->signalType_) {
        matched += kTypeWeight;
    } else {
        flags.set(CompareGrade_Incompatible);
    }
    // Integer division: an equal name alone gives 30 * 100 / 80 = 37, an equal type alone 62, both
    // 100.
    return matched * 100 / (kNameWeight + kTypeWeight);
}

bool ZoSignal::SetName(const std::string& /*name*/) { return false; }

bool ZoSignal::IsAudio() const {
    switch (signalType_) {
        case ConnectorSignalType_Audio:
        case ConnectorSignalType_Stereo:
        case ConnectorSignalType_SerialDigitalAudio:
        case ConnectorSignalType_OpticalAudio:
            return true;
        default:
            return false;
    }
}

// Similar names fall on different sides: SerialDigital and OpticalDigital count as video,
// SerialDigitalAudio and OpticalAudio as audio.
bool ZoSignal::IsVideo() const {
    switch (signalType_) {
        case ConnectorSignalType_Video:
        case ConnectorSignalType_WideBand:
        case ConnectorSignalType_UltraWide:
        case ConnectorSignalType_SerialDigital:
        case ConnectorSignalType_SD_SerialDigitalVideo:
        case ConnectorSignalType_HD_SerialDigitalVideo:
        case ConnectorSignalType_SVideo:
        case ConnectorSignalType_OpticalDigital:
        case ConnectorSignalType_OpticalVideo:
        case ConnectorSignalType_DVI:
        case ConnectorSignalType_QJ_1:
        case ConnectorSignalType_QJ_2:
        case ConnectorSignalType_QJ_3:
        case ConnectorSignalType_QJ_4:
        case ConnectorSignalType_HDMI:
            return true;
        default:
            return false;
    }
}

bool ZoSignal::IsSync() const {
    return signalType_ == ConnectorSignalType_Sync || signalType_ == ConnectorSignalType_HVSync;
}

bool ZoSignal::IsData() const {
    switch (signalType_) {
        case ConnectorSignalType_Firewire:
        case ConnectorSignalType_USB:
        case ConnectorSignalType_422_X:
        case ConnectorSignalType_422_Y:
            return true;
        default:
            return false;
    }
}

void ZoSignal::Update(const RootNode& other, ExceptionAccumulator& errors) {
    const auto* signal = dynamic_cast<const ZoSignal*>(&other);
    if (signal == nullptr) return;
    // The description is taken before the name is checked and the type after it, so a nameless
    // source still changes both.
    SetAbbreviation(signal->GetAbbreviation());
    const std::string name = signal->GetName();
    if (name.empty()) {
        errors.Add(INIError(INIError::ErrorType_InvalidSignalAbbreviation, "Invalid abbreviation"));
    } else {
        // The qualified call is needed because this class's own SetName refuses every name.
        ConfigNode::SetName(name);
    }
    signalType_ = signal->signalType_;
}

bool ZoSignal::Matches(const ZoSignal& other) const {
    return GetName() == other.GetName() && signalType_ == other.signalType_;
}

}  // namespace qv
