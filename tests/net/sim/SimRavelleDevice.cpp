// The product-family requests as a device answers them: group requests to
// the VMs a node hosts, requests any device understands, and requests to
// matrix enclosures. Writes go to the node's store and reads answer from it.

#include <algorithm>

#include "net/sim/SimNetwork.h"

namespace qv::sim {
namespace {

// Product-family errors (class 2).
constexpr std::uint16_t kRequestFailed = 2;
// Sent when a payload ends too early or a field is outside its range.
constexpr std::uint16_t kBadPacket = 5;
// Sent when the store holds no name under the key asked for, which differs from an empty name.
constexpr std::uint16_t kUnnamedElement = 13;

// Page sizes of the device's multi-answer reads.
constexpr std::size_t kInputStatusPage = 33;
// A reader asks for the next page by its start index: 40 presets come as 32 and then 8.
constexpr std::size_t kPresetListPage = 32;
// Counted in 16-bit words of the table, not in bytes.
constexpr std::size_t kLinkTablePage = 32;
// Counted in pairs of two words, so a full page holds 60 bytes of pairs.
constexpr std::size_t kLocalPresetPage = 15;
// A block of 125 bytes goes out in three answers of 60, 60 and 5 bytes.
constexpr std::size_t kDataBlockPiece = 60;
// Counts the text alone; each answer adds a zero byte after its piece.
constexpr std::size_t kStringPiece = 60;
// The key maps of a legacy panel: kinds 0 (level keys) to 2 (output keys).
constexpr std::uint8_t kLastKeyMapKind = 2;

// The record is 47 bytes when written, but VMInfo leaves out two of them, so the information
// answer has 45.
constexpr std::size_t kAttributeLength = 47;
// An entry of the VM list: the VM number in the upper 24 bits, its tag in the
// lowest 8.
constexpr std::size_t kVMListEntry = 4;
// The master's QvNet ID in a VM attribute record.
constexpr std::size_t kAttributeMaster = 17;

// The usual pattern of the handlers is to read every field, test Short() once and only then use
// the values, so a truncated request is answered from here.
std::vector<SimPacket> BadPacket(const SimRequest& rq) { return rq.Error(kBadPacket); }

// Writes no count; the caller puts one in front where the answer has one, in the width that answer
// uses.
void PutValues(Bytes& out, const Values& values) {
    for (const std::uint16_t v : values) Put16(out, v);
}

// The result has count values even when the payload runs out, so a caller must test Short() before
// it relies on them.
Values ReadValues(SimReader& in, std::size_t count) {
    Values values;
    for (std::size_t i = 0; i < count; ++i) values.push_back(in.U16());
    return values;
}

std::tuple<std::uint8_t, std::uint16_t, std::uint16_t, std::uint16_t> SignalProcessingItem(
    SimReader& in) {
    // Seven bytes, read in separate statements because the order of reads is the order of the
    // fields. The tuple is the store key that matrix codes 40 and 41 share, so a write and a later
    // read of the same item meet.
    const std::uint8_t kind = in.U8();
    const std::uint16_t a = in.U16();
    const std::uint16_t b = in.U16();
    return {kind, a, b, in.U16()};
}

// The VM information answer from a 47-byte attribute record: its first 21
// bytes and then the name.
Bytes VMInfo(const Bytes& attributes) {
    // Bytes 21 and 22 are skipped: 21 bytes from the front and 24 from offset 23 make 45. The
    // record must have at least 23 bytes; matrix code 0 stores exactly 47.
    Bytes out(attributes.begin(), attributes.begin() + 21);
    out.insert(out.end(), attributes.begin() + 23, attributes.end());
    return out;
}

// Serves both the group request (code 15) and the matrix request (code 21), which read the same
// names. The answer repeats the three key fields, then gives the text and a closing zero byte.
std::vector<SimPacket> NameAnswer(SimRequest& rq) {
    const std::uint8_t selector = rq.in.U8();
    const std::uint16_t index = rq.in.U16();
    const std::uint16_t subindex = rq.in.U16();
    if (rq.in.Short()) return BadPacket(rq);
    const auto name = rq.node.store.names.find({selector, index, subindex});
    if (name == rq.node.store.names.end()) return rq.Error(kUnnamedElement);
    Bytes out = {selector};
    Put16(out, index);
    Put16(out, subindex);
    out.insert(out.end(), name->second.begin(), name->second.end());
    out.push_back(0);
    return rq.Info(17, out);
}

// The VM comes from the destination for group code 6 and from the payload for matrix code 23, so
// it is a parameter and not read here.
std::vector<SimPacket> VMInfoAnswer(SimRequest& rq, std::uint16_t vm) {
    const auto attributes = rq.node.store.vmAttributes.find(vm);
    if (attributes == rq.node.store.vmAttributes.end()) return rq.Error(kRequestFailed);
    return rq.Info(6, VMInfo(attributes->second));
}

// --- Virtual matrices -------------------------------------------------------

void AddVMHandlers(SimNetwork& network) {
    // Registers a group route of domain 1. The device class stays 0, as only unicast routes are
    // told apart by it.
    const auto vm = [&network](std::uint8_t code, SimHandler handler) {
        network.Handle({1, true, 0, code}, std::move(handler));
    };
    vm(0, [](SimRequest& rq) {  // switch and route
        // Both counts come before both lists: 2 inputs and 3 outputs take 4 + 4 + 6 = 14 bytes.
        const std::uint16_t inputs = rq.in.U16();
        const std::uint16_t outputs = rq.in.U16();
        const Values in = ReadValues(rq.in, inputs);
        const Values out = ReadValues(rq.in, outputs);
        // Outputs without an input are refused because in.size() - 1 would wrap below. With both
        // counts 0 nothing is routed and the request is acknowledged.
        if (rq.in.Short() || (inputs == 0 && outputs != 0)) return BadPacket(rq);
        for (std::size_t i = 0; i < out.size(); ++i) {
            // When the inputs run out, the last one serves the remaining outputs: inputs 5, 6 and
            // outputs 1, 2, 3 give 1 from 5, 2 from 6 and 3 from 6. Surplus inputs have no effect.
            rq.node.store.routes[{rq.vm, out[i]}] = in[std::min(i, in.size() - 1)];
        }
        return rq.Ack();
    });
    vm(1, [](SimRequest& rq) {
        // The two words before the output are read only to step over them.
        rq.in.U16();
        rq.in.U16();
        const std::uint16_t output = rq.in.U16();
        if (rq.in.Short()) return BadPacket(rq);
        const auto route = rq.node.store.routes.find({rq.vm, output});
        Bytes out = {1};
        // 0xFFFF marks an output with no route. find is used so that asking does not create a
        // route.
        Put16(out, route != rq.node.store.routes.end() ? route->second : 0xFFFF);
        Put16(out, output);
        return rq.Info(4, out);
    });
    vm(2, [](SimRequest& rq) {
        const std::uint16_t inputs = rq.in.U16();
        const std::uint16_t outputs = rq.in.U16();
        // A request names either inputs or outputs. With a non-zero input count only the input
        // list is read and used, and the output count is ignored.
        const Values list = ReadValues(rq.in, inputs != 0 ? inputs : outputs);
        if (rq.in.Short()) return BadPacket(rq);
        auto& routes = rq.node.store.routes;
        // A route maps (VM, output) to its input. With outputs 1 and 2 fed by input 5 and output 3
        // by input 6, the input list {5} removes outputs 1 and 2, while the output list {3}
        // removes only output 3. An empty list removes nothing.
        std::erase_if(routes, [&](const auto& route) {
            const std::uint16_t channel = inputs != 0 ? route.second : route.first.second;
            return route.first.first == rq.vm &&
                   std::find(list.begin(), list.end(), channel) != list.end();
        });
        return rq.Ack();
    });
    for (const std::uint8_t code : {3, 18}) {  // unanswered
        vm(code, [code](SimRequest& rq) {
            // The empty reply list means that the sender hears nothing; the code and the first
            // word stay in the store as the trace of the request.
            rq.node.store.unanswered.push_back({code, rq.in.U16()});
            return std::vector<SimPacket>{};
        });
    }
    vm(4, [](SimRequest& rq) {
        rq.in.U16();
        // The count word is read while the arguments are evaluated, so it is consumed before the
        // list that follows it.
        const Values presets = ReadValues(rq.in, rq.in.U16());
        if (rq.in.Short()) return BadPacket(rq);
        // A recall is only noted, in the order of the request; the routes do not change.
        for (const std::uint16_t p : presets) {
            rq.node.store.recalledLocalPresets.push_back({rq.vm, p});
        }
        return rq.Ack();
    });
    vm(6, [](SimRequest& rq) { return VMInfoAnswer(rq, rq.vm); });
    vm(8, [](SimRequest& rq) {
        // Routes of other VMs on the same node stay.
        std::erase_if(rq.node.store.routes,
                      [&](const auto& route) { return route.first.first == rq.vm; });
        return rq.Ack();
    });
    vm(10, [](SimRequest& rq) {
        const std::uint16_t input = rq.in.U16();
        const std::uint16_t first = rq.in.U16();
        if (rq.in.Short()) return BadPacket(rq);
        Values outputs;
        // Collects the outputs fed by the input, from first on. If input 5 feeds outputs 0 to 39,
        // first 0 gives 0 to 32 and first 33 gives 33 to 39. Paging this way relies on the routes
        // being walked in ascending order of output.
        for (const auto& [key, routed] : rq.node.store.routes) {
            if (key.first == rq.vm && routed == input && key.second >= first &&
                outputs.size() < kInputStatusPage) {
                outputs.push_back(key.second);
            }
        }
        Bytes out;
        Put16(out, input);
        Put8(out, static_cast<std::uint32_t>(outputs.size()));
        PutValues(out, outputs);
        return rq.Info(8, out);
    });
    vm(12, [](SimRequest& rq) {
        rq.in.U8();  // level
        const std::uint8_t side = rq.in.U8();
        const std::uint16_t value = rq.in.U16();
        const Values channels = ReadValues(rq.in, rq.in.U8());
        if (rq.in.Short()) return BadPacket(rq);
        // One value for all the channels listed. The level is not part of the key, so a write for
        // another level replaces the value.
        for (const std::uint16_t c : channels) rq.node.store.volumes[{rq.vm, side, c}] = value;
        return rq.Ack();
    });
    vm(13, [](SimRequest& rq) {
        const std::uint8_t side = rq.in.U8();
        const std::uint16_t channel = rq.in.U16();
        if (rq.in.Short()) return BadPacket(rq);
        const auto volume = rq.node.store.volumes.find({rq.vm, side, channel});
        Bytes out = {side};
        Put16(out, channel);
        // A channel whose volume was never set reads as 0, and the question leaves no entry
        // behind.
        Put16(out, volume != rq.node.store.volumes.end() ? volume->second : 0);
        return rq.Info(18, out);
    });
    vm(14, [](SimRequest& rq) {
        // Only the third word, the input, is used.
        rq.in.U16();
        rq.in.U16();
        const std::uint16_t input = rq.in.U16();
        if (rq.in.Short()) return BadPacket(rq);
        const Bytes& attributes = rq.node.store.vmAttributes[rq.vm];
        // The output count is the big-endian word at bytes 4 and 5 of the record: 0x01, 0x00 gives
        // 256 and so outputs 0 to 255. A record of another length counts as no outputs, and the
        // request is still acknowledged.
        const std::uint16_t outputs =
            attributes.size() == kAttributeLength
                ? static_cast<std::uint16_t>(attributes[4] << 8 | attributes[5])
                : 0;
        for (std::uint16_t o = 0; o < outputs; ++o) rq.node.store.routes[{rq.vm, o}] = input;
        return rq.Ack();
    });
    // The VM is not part of the name key, so the VMs of one node share their names.
    vm(15, NameAnswer);
    vm(16, [](SimRequest& rq) {
        const std::uint8_t kind = rq.in.U8();
        const std::uint16_t start = rq.in.U16();
        if (rq.in.Short()) return BadPacket(rq);
        Values presets;
        // Presets are stored for the whole node, so those of the destination VM are picked out
        // first and the start index counts only these.
        for (const auto& [key, pairs] : rq.node.store.presets) {
            if (key.first == rq.vm) presets.push_back(key.second);
        }
        // A start past the end is brought back to the end, or the iterators below would leave the
        // list. With 40 presets, start 32 gives 8 of them and start 50 gives none; the answer
        // repeats the start as asked.
        const std::size_t from = std::min<std::size_t>(start, presets.size());
        const std::size_t n = std::min(kPresetListPage, presets.size() - from);
        Bytes out = {kind};
        Put16(out, start);
        Put8(out, static_cast<std::uint32_t>(n));
        PutValues(out, Values(presets.begin() + from, presets.begin() + from + n));
        return rq.Info(22, out);
    });
    vm(21, [](SimRequest& rq) {
        const std::uint8_t selector = rq.in.U8();
        const std::uint16_t item = rq.in.U16();
        if (rq.in.Short()) return BadPacket(rq);
        // An item never set comes into being here as an empty list, so the answer is a count of 0
        // and not an error. The key has no VM in it.
        const Values& values = rq.node.store.systemAttributes[{selector, item}];
        Bytes out = {selector};
        Put16(out, item);
        Put8(out, static_cast<std::uint32_t>(values.size()));
        PutValues(out, values);
        return rq.Info(32, out);
    });
    // These two codes change nothing but the command list, where a test can see that they came and
    // in what order.
    for (const std::uint8_t code : {24, 26}) {
        vm(code, [code](SimRequest& rq) {
            rq.node.store.commands.push_back(code);
            return rq.Ack();
        });
    }
    vm(25, [](SimRequest& rq) {
        const Bytes head = rq.in.Take(5);
        // The fifth byte of the head is the number of bytes that follow. The size test keeps
        // head[4] from being read when fewer than 5 arrived; Short() then refuses the request.
        const Bytes bytes = rq.in.Take(head.size() == 5 ? head[4] : 0);
        if (rq.in.Short()) return BadPacket(rq);
        Bytes out = head;
        PutBytes(out, bytes);
        // The levels are made up from the band numbers, so a test can foretell them: band 7 gives
        // 0x0107. Three bands make an answer of 5 + 3 + 6 = 14 bytes.
        for (const std::uint8_t b : bytes) Put16(out, 0x0100u + b);  // a level per band
        return rq.Info(37, out);
    });
    vm(27, [](SimRequest& rq) {
        const std::uint8_t kind = rq.in.U8();
        const std::uint16_t item = rq.in.U16();
        if (rq.in.Short()) return BadPacket(rq);
        // As with the system attributes, an item never set answers with a count of 0.
        const Bytes& bytes = rq.node.store.balances[{kind, item}];
        Bytes out = {kind};
        Put16(out, item);
        Put8(out, static_cast<std::uint32_t>(bytes.size()));
        PutBytes(out, bytes);
        return rq.Info(38, out);
    });
    // Reads nothing from the request, so any payload is accepted.
    vm(28, [](SimRequest& rq) {
        Bytes out;
        Put16(out, rq.node.store.overrideFlags);
        return rq.Info(40, out);
    });
}

// --- Any device -------------------------------------------------------------

void AddDeviceHandlers(SimNetwork& network) {
    // Registers a unicast route of domain 1. The device class is a parameter because classes 0, 64
    // and 72 are served here, each with codes of its own.
    const auto any = [&network](std::uint8_t deviceClass, std::uint8_t code, SimHandler handler) {
        network.Handle({1, false, deviceClass, code}, std::move(handler));
    };
    any(0, 0, [](SimRequest& rq) {
        const std::uint16_t selector = rq.in.U16();
        const std::uint16_t element = rq.in.U16();
        const Bytes record = rq.in.Rest();
        // The record needs at least one byte, since record[0] is read next.
        if (rq.in.Short() || record.empty()) return BadPacket(rq);
        // Only selector 0 keeps one record per kind: records starting with 1 and with 2 for the
        // same element stand side by side. Under other selectors the kind is 0, so a second write
        // replaces the first.
        const std::uint8_t kind = selector == 0 ? record[0] : 0;
        rq.node.store.elementBindings[{selector, element, kind}] = record;
        return rq.Ack();
    });
    any(0, 1, [](SimRequest& rq) {
        const std::uint16_t selector = rq.in.U16();
        const std::uint16_t element = rq.in.U16();
        const Bytes asked = rq.in.Rest();
        if (rq.in.Short()) return BadPacket(rq);
        // Must derive the kind as code 0 does, or a record written there would not be found. The
        // request may leave the kind out, which then counts as 0.
        const std::uint8_t kind = selector == 0 && !asked.empty() ? asked[0] : 0;
        const auto& bindings = rq.node.store.elementBindings;
        const auto record = bindings.find({selector, element, kind});
        Bytes out;
        Put16(out, selector);
        Put16(out, element);
        // A stored record comes back as it was written. Without one, selectors 0, 1 and 3 have a
        // default each; otherwise the answer ends after selector and element.
        if (record != bindings.end()) {
            PutBytes(out, record->second);
        } else if (selector == 1) {
            out.push_back(0);  // no node bound
        } else if (selector == 0 && !asked.empty()) {
            // A monitor never set shows no VM and no channel.
            PutBytes(out, {kind, 0xFF, 0xFF, 0xFF, 0xFF, 0});
        } else if (selector == 3) {
            out.push_back(0);  // a key never set has no function
        }
        return rq.Info(26, out);
    });
    any(0, 2, [](SimRequest& rq) {
        // Eight bytes precede the text and are not kept.
        rq.in.Take(8);
        const std::string text = rq.in.Text();
        if (rq.in.Short()) return BadPacket(rq);
        rq.node.store.displayString = text;
        return rq.Ack();
    });
    any(0, 3, [](SimRequest& rq) {
        // The request is only noted in the command list; its payload is not read.
        rq.node.store.commands.push_back(3);
        return rq.Ack();
    });
    any(0, 4, [](SimRequest& rq) {
        const std::uint8_t kind = rq.in.U8();
        const std::uint16_t item = rq.in.U16();
        const std::uint8_t sub = rq.in.U8();
        const std::uint16_t number = rq.in.U16();
        rq.in.U16();  // piece count
        // The length byte is read first, as the argument of Take, and the bytes after it are the
        // piece.
        const Bytes piece = rq.in.Take(rq.in.U8());
        if (rq.in.Short()) return BadPacket(rq);
        Bytes& block = rq.node.store.dataBlocks[{kind, item, sub}];
        // Piece 1 (or 0) starts the block anew. Later pieces are appended in order of arrival;
        // their number does not place them, so they must be sent in order.
        if (number <= 1) block.clear();
        PutBytes(block, piece);
        return rq.Ack();
    });
    any(0, 5, [](SimRequest& rq) {
        const std::uint8_t kind = rq.in.U8();
        const std::uint16_t item = rq.in.U16();
        const std::uint8_t sub = rq.in.U8();
        if (rq.in.Short()) return BadPacket(rq);
        const Bytes& block = rq.node.store.dataBlocks[{kind, item, sub}];
        // Rounds up to whole pieces: 125 bytes give (125 + 59) / 60 = 3. An empty block still
        // gives one piece, so that the sender gets an answer.
        const std::size_t count = std::max<std::size_t>(1, (block.size() + kDataBlockPiece - 1) /
                                                               kDataBlockPiece);
        std::vector<SimPacket> out;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = i * kDataBlockPiece;
            // The inner min keeps the unsigned subtraction from wrapping. For 125 bytes the pieces
            // start at 0, 60 and 120 and have 60, 60 and 5 bytes.
            const std::size_t n = std::min(kDataBlockPiece, block.size() - std::min(at, block.size()));
            Bytes piece = {kind};
            Put16(piece, item);
            Put8(piece, sub);
            // Pieces are numbered from 1, as the write request numbers them, and each one carries
            // the total, so a receiver can tell which is the last.
            Put16(piece, static_cast<std::uint32_t>(i + 1));
            Put16(piece, static_cast<std::uint32_t>(count));
            Put8(piece, static_cast<std::uint32_t>(n));
            piece.insert(piece.end(), block.begin() + at, block.begin() + at + n);
            out.push_back(rq.Answer(0, 41, piece));
        }
        return out;
    });
    any(64, 0, [](SimRequest& rq) {
        // The number of words read is set by the size of the store's replication field, not by a
        // count in the request.
        for (std::uint16_t& v : rq.node.store.replication) v = rq.in.U16();
        return rq.in.Short() ? BadPacket(rq) : rq.Ack();
    });
    any(64, 1, [](SimRequest& rq) {
        Bytes out;
        for (const std::uint16_t v : rq.node.store.replication) Put16(out, v);
        return rq.Info(24, out);
    });
    // Another kind than a legacy panel's three maps is refused.
    any(72, 0, [](SimRequest& rq) {
        const std::uint8_t kind = rq.in.U8();
        const std::uint16_t key = rq.in.U16();
        const std::uint16_t target = rq.in.U16();
        // The kind is tested together with the length, before the store is touched, so a refused
        // request leaves no mapping behind.
        if (rq.in.Short() || kind > kLastKeyMapKind) return BadPacket(rq);
        rq.node.store.keyMappings[{kind, key}] = target;
        return rq.Ack();
    });
    any(72, 1, [](SimRequest& rq) {
        const std::uint8_t kind = rq.in.U8();
        const std::uint16_t key = rq.in.U16();
        if (rq.in.Short() || kind > kLastKeyMapKind) return BadPacket(rq);
        Bytes out = {kind};
        Put16(out, key);
        // A key without a mapping reads as target 0 and gets an entry with that value.
        Put16(out, rq.node.store.keyMappings[{kind, key}]);
        return rq.Info(13, out);
    });
}

// --- Matrix enclosures ------------------------------------------------------

void AddMatrixHandlers(SimNetwork& network) {
    // Registers a unicast route of domain 1 and device class 1, apart from the classes that
    // AddDeviceHandlers uses, so equal codes do not collide.
    const auto matrix = [&network](std::uint8_t code, SimHandler handler) {
        network.Handle({1, false, 1, code}, std::move(handler));
    };
    matrix(0, [](SimRequest& rq) {
        const Bytes record = rq.in.Take(kAttributeLength);
        if (rq.in.Short()) return BadPacket(rq);
        // The VM number is the big-endian word at the start of the record: 0x01, 0x02 is VM 258. A
        // second record for the same VM replaces the first.
        const auto vm = static_cast<std::uint16_t>(record[0] << 8 | record[1]);
        rq.node.store.vmAttributes[vm] = record;
        // The VM is in service (tag 0) at the master the record names; the
        // other participants hold it on standby.
        const std::uint32_t master = std::uint32_t{record[kAttributeMaster]} << 24 |
                                     std::uint32_t{record[kAttributeMaster + 1]} << 16 |
                                     std::uint32_t{record[kAttributeMaster + 2]} << 8 |
                                     record[kAttributeMaster + 3];
        rq.node.store.vmTags[vm] = master == rq.node.address ? 0 : 1;
        return rq.Ack();
    });
    for (const std::uint8_t code : {1, 2}) {
        matrix(code, [code](SimRequest& rq) {
            const std::uint16_t vm = rq.in.U16();
            const std::uint16_t channel = rq.in.U16();
            rq.in.U8();
            const Values values = ReadValues(rq.in, rq.in.U8());
            if (rq.in.Short()) return BadPacket(rq);
            // Code 1 writes under side 0 and code 2 under side 1, the sides that code 24 reads
            // back. The list replaces the channel's earlier one as a whole.
            rq.node.store.channels[{static_cast<std::uint8_t>(code - 1), vm, channel}] = values;
            return rq.Ack();
        });
    }
    // Clear VM tables: every table of every VM goes, its local presets and
    // partitions with its attributes and channels, and so do the routes and
    // volumes of the VMs hosted.
    matrix(3, [](SimRequest& rq) {
        SimStore& s = rq.node.store;
        // The tags in vmTags stay: the VM list walks vmAttributes, and code 0 sets the tag anew
        // together with the attributes. Names and link tables have clear requests of their own.
        s.vmAttributes.clear();
        s.channels.clear();
        s.presets.clear();
        s.partitions.clear();
        s.routes.clear();
        s.volumes.clear();
        return rq.Ack();
    });
    matrix(4, [](SimRequest& rq) {
        const std::uint8_t port = rq.in.U8();
        // Always ten bytes, which is also the length code 25 answers with.
        const Bytes record = rq.in.Take(10);
        if (rq.in.Short()) return BadPacket(rq);
        rq.node.store.serialPorts[port] = record;
        return rq.Ack();
    });
    matrix(5, [](SimRequest& rq) {
        // Drops the tables of all selectors; a later read then finds an empty one.
        rq.node.store.linkTables.clear();
        return rq.Ack();
    });
    // These codes are acknowledged and noted, with no effect on the rest of the store; their
    // payload is not read.
    for (const std::uint8_t code : {6, 10, 11, 12, 13, 14, 37}) {
        matrix(code, [code](SimRequest& rq) {
            rq.node.store.commands.push_back(code);
            return rq.Ack();
        });
    }
    matrix(7, [](SimRequest& rq) {
        const std::uint8_t selector = rq.in.U8();
        const std::uint8_t n = rq.in.U8();
        const std::uint16_t offset = rq.in.U16();
        const Values values = ReadValues(rq.in, n);
        if (rq.in.Short()) return BadPacket(rq);
        Values& table = rq.node.store.linkTables[selector];
        // The table grows to hold the piece and never shrinks here. Three values at offset 4 of an
        // empty table make it 7 words long, the first four 0. Without the resize the copy would
        // write past the end.
        if (table.size() < offset + values.size()) table.resize(offset + values.size());
        std::copy(values.begin(), values.end(), table.begin() + offset);
        return rq.Ack();
    });
    matrix(8, [](SimRequest& rq) {
        const std::uint16_t vm = rq.in.U16();
        const std::uint16_t preset = rq.in.U16();
        std::vector<Pair> pairs(rq.in.U16());
        // Braces evaluate from left to right, so the first word of each pair becomes first and the
        // second word second.
        for (Pair& p : pairs) p = {rq.in.U16(), rq.in.U16()};
        if (rq.in.Short()) return BadPacket(rq);
        // Replaces the whole preset in one request, while code 19 writes it in pieces.
        rq.node.store.presets[{vm, preset}] = pairs;
        return rq.Ack();
    });
    matrix(9, [](SimRequest& rq) {
        const std::uint8_t kind = rq.in.U8();
        const std::uint8_t slot = rq.in.U8();
        // The kind selects the number of the answer, 10 + kind, so kinds 0 to 2 are answered as
        // 10, 11 and 12, and a larger one would run into numbers of other answers.
        if (rq.in.Short() || kind > 2) return BadPacket(rq);
        const Values& values = rq.node.store.boards[{kind, slot}];
        Bytes out = {slot};
        Put8(out, static_cast<std::uint32_t>(values.size()));
        PutValues(out, values);
        return rq.Info(static_cast<std::uint16_t>(10 + kind), out);
    });
    matrix(15, [](SimRequest& rq) {
        const std::uint8_t kind = rq.in.U8();
        const std::uint16_t start = rq.in.U16();
        if (rq.in.Short()) return BadPacket(rq);
        const Values& table = rq.node.store.linkTables[kind];
        // The start is limited to the table's size as in the preset list, so a start past the end
        // gives an empty page. With 70 words, start 64 gives the last 6.
        const std::size_t from = std::min<std::size_t>(start, table.size());
        const std::size_t n = std::min(kLinkTablePage, table.size() - from);
        Bytes out = {kind};
        // Here the count comes before the start, the other way round than in the preset list of a
        // VM.
        Put8(out, static_cast<std::uint32_t>(n));
        Put16(out, start);
        PutValues(out, Values(table.begin() + from, table.begin() + from + n));
        return rq.Info(14, out);
    });
    matrix(16, [](SimRequest& rq) {
        const std::uint8_t a = rq.in.U8();
        const std::uint8_t b = rq.in.U8();
        const std::uint16_t c = rq.in.U16();
        const std::uint16_t d = rq.in.U16();
        if (rq.in.Short()) return BadPacket(rq);
        // All four fields together form the key and are repeated in the answer, so a reader can
        // match it to its question. A state never set has a count of 0.
        const Values& values = rq.node.store.nodeStates[{a, b, c, d}];
        Bytes out = {a, b};
        Put16(out, c);
        Put16(out, d);
        Put8(out, static_cast<std::uint32_t>(values.size()));
        PutValues(out, values);
        return rq.Info(15, out);
    });
    matrix(17, [](SimRequest& rq) {
        const std::uint8_t kind = rq.in.U8();
        if (rq.in.Short()) return BadPacket(rq);
        Bytes out = {kind};
        // The words go out without a count; the reader has to know how many there are.
        for (const std::uint16_t m : rq.node.store.metrics[kind]) Put16(out, m);
        return rq.Info(16, out);
    });
    matrix(18, [](SimRequest& rq) {
        // Fills the dimensions in the order of the payload, as many words as the store's field
        // holds.
        for (std::uint16_t& v : rq.node.store.dimensions) v = rq.in.U16();
        return rq.in.Short() ? BadPacket(rq) : rq.Ack();
    });
    matrix(19, [](SimRequest& rq) {
        const std::uint16_t vm = rq.in.U16();
        const std::uint16_t preset = rq.in.U16();
        const std::uint16_t count = rq.in.U16();
        const std::uint8_t n = rq.in.U8();
        const std::uint16_t offset = rq.in.U16();
        std::vector<Pair> pairs(n);
        for (Pair& p : pairs) p = {rq.in.U16(), rq.in.U16()};
        // The sum is formed as int, so a large offset does not wrap in 16 bits. It keeps the copy
        // below inside the count pairs of the preset.
        if (rq.in.Short() || offset + n > count) return BadPacket(rq);
        std::vector<Pair>& stored = rq.node.store.presets[{vm, preset}];
        // The piece at offset 0 starts the preset anew, and resize gives it its full length at
        // once. For 50 pairs sent as 30 and 20, the first piece leaves pairs 30 to 49 at zero
        // until the second, at offset 30, fills them.
        if (offset == 0) stored.clear();
        stored.resize(count);
        std::copy(pairs.begin(), pairs.end(), stored.begin() + offset);
        return rq.Ack();
    });
    matrix(20, [](SimRequest& rq) {
        const std::uint8_t selector = rq.in.U8();
        const std::uint16_t index = rq.in.U16();
        const std::uint16_t subindex = rq.in.U16();
        const std::string text = rq.in.Text();
        if (rq.in.Short()) return BadPacket(rq);
        // Writes under the key that NameAnswer looks up, so both the group and the matrix read see
        // the new name.
        rq.node.store.names[{selector, index, subindex}] = text;
        return rq.Ack();
    });
    matrix(21, NameAnswer);
    // The VM list: one answer of whole 4-byte entries, as many as a packet
    // holds (the first VMs by number); a device that holds more lists no
    // more.
    matrix(22, [](SimRequest& rq) {
        Bytes out;
        for (const auto& [vm, attributes] : rq.node.store.vmAttributes) {
            // Tested before an entry is added, so the list ends with a whole entry and never
            // exceeds what one answer carries.
            if (out.size() + kVMListEntry > kSimMaxAnswerPayload) break;
            const auto tag = rq.node.store.vmTags.find(vm);
            // VM 3 with tag 0 becomes 0x00000300. A VM without a tag, as when only its attributes
            // were put in the store, is listed with tag 1: 0x00000301.
            Put32(out, std::uint32_t{vm} << 8 | (tag != rq.node.store.vmTags.end() ? tag->second : 1));
        }
        return rq.Info(2, out);
    });
    matrix(23, [](SimRequest& rq) {
        const std::uint16_t vm = rq.in.U16();
        return rq.in.Short() ? BadPacket(rq) : VMInfoAnswer(rq, vm);
    });
    matrix(24, [](SimRequest& rq) {
        const std::uint8_t side = rq.in.U8();
        const std::uint16_t vm = rq.in.U16();
        const std::uint16_t channel = rq.in.U16();
        if (rq.in.Short()) return BadPacket(rq);
        // Any side but 0 counts as 1, to match the two sides that codes 1 and 2 store. The payload
        // does not name the side; the answer number does, 19 for side 0 and 20 for the other.
        const Values& values = rq.node.store.channels[{side == 0 ? 0 : 1, vm, channel}];
        Bytes out;
        Put16(out, vm);
        Put16(out, channel);
        Put8(out, 0);
        Put8(out, static_cast<std::uint32_t>(values.size()));
        PutValues(out, values);
        return rq.Info(side == 0 ? 19 : 20, out);
    });
    matrix(25, [](SimRequest& rq) {
        const std::uint8_t port = rq.in.U8();
        if (rq.in.Short()) return BadPacket(rq);
        Bytes record = rq.node.store.serialPorts[port];
        // Works on a copy: a port never written answers with ten zero bytes while its stored
        // record stays empty.
        record.resize(10);
        Bytes out = {port};
        PutBytes(out, record);
        return rq.Info(21, out);
    });
    matrix(26, [](SimRequest& rq) {
        const std::uint16_t vm = rq.in.U16();
        const std::uint16_t preset = rq.in.U16();
        const std::uint16_t offset = rq.in.U16();
        if (rq.in.Short()) return BadPacket(rq);
        const std::vector<Pair>& pairs = rq.node.store.presets[{vm, preset}];
        // Of 40 pairs, offset 30 gives the last 10, and offset 40 or more gives an empty page.
        const std::size_t from = std::min<std::size_t>(offset, pairs.size());
        const std::size_t n = std::min(kLocalPresetPage, pairs.size() - from);
        Bytes out;
        Put16(out, vm);
        Put16(out, preset);
        Put16(out, offset);
        Put8(out, static_cast<std::uint32_t>(n));
        // The total of the preset and not of the page, so a reader knows how many pairs remain to
        // be asked for.
        Put16(out, static_cast<std::uint32_t>(pairs.size()));
        for (std::size_t i = from; i < from + n; ++i) {
            Put16(out, pairs[i].first);
            Put16(out, pairs[i].second);
        }
        return rq.Info(23, out);
    });
    matrix(27, [](SimRequest& rq) {
        // The whole payload is stored as it came; the fields read below only check its length and
        // form the key. Code 28 takes the stored bytes apart again.
        const Bytes segment = rq.packet.payload;
        const std::uint16_t partition = rq.in.U16();
        const std::uint8_t a = rq.in.U8();
        const std::uint8_t shared = rq.in.U8();
        const std::uint8_t length = rq.in.U8();
        const std::uint16_t c = rq.in.U16();
        rq.in.Take(4);
        // A length of 0xFE means that no bytes follow, so it must not be taken as 254.
        rq.in.Take(length == 0xFE ? 0 : length);
        if (rq.in.Short()) return BadPacket(rq);
        // Only the lowest bit of the shared byte enters the key, as the direction. A segment with
        // the same partition, a, direction and c replaces the earlier one.
        rq.node.store.partitions[{partition, a, (shared & 1) != 0, c}] = segment;
        return rq.Ack();
    });
    matrix(28, [](SimRequest& rq) {
        const std::uint16_t partition = rq.in.U16();
        const std::uint8_t a = rq.in.U8();
        const bool direction = rq.in.U8() != 0;
        const std::uint16_t c = rq.in.U16();
        if (rq.in.Short()) return BadPacket(rq);
        // c counts the records of the VM, a and direction, in the order of
        // their first channel.
        auto found = rq.node.store.partitions.end();
        // Counts only the records that match. If those have first channels 0, 8 and 20, then c = 1
        // finds the one at 8, and c = 3 finds none and is answered with an error.
        std::uint16_t index = 0;
        for (auto it = rq.node.store.partitions.begin(); it != rq.node.store.partitions.end();
             ++it) {
            const auto& [p, ka, d, first] = it->first;
            if (p != partition || ka != a || d != direction) continue;
            if (index++ == c) {
                found = it;
                break;
            }
        }
        if (found == rq.node.store.partitions.end()) return rq.Error(kRequestFailed);
        // As written: partition, a, shared byte, length, c, d, e, bytes.
        SimReader w(found->second);
        // Steps over the partition (2 bytes) and a (1 byte), which the answer takes from the
        // request instead.
        w.Take(3);
        const std::uint8_t shared = w.U8();
        const std::uint8_t length = w.U8();
        const Bytes cde = w.Take(6);
        const Bytes bytes = w.Rest();
        Bytes out;
        Put16(out, partition);
        Put8(out, a);
        // The c of the request, a position in the list; the stored c, a channel, follows later as
        // the first word of cde.
        Put16(out, c);
        Put8(out, shared);
        // The written 0xFE is answered as 0, the true number of bytes that follow.
        Put8(out, length == 0xFE ? 0 : length);
        PutBytes(out, cde);
        PutBytes(out, bytes);
        return rq.Info(25, out);
    });
    matrix(30, [](SimRequest& rq) {
        // Removes the names of the whole node; each one then answers with the unnamed-element
        // error.
        rq.node.store.names.clear();
        return rq.Ack();
    });
    matrix(31, [](SimRequest& rq) {
        // Presets of all VMs on the node go, while routes already made stay.
        rq.node.store.presets.clear();
        return rq.Ack();
    });
    matrix(32, [](SimRequest& rq) {
        rq.in.U8();
        const std::uint8_t index = rq.in.U8();
        const std::uint32_t flags = rq.in.U32();
        if (rq.in.Short()) return BadPacket(rq);
        // The flags are kept by index alone; the byte before it is stepped over and has no effect.
        rq.node.store.matrixFlags[index] = flags;
        return rq.Ack();
    });
    matrix(33, [](SimRequest& rq) {
        rq.in.U8();
        const std::uint8_t index = rq.in.U8();
        if (rq.in.Short()) return BadPacket(rq);
        Bytes out = {1, index};
        // An index never written reads as 0.
        Put32(out, rq.node.store.matrixFlags[index]);
        return rq.Info(30, out);
    });
    matrix(34, [](SimRequest& rq) {
        const std::uint8_t slot = rq.in.U8();
        const std::uint16_t address = rq.in.U16();
        const Bytes bytes = rq.in.Take(rq.in.U8());
        if (rq.in.Short()) return BadPacket(rq);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // One entry per byte, so overlapping writes merge. The cast wraps the address at 16
            // bits: two bytes written at 0xFFFF land at 0xFFFF and 0.
            rq.node.store.eeprom[{slot, static_cast<std::uint16_t>(address + i)}] = bytes[i];
        }
        return rq.Ack();
    });
    matrix(35, [](SimRequest& rq) {
        const std::uint8_t slot = rq.in.U8();
        const std::uint16_t address = rq.in.U16();
        const std::uint8_t length = rq.in.U8();
        if (rq.in.Short()) return BadPacket(rq);
        Bytes out = {slot};
        Put16(out, address);
        Put8(out, length);
        for (std::size_t i = 0; i < length; ++i) {
            const auto byte = rq.node.store.eeprom.find({slot, static_cast<std::uint16_t>(address + i)});
            // A byte never written reads as 0xFF. The address wraps as it does in the write, so a
            // block written across the end reads back whole.
            out.push_back(byte != rq.node.store.eeprom.end() ? byte->second : 0xFF);
        }
        return rq.Info(31, out);
    });
    matrix(36, [](SimRequest& rq) {
        const std::uint8_t on = rq.in.U8();
        if (rq.in.Short()) return BadPacket(rq);
        // Any value but 0 switches the reporting on.
        rq.node.store.fragmentationReporting = on != 0;
        return rq.Ack();
    });
    matrix(38, [](SimRequest& rq) { return rq.Info(33, {rq.node.store.aspiFactor}); });
    matrix(39, [](SimRequest& rq) {
        const std::uint16_t partition = rq.in.U16();
        if (rq.in.Short()) return BadPacket(rq);
        Bytes members;
        for (const auto& [key, segment] : rq.node.store.partitions) {
            // One byte for each stored record of the partition, so a member with records in both
            // directions or at several channels appears that many times. An unknown partition
            // answers with a count of 0.
            if (std::get<0>(key) == partition) members.push_back(std::get<1>(key));
        }
        Bytes out;
        Put16(out, partition);
        Put8(out, static_cast<std::uint32_t>(members.size()));
        PutBytes(out, members);
        return rq.Info(35, out);
    });
    matrix(40, [](SimRequest& rq) {
        const auto item = SignalProcessingItem(rq.in);
        const std::uint8_t shape = rq.in.U8();
        // The shape byte holds two factors, the upper 3 bits and the lower 5: 0x45 is 69, so 2 * 5
        // = 10 bytes follow. If either factor is 0, none do.
        const Bytes bytes = rq.in.Take(std::size_t{shape / 32u} * (shape % 32u));
        if (rq.in.Short()) return BadPacket(rq);
        // The shape goes in front of the bytes so that a read can tell whether it asks for the
        // same layout.
        Bytes stored = {shape};
        PutBytes(stored, bytes);
        rq.node.store.signalProcessing[item] = stored;
        return rq.Ack();
    });
    matrix(41, [](SimRequest& rq) {
        const auto item = SignalProcessingItem(rq.in);
        const std::uint8_t shape = rq.in.U8();
        if (rq.in.Short()) return BadPacket(rq);
        Bytes stored = rq.node.store.signalProcessing[item];
        // An item that is missing or was written in another shape answers with zeros in the shape
        // asked for; 0x45 gives the shape byte and 10 zeros. Only the local copy changes, so the
        // stored item remains readable in its own shape.
        if (stored.empty() || stored[0] != shape) {
            stored = {shape};
            stored.resize(1 + std::size_t{shape / 32u} * (shape % 32u));
        }
        const auto [kind, a, b, c] = item;
        Bytes out = {kind};
        Put16(out, a);
        Put16(out, b);
        Put16(out, c);
        PutBytes(out, stored);
        return rq.Info(36, out);
    });
    matrix(42, [](SimRequest& rq) {
        const std::uint8_t a = rq.in.U8();
        const std::uint8_t b = rq.in.U8();
        const std::uint16_t item = rq.in.U16();
        if (rq.in.Short()) return BadPacket(rq);
        const std::string& text = rq.node.store.stringData[{a, b, item}];
        // At least one answer, even for an empty text; 130 characters make three pieces of 60, 60
        // and 10.
        const std::size_t count =
            std::max<std::size_t>(1, (text.size() + kStringPiece - 1) / kStringPiece);
        std::vector<SimPacket> out;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = std::min(i * kStringPiece, text.size());
            const std::size_t n = std::min(kStringPiece, text.size() - at);
            Bytes piece = {a, b};
            Put16(piece, item);
            Put16(piece, static_cast<std::uint32_t>(i + 1));
            Put16(piece, static_cast<std::uint32_t>(count));
            piece.insert(piece.end(), text.begin() + at, text.begin() + at + n);
            // Every piece ends with a zero byte, not just the last, so a receiver must drop it
            // before it joins them.
            piece.push_back(0);
            out.push_back(rq.Answer(0, 39, piece));
        }
        return out;
    });
    matrix(43, [](SimRequest& rq) {
        const std::uint8_t a = rq.in.U8();
        const std::uint8_t b = rq.in.U8();
        const std::uint16_t item = rq.in.U16();
        const std::uint16_t offset = rq.in.U16();
        const std::uint16_t number = rq.in.U16();
        rq.in.U16();  // piece count
        const std::string piece = rq.in.Text();
        if (rq.in.Short()) return BadPacket(rq);
        std::string& text = rq.node.store.stringData[{a, b, item}];
        // The first piece discards the old text, so a shorter new text leaves no remainder of it.
        if (number <= 1) text.clear();
        // Fills a gap before the offset with zero characters, because replace throws when its
        // position lies past the end of the text.
        text.resize(std::max<std::size_t>(text.size(), offset));
        // Unlike the data blocks, pieces are placed by offset. A piece of 10 at offset 60 of a
        // 60-character text makes it 70 long; a piece inside the text overwrites what was there.
        text.replace(offset, piece.size(), piece);
        return rq.Ack();
    });
}

}  // namespace

// The three groups register separate routes (group requests, unicast classes 0, 64 and 72, and
// unicast class 1), so none replaces a handler of another and their order does not matter.
void AddRavelleHandlers(SimNetwork& network) {
    AddVMHandlers(network);
    AddDeviceHandlers(network);
    AddMatrixHandlers(network);
}

}  // namespace qv::sim
