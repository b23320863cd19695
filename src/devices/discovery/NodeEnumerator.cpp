/*
 * Turns answers from the device network into declarations on a core builder, in two walks. In the
 * first, broadcasts run with collect_ set, so the handlers only list the answering IDs; then
 * collect_ is cleared and each listed node is asked directly, which sends its answer through the
 * same handlers to Declare. The broadcast is repeated while the link's loss count suggests that
 * the list is short. The second walk takes a list of nodes, asks its enclosures for their VMs and
 * declares those in service. Both walks depend on builder_, which they set on entry.
 */
#include "devices/discovery/NodeEnumerator.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "devices/discovery/DiscoveryTexts.h"
#include "devices/requests/QvNetQuery.h"
#include "devices/requests/QvNetRequestWarning.h"
#include "foundation/CancelRequest.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"
#include "foundation/QvProgress.h"
#include "foundation/StateFiles.h"
#include "foundation/TextHelpers.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/Halvex.h"
#include "model/TypedText.h"
#include "modelaccess/BuildErrors.h"
#include "modelaccess/ZoCoreBuilder.h"

namespace qv {
namespace T = DiscoveryTexts;

namespace {

// Offsets of the enclosure words in the device-specific data.
constexpr std::size_t kInputCountOffset = 0;
// The words lie two bytes apart, so checking that an answer holds the output count also covers the
// input count before it.
constexpr std::size_t kOutputCountOffset = 2;
constexpr std::size_t kVariantOffset = 4;
// Attempts of the direct query of one node.
constexpr int kMaxNodeAttempts = 4;
// The progress of the direct queries and of the VM walk runs from 10 to 100.
constexpr std::int32_t kWalkStart = 10;
// Each walk divides this span by its number of nodes in whole numbers, so the bar may stop short
// of 100: 4 nodes give steps of 22 and end at 98.
constexpr std::int32_t kWalkSpan = 90;

// An enclosure word of the answer (the handlers that read one have checked
// that the answer holds it).
std::uint16_t EnclosureWord(const QvNetDeviceInfo& info, std::size_t offset) {
    // The 0 for an absent word cannot be told from a reported 0, which is why handlers call
    // HoldsEnclosureWord first.
    return info.TailField(offset).value_or(0);
}

std::string Decimal(std::uint32_t n) { return std::to_string(n); }

}  // namespace

// --- Default-name counters ----------------------------------------------------------------

DefaultNameCounters& DefaultNameCounters::Instance() {
    // Built on the first call and shared by every enumerator of the process, so numbering carries
    // on from one discovery to the next.
    static DefaultNameCounters counters;
    return counters;
}

std::uint32_t DefaultNameCounters::Next(DeclaringHandler handler) {
    // Incremented before use, so the first number handed out is 1. The increment is atomic, so two
    // callers never get the same number from one counter.
    return ++counters_[static_cast<std::size_t>(handler)];
}

std::uint32_t DefaultNameCounters::Current(DeclaringHandler handler) const {
    return counters_[static_cast<std::size_t>(handler)].load();
}

void DefaultNameCounters::ResetForTests() {
    for (auto& counter : counters_) counter = 0;
}

// --- Texts and kinds ---------------------------------------------------------------------

NodeEnumerator::NodeEnumerator(ExceptionAccumulator& errors, const DiscoveryTiming& timing)
    : errors_(errors), timing_(timing) {}

std::string NodeEnumerator::NameText(const QvNetDeviceInfo& info) {
    const auto end = std::find(info.name.begin(), info.name.end(), '\0');
    // A name that fills its field may have no NUL; find then gives the end and the field length is
    // the bound.
    const auto length = std::min<std::size_t>(static_cast<std::size_t>(end - info.name.begin()),
                                               kDeviceNameFieldLength);
    return FittedName(std::string_view(info.name).substr(0, length));
}

std::string NodeEnumerator::VersionText(const QvNetDeviceInfo& info) {
    return Decimal(info.major) + "." + Decimal(info.minor) + "." + Decimal(info.build);
}

ZoCoreRootNode NodeEnumerator::TorvaneKind(std::uint16_t inputs, std::uint16_t outputs) {
    // Both counts must be 128; a 128 by 64 answer gives the plain Torvane kind.
    return inputs == 128 && outputs == 128 ? ZoCoreRootNode_Torvane128 : ZoCoreRootNode_Torvane;
}

ZoCoreRootNode NodeEnumerator::HalvexKind(std::uint16_t inputs, std::uint16_t outputs,
                                          std::uint32_t productType) {
    // Sizes are reported in connectors (five per board) or in boards.
    const auto is = [inputs, outputs](int in, int out) {
        // Both counts are read in the same unit. 40 by 20 connectors divide to 8 by 4, and 8 by 4
        // boards match directly. The division drops remainders, so 44 by 24 counts as 8 by 4 too.
        return (inputs / 5 == in && outputs / 5 == out) || (inputs == in && outputs == out);
    };
    enum class Size { EightByFour, EightByEight, TwelveByFour, Other };
    Size size = Size::Other;
    if (is(8, 4)) {
        size = Size::EightByFour;
    } else if (is(8, 8)) {
        size = Size::EightByEight;
    } else if (is(12, 4)) {
        size = Size::TwelveByFour;
    }
    // Product types 0 and 1 have no 12 by 4 kind of their own here: that size shares the 12x8 kind
    // with unmatched sizes. Other product types take the CPU32 kinds, where 12 by 4 is told apart.
    if (productType == 0 || productType == 1) {
        switch (size) {
            case Size::EightByFour: return ZoCoreRootNode_Halvex8x4;
            case Size::EightByEight: return ZoCoreRootNode_Halvex8x8;
            default: return ZoCoreRootNode_Halvex12x8;
        }
    }
    switch (size) {
        case Size::EightByFour: return ZoCoreRootNode_Halvex8x4CPU32;
        case Size::EightByEight: return ZoCoreRootNode_Halvex8x8CPU32;
        case Size::TwelveByFour: return ZoCoreRootNode_Halvex12x4CPU32;
        default: return ZoCoreRootNode_Halvex12x8CPU32;
    }
}

ZoCoreRootNode NodeEnumerator::FrontPanelKind(std::uint32_t productType) {
    switch (productType) {
        case 2: return ZoCoreRootNode_LM10Controller;
        case 3:
        case 4: return ZoCoreRootNode_LM20Controller;
        case 13: return ZoCoreRootNode_64Key_MarlowController;
        default: return ZoCoreRootNode_FrontPanel;
    }
}

ZoCoreRootNode NodeEnumerator::KeyedFrontPanelKind(std::uint32_t productType) {
    switch (productType) {
        case 1: return ZoCoreRootNode_8x4JWController;
        case 2: return ZoCoreRootNode_12x8JWController;
        case 3: return ZoCoreRootNode_LM32Controller;
        case 4: return ZoCoreRootNode_8x8JWController;
        case 6: return ZoCoreRootNode_40Key_LM15Controller;
        case 7: return ZoCoreRootNode_32Key_LM15Controller;
        case 8: return ZoCoreRootNode_16Key_LM15Controller;
        // An unlisted product type gets the same kind as type 3, so a new controller type is
        // declared as an LM32 until it has a case here.
        default: return ZoCoreRootNode_LM32Controller;
    }
}

ZoCoreRootNode NodeEnumerator::QRDKind(std::uint32_t productType) {
    switch (productType) {
        case 2:
        case 4:
        case 5:
        case 6: return ZoCoreRootNode_QRD12;
        default: return ZoCoreRootNode_QRD3;
    }
}

const char* NodeEnumerator::RTVWord(std::uint32_t productType) {
    return productType >= 3 && productType <= 6 ? T::kBrevantRTVWord : T::kTorvaneRTVWord;
}

// --- Handlers ------------------------------------------------------------------------------

bool NodeEnumerator::Collected(std::uint32_t source) {
    // nodes_ grows over all broadcasts of a walk, while answered_ holds only the current one;
    // CollectNodes compares the two. Both are sets, so a device that answers twice counts once.
    // False tells the handler to go on and declare.
    if (!collect_) return false;
    nodes_.insert(source);
    answered_.insert(source);
    return true;
}

std::string NodeEnumerator::DeclaredName(const QvNetDeviceInfo& info, DeclaringHandler handler,
                                         const char* word) {
    DefaultNameCounters& counters = DefaultNameCounters::Instance();
    std::string name = NameText(info);
    // The counter advances only for a device that needs a number. The first nameless device of a
    // handler gets the word followed by 1, and a named device in between uses up no number.
    if (name.empty()) name = word + Decimal(counters.Next(handler));
    // The placeholder name is kept but numbered, from the same counter as the empty names, so
    // several devices that report it stay distinct.
    if (name == T::kUnnamed) name += Decimal(counters.Next(handler));
    return name;
}

void NodeEnumerator::Declare(std::uint32_t source, const QvNetDeviceInfo& info,
                             DeclaringHandler handler, const char* word, ZoCoreRootNode kind,
                             const std::uint16_t* variant) {
    if (builder_ == nullptr) return;  // an answer outside a walk
    const std::string name = DeclaredName(info, handler, word);
    // The variant has to reach the builder before Declare; the version and the product type follow
    // it, as they apply to the node just declared.
    if (variant != nullptr) builder_->SetDeclaredVariant(*variant);
    builder_->Declare(kind, source, name, std::string_view());
    builder_->SetDeclaredVersion(VersionText(info));
    builder_->SetProductType(static_cast<std::int32_t>(info.productType));
}

bool NodeEnumerator::HoldsEnclosureWord(std::uint32_t source, const QvNetDeviceInfo& info,
                                        std::size_t offset) {
    // A false answer makes the handler return before Declare, so a record too short to give its
    // kind or variant yields a warning instead of a node built from zeros.
    if (info.TailField(offset).has_value()) return true;
    HandleUnexpectedAnswer({QueryError_ShortRecord, source, info.category});
    return false;
}

void NodeEnumerator::HandleUnexpectedAnswer(const QvNetQueryError& error) {
    // Broadcast answers are dropped with the broadcast; a direct answer is
    // the device's own and is reported.
    if (collect_ || builder_ == nullptr || error.code == QueryError_NotAGroup) return;
    const std::string text = T::kUnexpectedAnswerBefore + HexIdString(error.source) +
                             T::kUnexpectedAnswerAfter;
    errors_.Add(QvError(text.c_str(), ErrorRating_Warning));
}

void NodeEnumerator::HandleTorvane(std::uint32_t source, const QvNetDeviceInfo& info) {
    // Listing comes before the length check here and in the other handlers that read enclosure
    // words: a device whose broadcast answer is short is still listed and asked directly.
    if (Collected(source)) return;
    // The kind comes from the input and output counts.
    if (!HoldsEnclosureWord(source, info, kOutputCountOffset)) return;
    Declare(source, info, DeclaringHandler::Torvane, T::kTorvaneWord,
            TorvaneKind(EnclosureWord(info, kInputCountOffset),
                        EnclosureWord(info, kOutputCountOffset)));
}

void NodeEnumerator::HandleFourWTR(std::uint32_t source, const QvNetDeviceInfo& info) {
    if (Collected(source)) return;
    Declare(source, info, DeclaringHandler::FourWTR, T::kFourWTRWord, ZoCoreRootNode_4WTRa);
}

void NodeEnumerator::HandleQuillet(std::uint32_t source, const QvNetDeviceInfo& info) {
    if (Collected(source)) return;
    Declare(source, info, DeclaringHandler::Quillet, T::kQuilletWord, ZoCoreRootNode_4WR);
}

void NodeEnumerator::HandleHalvex(std::uint32_t source, const QvNetDeviceInfo& info) {
    if (Collected(source)) return;
    if (!HoldsEnclosureWord(source, info, kOutputCountOffset)) return;
    Declare(source, info, DeclaringHandler::Halvex, T::kHalvexWord,
            HalvexKind(EnclosureWord(info, kInputCountOffset),
                       EnclosureWord(info, kOutputCountOffset), info.productType));
}

void NodeEnumerator::Handle8W3000(std::uint32_t source, const QvNetDeviceInfo& info) {
    if (Collected(source)) return;
    Declare(source, info, DeclaringHandler::EightW3000, T::k8W3000Word, ZoCoreRootNode_8WMBa);
}

void NodeEnumerator::HandleSaberin(std::uint32_t source, const QvNetDeviceInfo& info) {
    if (Collected(source)) return;
    if (!HoldsEnclosureWord(source, info, kVariantOffset)) return;
    // Read into a local because Declare takes a pointer, where null means that the kind has no
    // variant.
    const std::uint16_t variant = EnclosureWord(info, kVariantOffset);
    Declare(source, info, DeclaringHandler::Saberin, T::kSaberinWord, ZoCoreRootNode_Saberin,
            &variant);
}

void NodeEnumerator::HandleTorvaneQJ(std::uint32_t source, const QvNetDeviceInfo& info) {
    if (Collected(source)) return;
    Declare(source, info, DeclaringHandler::TorvaneQJ, T::kTorvaneQJWord, ZoCoreRootNode_16W);
}

void NodeEnumerator::HandleRTV(std::uint32_t source, const QvNetDeviceInfo& info) {
    if (Collected(source)) return;
    if (!HoldsEnclosureWord(source, info, kVariantOffset)) return;
    const std::uint16_t variant = EnclosureWord(info, kVariantOffset);
    Declare(source, info, DeclaringHandler::RTV, RTVWord(info.productType),
            ZoCoreRootNode_TorvaneRTV, &variant);
}

void NodeEnumerator::HandleUnknownController(std::uint32_t source, const QvNetDeviceInfo&) {
    (void)Collected(source);
}

void NodeEnumerator::HandleFrontPanel(std::uint32_t source, const QvNetDeviceInfo& info) {
    if (Collected(source)) return;
    Declare(source, info, DeclaringHandler::FrontPanel, T::kFrontPanelWord,
            FrontPanelKind(info.productType));
}

void NodeEnumerator::HandleKeyedFrontPanel(std::uint32_t source, const QvNetDeviceInfo& info) {
    if (Collected(source)) return;
    Declare(source, info, DeclaringHandler::KeyedFrontPanel, T::kKeyedFrontPanelWord,
            KeyedFrontPanelKind(info.productType));
}

void NodeEnumerator::HandleQRD(std::uint32_t source, const QvNetDeviceInfo& info) {
    if (Collected(source)) return;
    Declare(source, info, DeclaringHandler::QRD, T::kQRDWord, QRDKind(info.productType));
    // Declare returns quietly when there is no builder, so the calls below need a guard of their
    // own.
    if (builder_ == nullptr) return;
    // The preset mode goes first: the controller takes its device class from
    // both values.
    const std::uint32_t type = info.productType;
    // The product type sets three things separately: kind, preset mode and display. Type 5 becomes
    // a QRD12 with preset mode and display 2; type 6 differs from it only in display 3; type 4 is
    // a QRD12 with display 3 and no preset mode.
    if (type == 5 || type == 6) builder_->SetDiscoveredPresetMode(true, 0);
    builder_->SetDisplay(type == 1 || type == 2 || type == 5 ? 2 : 3);
}

void NodeEnumerator::HandleStatusPanel(std::uint32_t source, const QvNetDeviceInfo& info) {
    if (Collected(source)) return;
    Declare(source, info, DeclaringHandler::StatusPanel, T::kStatusPanelWord,
            ZoCoreRootNode_StatusPanel);
}

void NodeEnumerator::HandleStatusDisplayUnit(std::uint32_t source, const QvNetDeviceInfo& info) {
    if (Collected(source)) return;
    Declare(source, info, DeclaringHandler::StatusDisplayUnit, T::kStatusDisplayUnitWord,
            ZoCoreRootNode_SDU16);
}

void NodeEnumerator::HandlePowerSupply(std::uint32_t source, const QvNetDeviceInfo& info) {
    if (Collected(source)) return;
    Declare(source, info, DeclaringHandler::PowerSupply, T::kPowerSupplyWord,
            ZoCoreRootNode_PowerSupply);
}

// --- The device walk --------------------------------------------------------------------------

void NodeEnumerator::Pause(QvProgress& progress, std::int32_t position) const {
    // At least one millisecond, since with a slice of zero the time left would never shrink and
    // the loop would not end.
    const auto slice = std::max(timing_.pauseSlice, std::chrono::milliseconds(1));
    auto left = timing_.silentNodePause;
    while (left > std::chrono::milliseconds::zero()) {
        // The last slice is cut to what is left. A pause of 250 ms in slices of 100 ms waits 100,
        // 100 and 50, with a checkpoint after the first two.
        const auto wait = std::min(left, slice);
        SleepUnlessCancelled(wait);
        left -= wait;
        // The checkpoint: a cancelled progress throws here.
        if (left > std::chrono::milliseconds::zero()) progress.UpdatePercent(position);
    }
}

bool NodeEnumerator::CollectNodes(QvProgress& progress, QvNetQuery& query) {
    // While this is set the handlers list IDs and declare nothing. It must be false again before
    // QueryNodes runs, or the direct answers would only be listed once more.
    collect_ = true;
    for (int broadcast = 1;; ++broadcast) {
        // Only the answers of this broadcast are forgotten; nodes_ keeps those of the earlier
        // ones, as a device lost now may have been read before.
        answered_.clear();
        const std::uint64_t before = query.GetReceiveLossCount();
        {
            // Errors of the broadcast are dropped: the walk goes on with what came.
            ExceptionAccumulator broadcastErrors;
            (void)query.BroadcastQuery(broadcastErrors, *this);
        }
        // Example: the first broadcast reads 8 answers and loses 2, so 8 listed nodes fall short
        // of 10 and it is sent again. The second reads 9 and loses 1; if the list has grown to 10
        // by then, it is whole despite the loss.
        const std::uint64_t lost = LossSince(query, before);
        // Each device answers a broadcast once: this one had answered_ plus
        // lost answers, and the list holds them all when it is that long.
        if (lost == 0 || nodes_.size() >= answered_.size() + lost) break;
        // Tested after the proof above, so the last permitted broadcast can still succeed. The IDs
        // gathered so far stay in nodes_, and DiscoverNodes clears them.
        if (broadcast >= kMaxDiscoveryBroadcasts) {
            collect_ = false;
            errors_.Add(QvError(fmt::format(T::kAnswersLost, lost, broadcast).c_str(),
                                ErrorRating_Error));
            return false;
        }
        (void)LogDiagnostic(fmt::format(T::kAnswersLostTrace, lost, broadcast));
        progress.SetTitle(T::kAskingAgain);
    }
    collect_ = false;
    return true;
}

std::uint64_t NodeEnumerator::LossSince(QvNetQuery& query, std::uint64_t before) {
    // With 5 counted before and 2 now, the link was rebuilt and the loss is 2; the plain unsigned
    // difference would wrap to a huge number.
    const std::uint64_t now = query.GetReceiveLossCount();
    // A link built anew meanwhile counts from 0.
    return now >= before ? now - before : now;
}

void NodeEnumerator::QueryNodes(ZoCoreBuilder& builder, QvProgress& progress,
                                const std::vector<std::uint32_t>& ids) {
    std::int32_t step = kWalkStart;
    // A later round may add no nodes; range and title then stay as they are, and the division
    // below never sees zero.
    if (!ids.empty()) {
        progress.SetRange(100);
        // The cap keeps the cast in range without changing the result: from 91 nodes on, the
        // whole-number step is 0 and the bar stays at its start while the titles still change.
        step = kWalkSpan / static_cast<std::int32_t>(std::min<std::size_t>(ids.size(), 91));
        progress.SetTitle(Decimal(static_cast<std::uint32_t>(ids.size())) + T::kNodesDiscovered);
    }
    std::int32_t position = kWalkStart;
    progress.UpdatePercent(position);

    // What the query itself reports or raises goes to the builder's accumulator, while the
    // warnings about silent nodes go to errors_.
    ExceptionAccumulator& builderErrors = builder.GetAccumulator();
    for (const std::uint32_t id : ids) {
        // Only tries without an answer are counted, in the branch below. The loop ends on an
        // answer, on a raised error or at the limit.
        for (int attempts = 0;;) {
            bool answered = false;
            bool raised = false;
            try {
                QvNetQuery query;
                answered = query.QueryNode(builderErrors, id, *this);
                progress.SetTitle(HexIdString(id) + T::kNodeResponding);
            } catch (BuildLimitError&) {
                // This handler stands ahead of the one for QvError so that the limit ends the
                // whole walk and is not filed as the trouble of one node.
                throw;  // ends the build
            } catch (QvError& error) {
                builderErrors.Add(std::move(error));
                // A raised error still takes the unanswered branch once, with its warning and
                // pause, but the node is not asked again.
                raised = true;
            }
            // The enumerator is itself the handler passed to QueryNode, so the declaration is made
            // from there. End is called on the answer alone, whether or not a handler declared
            // something.
            if (answered) {
                (void)builder.End();
            } else {
                const std::string text =
                    T::kNoResponseFromDevice + HexIdString(id) + T::kWaitingToTryAgain;
                ++attempts;
                // The last silence leaves the node out of the model: a read
                // of the network that failed.
                if (attempts >= kMaxNodeAttempts) {
                    // Only the last try counts as a failed read, which makes the discovery
                    // incomplete. A device that is silent twice and then answers leaves two plain
                    // warnings, and the model can still be complete.
                    errors_.Add(FailedReadError(text, ErrorRating_Warning));
                } else {
                    errors_.Add(QvError(text.c_str(), ErrorRating_Warning));
                }
                progress.SetTitle(text);
                Pause(progress, position);
            }
            if (answered || raised || attempts >= kMaxNodeAttempts) break;
        }
        position += step;
        progress.UpdatePercent(position);
    }
}

bool NodeEnumerator::DiscoverNodes(ZoCoreBuilder& builder, QvProgress& progress) {
    builder_ = &builder;
    answersLost_ = false;
    // Cleared once for each walk and not for each round, so the rounds add to one list.
    nodes_.clear();
    progress.SetRange(2);
    progress.SendTick();

    // The scope keeps the link up from the first count of lost answers to
    // the last.
    QvNetQuery query;
    // Kept over all rounds, so that a node listed by several broadcasts is asked, and thus
    // declared, only once.
    std::set<std::uint32_t> queried;
    std::chrono::steady_clock::duration firstWalk{};
    for (int round = 1;; ++round) {
        if (!CollectNodes(progress, query)) {
            answersLost_ = true;
            nodes_.clear();
            return false;
        }
        progress.SendTick();
        // Counted after the broadcasts are done, so losses that CollectNodes has already dealt
        // with do not count as late answers.
        const std::uint64_t collected = query.GetReceiveLossCount();
        const auto walkStart = std::chrono::steady_clock::now();
        std::vector<std::uint32_t> fresh;
        for (const std::uint32_t id : nodes_) {
            // insert reports true only for an ID not yet asked. If round 1 lists 3 and 7 and round
            // 2 adds 5, round 2 asks 5 alone. The set's order keeps the IDs ascending within a
            // round.
            if (queried.insert(id).second) fresh.push_back(id);
        }
        QueryNodes(builder, progress, fresh);
        // A later round watches for late answers at least as long as the
        // first one did, though it has fewer nodes to ask: a device that
        // answers every broadcast late is seen late again.
        const auto walked = std::chrono::steady_clock::now() - walkStart;
        if (round == 1) {
            firstWalk = walked;
        } else if (walked < firstWalk) {
            // If the first walk took 8 seconds and this one 1.5, the wait is 6.5 seconds. Rounding
            // up to whole milliseconds keeps the watch from ending short of the first. The loss
            // count must be read after this wait, not before.
            SleepUnlessCancelled(
                std::chrono::ceil<std::chrono::milliseconds>(firstWalk - walked));
        }
        // Answers that came for no waiting request while the nodes were
        // asked: an answer to a broadcast whose window had closed proves its
        // list short. The broadcast is made again, and the nodes it adds are
        // asked in turn, until a round sees no such answer.
        const std::uint64_t late = LossSince(query, collected);
        if (late == 0) break;
        // By now the builder has been given nodes from the rounds so far, so a false answer here
        // does not mean that it is empty. AnswersLost tells this end from a network where no
        // device answered.
        if (round >= kMaxDiscoveryBroadcasts) {
            errors_.Add(QvError(fmt::format(T::kAnswersLate, late, round).c_str(),
                                ErrorRating_Error));
            answersLost_ = true;
            nodes_.clear();
            return false;
        }
        (void)LogDiagnostic(fmt::format(T::kAnswersLateTrace, late, round));
        progress.SetTitle(T::kAskingAgain);
    }
    return !nodes_.empty();
}

// --- The VM walk ----------------------------------------------------------------------------

bool NodeEnumerator::IsMetaVM(const Enclosure& enclosure, std::uint16_t vm,
                              ZoCoreRootNode& kind) {
    ExceptionAccumulator errors;  // the failures only make it an ordinary VM
    QvNetQuery query;
    VMDefinition definition;
    // The second request is made only when the first fails. When both fail the answer is false and
    // kind is untouched, so the caller's preset kind stands.
    if (!query.GetVMDefinition(errors, enclosure.GetQvNetID(), vm, definition) &&
        !query.GetVMDefinition(errors, enclosure.GetQvNetID(), vm, definition)) {
        return false;
    }
    // Tested first, so this bit wins when both are set: flags of 0x30 give an MSRVM, 0x20 alone a
    // LoopingVM.
    if ((definition.flags & kDualStageVMFlag) != 0) {
        kind = ZoCoreRootNode_MSRVM;
        return true;
    }
    if ((definition.flags & kLoopingVMFlag) != 0) {
        kind = ZoCoreRootNode_LoopingVM;
        return true;
    }
    return false;
}

bool NodeEnumerator::DiscoverVirtualMatrices(ZoCoreBuilder& builder, QvProgress& progress,
                                             const NodeList& nodes) {
    if (nodes.empty()) return false;
    builder_ = &builder;
    bool declared = false;
    progress.SetTitle(T::kDiscoveringVirtualMatrices);
    std::int32_t position = kWalkStart;
    // The list is known not to be empty here, so the divisor is at least 1. Entries that are no
    // enclosures count too, as the position advances for every entry.
    const std::int32_t step =
        kWalkSpan / static_cast<std::int32_t>(std::min<std::size_t>(nodes.size(), 91));
    progress.UpdatePercent(position);
    // Holds VM numbers, not addresses, and spans all enclosures of the walk.
    std::set<std::uint16_t> declaredVMs;

    for (ConfigNode* node : nodes) {
        auto* enclosure = node != nullptr && node->GetNodeType() == ConfigNodeType_Enclosure
                              ? dynamic_cast<Enclosure*>(node)
                              : nullptr;
        // Null entries and other kinds of node are passed over and only move the progress.
        if (enclosure != nullptr) {
            std::vector<std::uint16_t> vms;
            std::vector<std::uint8_t> states;
            // Stays false when the request raises an error, so the loop below then runs zero times
            // and the walk reaches the next enclosure.
            bool listed = false;
            try {
                QvNetQuery query;
                ExceptionAccumulator listErrors;
                listed = query.GetVMList(listErrors, enclosure->GetQvNetID(), kVMListCapacity,
                                         vms, states);
            } catch (QvError& error) {
                const auto* halvex = dynamic_cast<const Halvex*>(enclosure);
                if (halvex != nullptr && halvex->IsNeuronBased()) {
                    errors_.Add(QvError(T::kNeuronHalvexWithoutVMs, ErrorRating_Warning));
                } else {
                    errors_.Add(std::move(error));
                }
            }
            // Numbers and states are parallel lists; the shorter one bounds the loop so that
            // neither is read past its end.
            const std::size_t count = listed ? std::min(vms.size(), states.size()) : 0;
            // The state is tested before the number is recorded. If one enclosure lists VM 5 with
            // state 1 and a later one lists it with state 0, the first leaves no trace and the
            // second declares it. Recording first would lose that VM.
            for (std::size_t i = 0; i < count; ++i) {
                // A VM that two enclosures report in service is declared once.
                if (states[i] != 0 || !declaredVMs.insert(vms[i]).second) continue;
                // The ordinary kind is the default that IsMetaVM replaces only for a meta VM,
                // which is why its answer can be ignored.
                ZoCoreRootNode kind = ZoCoreRootNode_VirtualMatrix;
                (void)IsMetaVM(*enclosure, vms[i], kind);
                // VM 5 is declared under the ID 0x80000005, its name being the prefix followed by
                // 5.
                builder.Declare(kind, kVMAddressBase + vms[i], T::kVMNamePrefix + Decimal(vms[i]),
                                std::string_view());
                declared = true;
                (void)builder.End();
            }
        }
        position += step;
        progress.UpdatePercent(position);
    }
    // Reports declarations, not readable lists: enclosures that answered but have no VM in service
    // still give false.
    return declared;
}

}  // namespace qv
