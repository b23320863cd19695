#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/NodePool.h"
#include "model/Composite.h"
#include "model/Connector.h"
#include "model/ReportRecords.h"

namespace qv {

class Board;
class Enclosure;

// One board position of an enclosure. A slot points at the board prototype of
// the hardware database and never copies it. Slots carry generated names and
// refuse SetName.
class AbstractSlot : public Composite {
public:
    ~AbstractSlot() override = default;

    ConfigNodeType GetNodeType() const override { return ConfigNodeType_Unclassified; }
    // Refused: the name is generated.
    bool SetName(const std::string& name) override;
    // Installs the prototype of the board id for the enclosure's type.
    virtual std::int32_t InsertBoard(std::uint32_t boardId, Enclosure& enclosure) = 0;
    // Empties the slot and answers the former board's id (0 when empty).
    virtual std::uint16_t RemoveBoard() = 0;

    // 0 when empty.
    std::uint16_t GetBoardId() const;
    std::int32_t GetSlotNumber() const { return slotNumber_; }
    bool IsEmpty() const { return board_ == nullptr; }
    // The installed prototype, or null.
    const Board* GetBoard() const { return board_; }

protected:
    AbstractSlot(const std::string& name, std::int32_t slotNumber);
    void SetBoard(const Board* board) { board_ = board; }
    // The prototype of the id and node type for the enclosure's type, or no
    // board; answers the installed id or 0.
    std::int32_t InstallPrototype(std::uint32_t boardId, const Enclosure& enclosure,
                                  ConfigNodeType nodeType);
    // Forgets the board and answers its id (0 when empty).
    std::uint16_t ClearBoard();
    // The part of the report that every slot fills.
    void FillReport(SlotReport& report) const;
    // Reports a slot of a board without connectors: single direction, no
    // direction, the count as input and output count.
    void ReportWithoutConnectors(Reporter& reporter, std::int32_t count,
                                 void (Reporter::*report)(SlotReport&)) const;

private:
    const Board* board_ = nullptr;
    std::int32_t slotNumber_;
};

// A slot for an IO board: it creates, owns and answers for the connectors of
// the installed board, per signal path. A path argument of 0 means the first
// signal path of the installed board.
class IOSlot : public AbstractSlot {
public:
    // The connectors of one signal path, made in place in one block of the
    // count given (from the arena of node arrays), and destroyed first to
    // last.
    class ConnectorList {
    public:
        explicit ConnectorList(std::size_t capacity)
            : items_(static_cast<Connector*>(NodeArrayArena().Allocate(BytesFor(capacity)))),
              capacity_(capacity) {}
        ~ConnectorList() {
            for (std::size_t i = 0; i < size_; ++i) items_[i].~Connector();
            NodeArrayArena().Release(items_, BytesFor(capacity_));
        }
        ConnectorList(const ConnectorList&) = delete;
        ConnectorList& operator=(const ConnectorList&) = delete;

        // Makes the next connector; not beyond the count given.
        template <class... Args>
        Connector& Emplace(Args&&... args) {
            if (size_ == capacity_) throw std::length_error("ConnectorList");
            Connector* made = ::new (static_cast<void*>(items_ + size_))
                Connector(std::forward<Args>(args)...);
            ++size_;
            return *made;
        }
        std::size_t size() const { return size_; }
        Connector& operator[](std::size_t index) const { return items_[index]; }

    private:
        static std::size_t BytesFor(std::size_t count) {
            if (count > SIZE_MAX / sizeof(Connector)) throw std::bad_array_new_length();
            return count * sizeof(Connector);
        }

        Connector* items_;
        std::size_t size_ = 0;
        std::size_t capacity_;
    };

    // An empty slot named "IOSlot " + number.
    explicit IOSlot(std::int32_t number);
    // Removes the board first.
    ~IOSlot() override;

    // Reports the slot, then the connectors of each path in path order.
    void Accept(Reporter& reporter) override;
    std::unique_ptr<ConfigNode> Clone() const override { return nullptr; }
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_IOSlot; }
    // Empty: no counts. Otherwise every connector passes the check of its
    // board's kind (own direction for single-direction boards, else combined).
    bool AssertValid() const override;
    // Creates the board's connectors on each of its signal paths and raises
    // the enclosure's slot sizes; answers inputs + outputs. Raises
    // EnclosureError InvalidBoardID for an id the hardware database does not
    // hold for the enclosure's type; the slot is then left empty.
    std::int32_t InsertBoard(std::uint32_t boardId, Enclosure& enclosure) override;
    // Deletes the connectors (each VM that uses one lets go of it first) and
    // empties the slot.
    std::uint16_t RemoveBoard() override;
    // The same without a walk over the VMs, for an enclosure that goes and
    // has taken all its connectors out of them already.
    std::uint16_t DropBoardWithoutDetaching();

