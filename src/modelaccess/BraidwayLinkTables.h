#pragma once
// The internal link tables of a multi-path (Braidway) frame. Input nodes and
// output nodes reach the centre nodes through links; each physical matrix of
// the frame takes a block of nodes and centre nodes, and the tables say which
// centre-side port every link of a block lands on. The front table has one
// entry per (input node i, link position x) at index front stride × i + x,
// holding front base × centre node + port within that centre node; the back
// table is the same for the output nodes. Entries no matrix uses hold
// kUnusedLink.
//
// Every failure is a std::runtime_error carrying one of the texts of
// texts::linktables; every check of a block runs before any entry of that
// block is written, so blocks placed earlier stay as they were.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

#include "model/BraidwayMetrics.h"
#include "model/Enumerations.h"

namespace qv {

inline constexpr std::uint16_t kUnusedLink = 0xFFFF;

// The centre nodes a block spanning `span` input (or output) nodes needs on
// a frame of the kind: 0 for span 0. Throws for a kind without multi-path
// tables, for a span of the 8WMBa other than 8 and for a span beyond the
// kind's table.
std::uint16_t GetBraidwayLinkCount(ZoCoreRootNode kind, std::uint16_t span);

class BraidwayLinkTables {
public:
    using Table = std::vector<std::uint16_t>;

    // Empty tables of the metrics' link counts; all connectors free. The
    // metrics must outlive the tables.
    BraidwayLinkTables(const BraidwayMetrics& metrics, ZoCoreRootNode kind);
    // Takes over two existing tables (each one's length is its link count
    // from then on), with every counter 0.
    BraidwayLinkTables(const BraidwayMetrics& metrics, Table front, Table back,
                       ZoCoreRootNode kind);
    virtual ~BraidwayLinkTables();

    // One matrix of the inputs and outputs and, with a replication level
    // above 0, that many replicas of it after it. A replicated matrix must be
    // the first one of the frame.
    void Build(std::uint16_t inputs, std::uint16_t outputs, std::uint16_t replicationLevel,
               bool expansion);
    // One block of links for the inputs and outputs (multiples of the node
    // sizes) on the next free nodes and centre nodes. With expansion the block
    // also takes the nodes its links leave without a centre port.
    void PlaceLinks(std::uint16_t inputs, std::uint16_t outputs, bool expansion);
    // Starts over (counters, replication and free connectors from the
    // metrics) and places one expanded matrix over every connector.
    void PlaceAll();

    const Table& GetFrontTable() const { return front_.table; }
    const Table& GetBackTable() const { return back_.table; }
    // The inverse table (centre-side port → table index, kUnusedLink where no
    // link lands), made on first use and kept up to date from then on.
    const Table& GetFrontInverse() { return Inverse(front_); }
    const Table& GetBackInverse() { return Inverse(back_); }

    // table[outside] = inside; both must be below the table's link count.
    void SetFrontLink(std::uint16_t outside, std::uint16_t inside) {
        SetLink(front_, outside, inside);
    }
    void SetBackLink(std::uint16_t outside, std::uint16_t inside) {
        SetLink(back_, outside, inside);
    }

    // "front[i] = v" per front entry, an empty line, "back[i] = v" per back
    // entry; decimal, one per line.
    void Dump(std::ostream& out) const;

    std::uint16_t GetReplicationLevel() const { return replicationLevel_; }
    std::uint16_t GetReplicationStartNode() const { return replicationStartNode_; }
    std::uint16_t GetReplicationStartCenter() const { return replicationStartCenter_; }
    std::uint16_t GetUsedNodes() const { return usedNodes_; }
    std::uint16_t GetUsedCenters() const { return usedCenters_; }
    std::uint16_t GetRemainingInputs() const { return remainingInputs_; }
    std::uint16_t GetRemainingOutputs() const { return remainingOutputs_; }

private:
    // One side of the frame: its table, its inverse once asked for, and the
    // texts of its range errors.
    struct Side {
        Table table;
        std::optional<Table> inverse;
        const char* outsideText;
        const char* insideText;
    };
    // Where one block goes on one side.
    struct Block {
        std::int64_t nodes = 0;   // nodes of the block on this side
        std::int64_t stride = 0;  // table entries per node
        std::int64_t base = 0;    // ports per centre node
    };

    void ResetCounters();
    const Table& Inverse(Side& side);
    static void RebuildInverse(Side& side);
    static void SetLink(Side& side, std::uint16_t outside, std::uint16_t inside);
    void CheckFits(const Side& side, const Block& block, std::int64_t centers,
                   std::int64_t linksPerCenter, std::int64_t span) const;
    void Fill(Side& side, const Block& block, std::int64_t centers,
              std::int64_t linksPerCenter) const;

    const BraidwayMetrics& metrics_;
    ZoCoreRootNode kind_;
    std::uint16_t replicationLevel_ = 0;
    std::uint16_t replicationStartNode_ = 0;
    std::uint16_t replicationStartCenter_ = 0;
    std::uint16_t usedNodes_ = 0;
    std::uint16_t usedCenters_ = 0;
    std::uint16_t remainingInputs_ = 0;
    std::uint16_t remainingOutputs_ = 0;
    Side front_;
    Side back_;
};

}  // namespace qv
