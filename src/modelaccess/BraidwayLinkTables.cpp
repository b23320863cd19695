/*
 * Works out which centre-side port each front and back link of a multi-path frame lands on. Build
 * tests that a matrix and its replicas fit the free connectors and calls PlaceLinks for each copy.
 * PlaceLinks checks one block against both sides, writes both tables and then moves the used
 * nodes, used centres and free connectors on, so each block starts where the one before ended. The
 * inverse tables are derived from the front and back tables on demand, and after that block
 * placement and single-link changes keep them in step.
 */
#include "modelaccess/BraidwayLinkTables.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "modelaccess/ModelAccessTexts.h"

namespace qv {

namespace txt = texts::linktables;

namespace {

// Centre nodes per node span, Torvane (A) and Torvane128 (B); the last entry
// of each closes the table.
constexpr std::array<std::uint16_t, 18> kTorvaneCenters = {0, 2,  3,  6,  6,  6,  9,  9,  9,
                                                           18, 18, 18, 18, 18, 18, 18, 18, 0};
// Spans 5 to 8 take 18 centres. Span 9 hits the closing 0, which PlaceLinks refuses; span 10 is
// past the array, which Lookup refuses.
constexpr std::array<std::uint16_t, 10> kTorvane128Centers = {0, 2, 3, 6, 9, 18, 18, 18, 18, 0};

constexpr std::uint16_t k8WMBaSpan = 8;
constexpr std::uint16_t k8WMBaCenters = 10;

[[noreturn]] void Fail(const char* text) { throw std::runtime_error(text); }

// Shared by the lookup, the zero-centre test and CheckFits. The format is parsed at run time, so
// the text must hold only placeholders that one integer can fill.
[[noreturn]] void FailSpan(std::int64_t span) {
    throw std::runtime_error(fmt::format(fmt::runtime(txt::kSpanOutsideTables), span));
}

template <std::size_t N>
std::uint16_t Lookup(const std::array<std::uint16_t, N>& table, std::uint16_t span) {
    if (span >= table.size()) FailSpan(span);
    return table[span];
}

}  // namespace

// A result of 0 means no centre nodes, for span 0 or for a table's closing entry, so callers must
// test it before dividing by it. The 8WMBa has one size only and refuses even span 0.
std::uint16_t GetBraidwayLinkCount(ZoCoreRootNode kind, std::uint16_t span) {
    switch (kind) {
        case ZoCoreRootNode_Torvane:
            return Lookup(kTorvaneCenters, span);
        case ZoCoreRootNode_Torvane128:
            return Lookup(kTorvane128Centers, span);
        case ZoCoreRootNode_8WMBa:
            if (span != k8WMBaSpan) Fail(txt::kSplitUnsupported8WMBa);
            return k8WMBaCenters;
        default:
            Fail(txt::kNotTorvane);
    }
}

// Delegates with tables full of kUnusedLink, then sets the free connectors, which the other
// constructor leaves at 0.
BraidwayLinkTables::BraidwayLinkTables(const BraidwayMetrics& metrics, ZoCoreRootNode kind)
    : BraidwayLinkTables(metrics, Table(metrics.GetFrontLinkCount(), kUnusedLink),
                         Table(metrics.GetBackLinkCount(), kUnusedLink), kind) {
    remainingInputs_ =
        static_cast<std::uint16_t>(metrics.GetInputNodeSize() * metrics.GetInputNodeCount());
    remainingOutputs_ =
        static_cast<std::uint16_t>(metrics.GetOutputNodeSize() * metrics.GetOutputNodeCount());
}

// The free connectors stay 0 here, so Build refuses a matrix with connectors on tables taken over
// this way until PlaceAll has set the counts from the metrics.
BraidwayLinkTables::BraidwayLinkTables(const BraidwayMetrics& metrics, Table front, Table back,
                                       ZoCoreRootNode kind)
    : metrics_(metrics),
      kind_(kind),
      front_{std::move(front), std::nullopt, txt::kFrontOutsideIndex, txt::kFrontInsideIndex},
      back_{std::move(back), std::nullopt, txt::kBackOutsideIndex, txt::kBackInsideIndex} {}

BraidwayLinkTables::~BraidwayLinkTables() = default;

void BraidwayLinkTables::ResetCounters() {
    replicationLevel_ = 0;
    replicationStartNode_ = 0;
    replicationStartCenter_ = 0;
    usedNodes_ = 0;
    usedCenters_ = 0;
}

// The free connectors are set first because they serve twice: as the limit Build checks and as the
// size of the matrix it places. The counters must be back at 0 before Build, or the block would
// start behind the earlier ones. Entries are overwritten, not cleared beforehand.
void BraidwayLinkTables::PlaceAll() {
    remainingInputs_ =
        static_cast<std::uint16_t>(metrics_.GetInputNodeSize() * metrics_.GetInputNodeCount());
    remainingOutputs_ =
        static_cast<std::uint16_t>(metrics_.GetOutputNodeSize() * metrics_.GetOutputNodeCount());
    ResetCounters();
    Build(remainingInputs_, remainingOutputs_, 0, true);
}

void BraidwayLinkTables::Build(std::uint16_t inputs, std::uint16_t outputs,
                               std::uint16_t replicationLevel, bool expansion) {
    // Replicas are located by one start node and one start centre, so a replicated matrix has to
    // begin on a frame with no centres taken.
    if (replicationLevel > 0 && usedCenters_ != 0) Fail(txt::kMixedTopologies);
    const std::int64_t copies = std::int64_t{replicationLevel} + 1;
    if (inputs * copies > remainingInputs_ || outputs * copies > remainingOutputs_) {
        // The highest level at which every copy still fits, by the tighter of
        // the two directions; 0 when not even one copy fits.
        std::int64_t fits = copies;
        // A direction of 0 connectors sets no limit and must not be divided by. With 256 inputs
        // free, 80 inputs at level 3 need 4 × 80 = 320; 256 / 80 gives 3 copies, so the text
        // reports level 2.
        if (inputs > 0) fits = std::min<std::int64_t>(fits, remainingInputs_ / inputs);
        if (outputs > 0) fits = std::min<std::int64_t>(fits, remainingOutputs_ / outputs);
        throw std::runtime_error(fmt::format(fmt::runtime(txt::kReplicationTooHigh),
                                             std::max<std::int64_t>(fits - 1, 0)));
    }
    replicationLevel_ = replicationLevel;
    PlaceLinks(inputs, outputs, expansion);
    if (replicationLevel == 0) return;
    // Taken after the first copy and before the replicas, so these name the node and centre where
    // the first replica begins.
    replicationStartCenter_ = usedCenters_;
    replicationStartNode_ = usedNodes_;
    // The test above counts connectors only. Nodes and centres are checked by PlaceLinks copy by
    // copy, so a replica that fails throws with the earlier copies still placed.
    for (std::uint16_t copy = 0; copy < replicationLevel; ++copy) {
        PlaceLinks(inputs, outputs, expansion);
    }
}

// Checks run first, then both tables are filled, then the counters move. Fill reads usedNodes_ and
// usedCenters_ as the start of this block, so they must not change before both sides are written.
void BraidwayLinkTables::PlaceLinks(std::uint16_t inputs, std::uint16_t outputs, bool expansion) {
    const std::int64_t inputSize = metrics_.GetInputNodeSize();
    const std::int64_t outputSize = metrics_.GetOutputNodeSize();
    if (inputSize == 0 || inputs % inputSize != 0) Fail(txt::kInvalidInputDimension);
    if (outputSize == 0 || outputs % outputSize != 0) Fail(txt::kInvalidOutputDimension);
    if (inputs > remainingInputs_) Fail(txt::kInputsExceeded);
    if (outputs > remainingOutputs_) Fail(txt::kOutputsExceeded);

    // Counts are compared in wide arithmetic, so that a frame whose nodes are
    // all taken never looks as if it had nodes to spare.
    const std::int64_t inputNodes = metrics_.GetInputNodeCount();
    const std::int64_t outputNodes = metrics_.GetOutputNodeCount();
    const std::int64_t centerNodes = metrics_.GetCenterNodeCount();
    const Block front{inputs / inputSize, metrics_.GetFrontLinksPerInputNode(),
                      metrics_.GetFrontLinksPerCenterNode()};
    const Block back{outputs / outputSize, metrics_.GetBackLinksPerOutputNode(),
                     metrics_.GetBackLinksPerCenterNode()};
    if (front.nodes > inputNodes - usedNodes_) Fail(txt::kInputNodesExceeded);
    if (back.nodes > outputNodes - usedNodes_) Fail(txt::kOutputNodesExceeded);
    // The side with more nodes decides the centre count, and both sides share those centres. The
    // other side simply leaves part of its nodes unwritten.
    const std::int64_t span = std::max(front.nodes, back.nodes);
    const std::int64_t centers = GetBraidwayLinkCount(kind_, static_cast<std::uint16_t>(span));
    if (centers > centerNodes - usedCenters_) Fail(txt::kCenterNodesExceeded);
    // The extra nodes taken at the end are worked out from the input side alone, which holds for
    // both sides only when their node counts are equal.
    if (expansion && inputNodes != outputNodes) Fail(txt::kExpansionUnbalanced);
    if (span == 0) return;  // an empty block takes no links
    // Catches the closing entry of a table, which would otherwise be a division by zero on the
    // next line.
    if (centers == 0) FailSpan(span);
    // The links of a node are shared evenly among the centres of the block: with 18 centre nodes
    // and 6 needed, 3 links go to each.
    const std::int64_t linksPerCenter = centerNodes / centers;
    // Both sides are checked before either is filled, so a back side that does not fit leaves the
    // front table unchanged too.
    CheckFits(front_, front, centers, linksPerCenter, span);
    CheckFits(back_, back, centers, linksPerCenter, span);

    Fill(front_, front, centers, linksPerCenter);
    Fill(back_, back, centers, linksPerCenter);
    if (front_.inverse) RebuildInverse(front_);
    if (back_.inverse) RebuildInverse(back_);

    remainingInputs_ = static_cast<std::uint16_t>(remainingInputs_ - inputs);
    remainingOutputs_ = static_cast<std::uint16_t>(remainingOutputs_ - outputs);
    // Both sides advance by the wider span, which keeps the next block's input and output nodes
    // starting at the same number.
    usedNodes_ = static_cast<std::uint16_t>(usedNodes_ + span);
    usedCenters_ = static_cast<std::uint16_t>(usedCenters_ + centers);
    if (expansion) {
        // A Torvane block of 4 nodes takes 6 centres; with 18 centre nodes that is 3 links per
        // centre. Of 16 input nodes, 16 / 3 = 5 are then used up, so one node is added to the 4.
        usedNodes_ = static_cast<std::uint16_t>(usedNodes_ + inputNodes / linksPerCenter -
                                                front.nodes);
    }
}

// The highest index and the highest port the block writes must lie inside
// the table (whose length the inverse shares).
void BraidwayLinkTables::CheckFits(const Side& side, const Block& block, std::int64_t centers,
                                   std::int64_t linksPerCenter, std::int64_t span) const {
    // An empty side writes nothing, and the formulas below would count a node -1 for it.
    if (block.nodes == 0) return;
    // This and lastPort are Fill's formulas at their largest node, centre and link, so they must
    // change together with Fill. With 4 nodes, 6 centres, 3 links per centre, stride 18, base 16
    // and nothing used, lastIndex is 2 + 54 + 15 = 71 and lastPort 2 + 80 + 9 = 91.
    const std::int64_t lastIndex = (linksPerCenter - 1) +
                                   block.stride * (usedNodes_ + block.nodes - 1) +
                                   linksPerCenter * (centers - 1);
    const std::int64_t lastPort = (linksPerCenter - 1) +
                                  block.base * (centers - 1 + usedCenters_) +
                                  linksPerCenter * (block.nodes - 1);
    const auto length = static_cast<std::int64_t>(side.table.size());
    if (lastIndex >= length || lastPort >= length) FailSpan(span);
}

void BraidwayLinkTables::Fill(Side& side, const Block& block, std::int64_t centers,
                              std::int64_t linksPerCenter) const {
    for (std::int64_t node = usedNodes_; node < usedNodes_ + block.nodes; ++node) {
        for (std::int64_t center = 0; center < centers; ++center) {
            for (std::int64_t k = 0; k < linksPerCenter; ++k) {
                // The index uses the node's number in the frame, the port its number within the
                // block, because the block's centres are its own. With stride 18, base 16, 3 links
                // per centre, 5 nodes and 6 centres used, node 6, centre 1, k 2 gives index 2 +
                // 108 + 3 = 113 and port 2 + 112 + 3 = 117.
                const std::int64_t index = k + block.stride * node + linksPerCenter * center;
                side.table[static_cast<std::size_t>(index)] = static_cast<std::uint16_t>(
                    k + block.base * (center + usedCenters_) +
                    linksPerCenter * (node - usedNodes_));
            }
        }
    }
}

const BraidwayLinkTables::Table& BraidwayLinkTables::Inverse(Side& side) {
    if (!side.inverse) RebuildInverse(side);
    return *side.inverse;
}

// A table taken over from elsewhere may hold ports beyond its length: the
// inverse is then refused rather than written past its end.
void BraidwayLinkTables::RebuildInverse(Side& side) {
    Table inverse(side.table.size(), kUnusedLink);
    for (std::size_t x = 0; x < side.table.size(); ++x) {
        const std::uint16_t v = side.table[x];
        // Unused entries lead nowhere; without this test kUnusedLink would be taken for a port out
        // of range.
        if (v == kUnusedLink) continue;
        if (v >= inverse.size()) Fail(side.insideText);
        // When two links name the same port, the one with the higher index wins.
        inverse[v] = static_cast<std::uint16_t>(x);
    }
    // Stored only once complete, so a refused table leaves the inverse as it was before.
    side.inverse = std::move(inverse);
}

void BraidwayLinkTables::SetLink(Side& side, std::uint16_t outside, std::uint16_t inside) {
    if (outside >= side.table.size()) Fail(side.outsideText);
    if (inside >= side.table.size()) Fail(side.insideText);
    // Read before the entry is overwritten, since it is the only way to find the inverse entry
    // that has to be cleared.
    const std::uint16_t previous = side.table[outside];
    side.table[outside] = inside;
    if (!side.inverse) return;
    Table& inverse = *side.inverse;
    // The port the link left no longer leads back to it.
    if (previous < inverse.size() && inverse[previous] == outside) inverse[previous] = kUnusedLink;
    // Must follow the clearing: when a link is set to the port it already has, that entry has just
    // been cleared and is restored here. Moving link 2 from port 7 to 9 clears inverse[7] and sets
    // inverse[9] to 2.
    inverse[inside] = outside;
}

// Entries no matrix uses print as 65535, the value of kUnusedLink.
void BraidwayLinkTables::Dump(std::ostream& out) const {
    for (std::size_t i = 0; i < front_.table.size(); ++i) {
        out << "front[" << i << "] = " << front_.table[i] << '\n';
    }
    out << '\n';
    for (std::size_t i = 0; i < back_.table.size(); ++i) {
        out << "back[" << i << "] = " << back_.table[i] << '\n';
    }
}

}  // namespace qv
