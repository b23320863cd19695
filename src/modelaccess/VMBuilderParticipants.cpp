// Participant statements of the virtual-matrix sub-builder: connector
// assignments and the generation of signals from connectors.

#include <fmt/format.h>

#include <memory>
#include <string>

#include "foundation/SourceFileIds.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/VMError.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/VMBuilder.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::VMBuilderParticipants;

// The default rating is the one that counts towards the build's error limit. The notice for
// connector 0 passes the warning rating instead.
QvError ErrorText(const std::string& text, std::int32_t rating = ErrorRating_Error) {
    return QvError(text.c_str(), rating);
}

}  // namespace

std::atomic<std::uint32_t> VMBuilder::generatedSignalCounter_{1};

// Only a look, not a reservation: another build may draw the number before the caller does.
std::uint32_t VMBuilder::PeekGeneratedSignalCounter() { return generatedSignalCounter_.load(); }

std::int32_t VMBuilder::ConnectorCount(const Enclosure& enclosure, ConnectorDirection direction) {
    // Every direction but input and both counts as output here, none included.
    const ConnectorDirection counted =
        direction == ConnectorDirection_Input || direction == ConnectorDirection_Both
            ? direction
            : ConnectorDirection_Output;
    return enclosure.GetConnectorListLength(counted, 0);
}

bool VMBuilder::BuildParticipant(std::uint16_t channel, Enclosure* enclosure,
                                 ConnectorDirection direction, ZCFNumbers connectors) {
    if (!vm_ || enclosure == nullptr) return false;
    ++participantCalls_;

    bool began = false;
    if (awaitingSignals_) {
        // Cleared even if no connector yields a signal below, so a later participant statement of
        // this VM does not begin generation a second time.
        awaitingSignals_ = false;
        generatingSignals_ = true;
        generationChannel_ = channel;
        generationDirection_ = direction;
        began = true;
    }
    // Only the channel and direction of the first statement create signals; the other channels of
    // the block connect to the same ones. If channel 1 brings four inputs, four signals arise and
    // channel 2 reuses them. This must run before AssignParticipant, which looks the signals up.
    if (generatingSignals_ && channel == generationChannel_ && direction == generationDirection_) {
        GenerateSignals(*enclosure, direction, connectors);
    }

    if (channel == 0) {
        errors_.AddError(texts::kChannelNumberZero);
    } else if (direction == ConnectorDirection_None) {
        errors_.AddError(texts::kDirectionNone);
    } else {
        AssignParticipant(channel, *enclosure, direction, connectors);
    }
    // A refused call still takes its place in the statement: the signals its
    // connectors stood for are passed over, not served by the next statement.
    CountParticipantCall(direction, connectors.size());
    return began;
}

void VMBuilder::CountParticipantCall(ConnectorDirection direction, std::size_t connectorCount) {
    // A statement of a block of both directions that comes one direction at
    // a time (the connector mapping's inputs, then its outputs) makes two
    // calls per channel, and both directions serve the same signals.
    const bool oneWayAtATime =
        channelDirection_ == ConnectorDirection_Both && direction != ConnectorDirection_Both;
    // With channels 1 and 2 in a block of both directions, served one direction at a time, a
    // statement is complete after four calls. If it lists three connectors, signalBase_ then goes
    // from 0 to 3 and the next statement starts at the fourth signal. Until then each call starts
    // at the same signal.
    if (participantCalls_ != channelNumbers_.size() * (oneWayAtATime ? 2 : 1)) return;
    signalBase_ += connectorCount;
    participantCalls_ = 0;
}

