#pragma once
// Which picture of the document's two image lists a node, a board or a
// virtual matrix shows, and the signal-catalogue order of list entries.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "modelaccess/AbstractZoModel.h"
#include "model/Enumerations.h"

namespace qv {

// The two image lists: the hardware tree's and the virtual-matrix tree's.
enum class ImageListKind : std::int32_t { Hardware = 0, VirtualMatrix = 1 };

// A picture of one of the image lists.
struct ImageRef {
    ImageListKind list = ImageListKind::Hardware;
    std::int32_t index = 0;
    friend bool operator==(const ImageRef&, const ImageRef&) = default;
};

namespace image_index {
// The picture a node shows when nothing better is known.
inline constexpr std::int32_t kUnknown = 17;
inline constexpr std::int32_t kNoSignal = 36;
inline constexpr std::int32_t kSerialPort = 28;
inline constexpr std::int32_t kLocalPreset = 26;
inline constexpr std::int32_t kSourceChannel = 18;
inline constexpr std::int32_t kDestinationChannel = 19;
}  // namespace image_index

// Enclosures, controllers, bindable devices and meta VMs; productType -1
// where the caller has none.
std::int32_t GetNodeImageIndex(ZoCoreRootNode kind, std::int32_t productType);

// A board by the signal type its paths share (None when it has none), whether
// its name holds "Lintro", and the slot's direction (0 input, 1 output, 2
// both).
std::int32_t BoardImageIndexFor(ConnectorSignalType boardSignalType, bool lintro,
                                std::int32_t direction);
// The same, with the board's type and name from the hardware database.
std::int32_t GetBoardImageIndex(std::uint16_t boardId, ZoCoreRootNode enclosureType,
                                std::int32_t direction);

// A virtual matrix by its signals (signal nodes of the catalogue).
std::int32_t GetSignalSetImageIndex(const NodeList& signalNodes);
// Signals grouped into aggregates: the one aggregate's family picture, 0
// for none or several.
std::int32_t GetAggregateImageIndex(const NodeList& signalNodes);

// Where a text goes in a list kept in signal-catalogue order: before the
// first entry that compare(text, entry) answers 1 for, else at the end.
using SignalOrderCompare = std::function<int(const std::string&, const std::string&)>;
std::size_t SignalOrderInsertIndex(const std::vector<std::string>& entries,
                                   const std::string& text, const SignalOrderCompare& compare);
// The signal catalogue's order.
std::size_t SignalOrderInsertIndex(const std::vector<std::string>& entries,
                                   const std::string& text);

}  // namespace qv