    // The board's counts when the path is one of its paths with connectors
    // (or 0); else 0. The connector count is inputs + outputs.
    // (Inline: the connector checks ask for them per connector.)
    std::int32_t GetInputCount(int path) const { return PathList(path) ? inputs_ : 0; }
    std::int32_t GetOutputCount(int path) const { return PathList(path) ? outputs_ : 0; }
    std::int32_t GetConnectorCount(int path) const {
        return PathList(path) ? inputs_ + outputs_ : 0;
    }
    bool IsSingleDirection() const { return singleDirection_; }
    // By 1-based number or 0-based index on the path; null when there is none.
    Connector* GetConnector(int number, int path) const;
    Connector* GetConnectorByIndex(int index, int path) const;
    // Inserts the installed board's signal paths.
    void GetSignalPaths(std::set<int>& paths) const;
    // The number of signal paths with connectors.
    std::int32_t GetSignalPathCount() const { return pathCount_; }
    // Of the path's first input-count connectors, those of direction input.
    void GetInputConnectors(std::vector<Connector*>& connectors, int path) const;
    // Of the path's first inputs + outputs connectors, those of direction output.
    void GetOutputConnectors(std::vector<Connector*>& connectors, int path) const;
    // Calls visit(Connector&) for every connector, path by path.
    template <typename Visit>
    void ForEachConnector(Visit visit) const {
        for (const auto& list : connectorsByPath_) {
            if (!list) continue;
            for (std::size_t i = 0; i < list->size(); ++i) visit((*list)[i]);
        }
    }
    // Calls visit(path, list, count) for each signal path of the board from
    // 1 up, in path order, with the path's connectors and how many of them
    // the slot's counts hold (at most the list's size).
    template <typename Visit>
    void ForEachPath(Visit visit) const {
        const auto held = static_cast<std::size_t>(std::max(inputs_ + outputs_, 0));
        for (std::size_t p = 1; p < connectorsByPath_.size(); ++p) {
            const ConnectorList* list = connectorsByPath_[p].get();
            if (list) visit(static_cast<int>(p), *list, std::min(list->size(), held));
        }
    }
    // Appends every connector of the board, path by path.
    void GetAllConnectors(std::vector<const Connector*>& connectors) const;

private:
    // The path's list, or null; path 0 is the board's first path.
    const ConnectorList* PathList(int path) const {
        const int p = path == 0 ? firstPath_ : path;
        if (p <= 0 || static_cast<std::size_t>(p) >= connectorsByPath_.size()) return nullptr;
        return connectorsByPath_[static_cast<std::size_t>(p)].get();
    }

    std::int32_t inputs_ = 0;
    std::int32_t outputs_ = 0;
    bool singleDirection_ = false;
    // Indexed by signal path; null where the board has no such path.
    std::vector<std::unique_ptr<ConnectorList>> connectorsByPath_;
    std::int32_t pathCount_ = 0;
    int firstPath_ = 0;
};

// A slot for a centre (matrix) board, kept by the enclosure models that have
// them. Its report always carries 18 inputs and 18 outputs.
class CenterSlot : public AbstractSlot {
public:
    // An empty slot named "CenterSlot" + number.
    explicit CenterSlot(std::int32_t number);

    void Accept(Reporter& reporter) override;
    std::unique_ptr<ConfigNode> Clone() const override { return nullptr; }
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_CenterSlot; }
    bool AssertValid() const override { return true; }
    // The prototype of the id, or nothing for an unknown id; answers the
    // installed id or 0. Raises nothing.
    std::int32_t InsertBoard(std::uint32_t boardId, Enclosure& enclosure) override;
    std::uint16_t RemoveBoard() override;
};

// A slot for a CPU board, kept by the enclosure models that have them.
class CPUSlot : public AbstractSlot {
public:
    // An empty slot named "CPUSlot" + number.
    explicit CPUSlot(std::int32_t number);

    void Accept(Reporter& reporter) override;
    std::unique_ptr<ConfigNode> Clone() const override { return nullptr; }
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_CPUSlot; }
    bool AssertValid() const override { return true; }
    // As CenterSlot::InsertBoard, for CPU boards.
    std::int32_t InsertBoard(std::uint32_t boardId, Enclosure& enclosure) override;
    std::uint16_t RemoveBoard() override;
};

}  // namespace qv