void VMBuilder::GenerateSignals(Enclosure& enclosure, ConnectorDirection direction,
                                ZCFNumbers connectors) {
    // Only the pure input direction reads input connectors; a statement for both directions takes
    // its signal types from the output connectors.
    const bool input = direction == ConnectorDirection_Input;
    for (const std::uint16_t n : connectors) {
        // Every connector takes a number, also one that then fails.
        const std::string name =
            fmt::format(fmt::runtime(texts::kGeneratedSignalName), vm_->GetName(),
                        enclosure.GetName(), generatedSignalCounter_.fetch_add(1));
        // Each connector has its own guard, so a bad one costs its own signal and the rest are
        // still generated. The number drawn for its name is not given back, which leaves a gap in
        // the names.
        errors_.Guard(texts::kTooManyErrorsNoStop, [&] {
            if (n == 0 || n > ConnectorCount(enclosure, direction)) {
                throw ErrorText(fmt::format(fmt::runtime(input ? texts::kInputConnectorOutOfRange
                                                               : texts::kOutputConnectorOutOfRange),
                                            n, enclosure.GetName()));
            }
            const Connector* connector =
                input ? enclosure.GetInputConnector(n, 0) : enclosure.GetOutputConnector(n, 0);
            if (connector == nullptr) {
                throw ErrorText(fmt::format(fmt::runtime(texts::kInvalidGeneratingConnector), n,
                                            input ? texts::kInputWord : texts::kOutputWord,
                                            enclosure.GetName()));
            }
            auto signal = std::make_unique<ZoSignal>(name, "", connector->GetSignalType());
            ZoSignal* added = signal.get();
            // The builder takes ownership before the VM sees the signal, since the VM only refers
            // to it. AddSignal then also enters it in signals_, where AssignOne finds it by
            // position.
            generatedSignals_.push_back(std::move(signal));
            AddSignal(added);
        });
    }
}

void VMBuilder::AssignParticipant(std::uint16_t channel, Enclosure& enclosure,
                                  ConnectorDirection direction, ZCFNumbers connectors) {
    const bool inputs =
        direction == ConnectorDirection_Input || direction == ConnectorDirection_Both;
    const bool outputs =
        direction == ConnectorDirection_Output || direction == ConnectorDirection_Both;
    // The signal count is read here, after any generation for this call, so signals just created
    // can be served.
    const ParticipantCall call{channel, enclosure, direction, vm_->GetSignalCount(),
                               ConnectorCount(enclosure, direction)};
    VirtualChannel* source = inputs ? vm_->GetChannel(ChannelDirection::Source, channel) : nullptr;
    VirtualChannel* destination =
        outputs ? vm_->GetChannel(ChannelDirection::Destination, channel) : nullptr;
    // A local copy, because the block's other channels must start at the same signal. With
    // signalBase_ 3, connectors 5 and 6 go to the signals at positions 3 and 4.
    std::size_t position = signalBase_;
    for (const std::uint16_t n : connectors) {
        // An error of the input side leaves the output side of the connector
        // undone.
        errors_.Guard(texts::kTooManyErrorsNoStop, [&] {
            if (inputs) AssignOne(call, true, source, n, position);
            if (outputs) AssignOne(call, false, destination, n, position);
        });
        // Advances outside the guard, so a connector that fails still uses up its signal and the
        // following ones are not shifted.
        ++position;
    }
}

void VMBuilder::AssignOne(const ParticipantCall& call, bool input, VirtualChannel* target,
                          std::uint16_t connector, std::size_t position) {
    if (connector > call.connectorCount) {
        throw ErrorText(fmt::format(fmt::runtime(input ? texts::kInputConnectorOutOfRange
                                                       : texts::kOutputConnectorOutOfRange),
                                    connector, call.enclosure.GetName()));
    }
    // Connector 0 leaves the signal unconnected on this side and records only a warning that names
    // it. In a statement for both directions the input side throws first, so just one warning
    // arises per connector.
    if (connector == 0) {
        throw ErrorText(fmt::format(fmt::runtime(input ? texts::kInvalidInputChannel
                                                       : texts::kInvalidOutputChannel),
                                    call.channel, GetSignalAt(position)->GetName()),
                        ErrorRating_Warning);
    }
    // Catches a statement with more connectors than signals left: with four signals and a start at
    // position 3, the first connector fits and the second, at position 4, is refused.
    if (position >= call.signalCount) throw ErrorText(texts::kUnsupportedKeywordChannel);
    ZoSignal* signal = GetSignalAt(position);
    const ChannelDirection side = input ? ChannelDirection::Source : ChannelDirection::Destination;
    int path = 1;
    // A refused assignment is raised as an error of the VM that carries the connector number and
    // the signal path, and the guard in AssignParticipant records it and goes on with the next
    // connector.
    if (!vm_->AssignConnectorOnSignalPath(side, call.channel, target, call.enclosure, signal,
                                          connector, path)) {
        VMError error(vm_.get(), VMError::ErrorType_InvalidConnectorNumber, QV_LOC(kFile),
                      ErrorDetail(std::int64_t{connector}));
        error.AppendText(fmt::format(
            fmt::runtime(input ? texts::kForInputSignalPath : texts::kForOutputSignalPath), path));
        throw std::move(error);
    }
}

}  // namespace qv
