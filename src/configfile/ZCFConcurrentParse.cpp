#include "configfile/ZCFConcurrentParse.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "configfile/ZCFParser.h"
#include "configfile/ZCFScanner.h"
#include "modelaccess/ZCFBuilder.h"
#include "modelaccess/ZCFParseError.h"

namespace qv {
namespace {

// A block of recorded calls. Each call is the address of the function that
// replays it, then its arguments: numbers as they are, texts and lists as a
// count and their elements (a list's elements aligned for their type), so
// that the replay hands the builder views into the block.
struct CallBlock {
    // Left unfilled: only the bytes up to used are ever read.
    explicit CallBlock(std::size_t size)
        : bytes(std::make_unique_for_overwrite<std::byte[]>(size)), capacity(size) {}
    std::unique_ptr<std::byte[]> bytes;
    std::size_t capacity;
    std::size_t used = 0;
};

// Most blocks are of this size; a call that needs more (a very long list or
// text) gets a block of its own size. The first blocks of a parse are handed
// over when they hold far less, so that the builder starts early.
constexpr std::size_t kBlockSize = std::size_t{64} * 1024;
constexpr std::size_t kFirstBlockFill = std::size_t{2} * 1024;
// How far the parser may run ahead of the builder, in blocks.
constexpr std::size_t kBlocksAhead = 8;

using ReplayFunction = const std::byte* (*)(ZCFBuilder&, const std::byte*);

// Thrown on the parser's thread once the builder has stopped taking calls;
// it unwinds the parser and is caught where the thread began. Not a
// std::exception, so that nothing on the way takes it for an error.
struct ParseStopped {};

// The blocks between the parser's thread and the builder's.
class BlockQueue {
public:
    // The parser's side. Waits while the builder is kBlocksAhead behind, and
    // then until it has caught up half of it, so that neither thread wakes
    // the other for each block.
    void Push(std::unique_ptr<CallBlock> block) {
        std::unique_lock<std::mutex> lock(mutex_);
        parserWaits_ = true;
        roomMade_.wait(lock, [this] { return full_.size() < kBlocksAhead || stopped_; });
        parserWaits_ = false;
        if (stopped_) throw ParseStopped{};
        full_.push_back(std::move(block));
        if (builderWaits_) blockIn_.notify_one();
    }
    // A block to fill: a spare one when it is large enough, else a new one.
    std::unique_ptr<CallBlock> Fresh(std::size_t size) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (size <= kBlockSize && !spare_.empty()) {
                auto block = std::move(spare_.back());
                spare_.pop_back();
                block->used = 0;
                return block;
            }
        }
        return std::make_unique<CallBlock>(std::max(size, kBlockSize));
    }
    // The parser is done: every block is in, then what ended the parse
    // early, if anything did.
    void Finish(std::exception_ptr failure) {
        const std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
        failure_ = std::move(failure);
        blockIn_.notify_one();
    }

    // The builder's side: the next block, or null once the parser has
    // finished and every block has been taken.
    std::unique_ptr<CallBlock> Pop() {
        std::unique_lock<std::mutex> lock(mutex_);
        builderWaits_ = true;
        blockIn_.wait(lock, [this] { return !full_.empty() || finished_; });
        builderWaits_ = false;
        if (full_.empty()) return nullptr;
        auto block = std::move(full_.front());
        full_.pop_front();
        if (parserWaits_ && full_.size() <= kBlocksAhead / 2) roomMade_.notify_one();
        return block;
    }
    void GiveBack(std::unique_ptr<CallBlock> block) {
        if (block->capacity != kBlockSize) return;
        const std::lock_guard<std::mutex> lock(mutex_);
        spare_.push_back(std::move(block));
    }
    // The builder takes no more calls: the parser stops at its next block.
    void Stop() {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        roomMade_.notify_one();
    }
    std::exception_ptr Failure() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return failure_;
    }

private:
    std::mutex mutex_;
    std::condition_variable roomMade_;  // the parser waits on it
    std::condition_variable blockIn_;   // the builder waits on it
    std::deque<std::unique_ptr<CallBlock>> full_;
    std::vector<std::unique_ptr<CallBlock>> spare_;
    bool parserWaits_ = false;
    bool builderWaits_ = false;
    bool finished_ = false;
    bool stopped_ = false;
    std::exception_ptr failure_;
};

template <class T>
constexpr bool kPlain = std::is_integral_v<T> || std::is_enum_v<T>;

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::span<const T>> : std::true_type {};

// The bytes from p to the next address aligned for an element of the size.
std::size_t Padding(const std::byte* p, std::size_t alignment) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    return (alignment - at % alignment) % alignment;
}

// The most bytes an argument takes in a block.
template <class T>
std::size_t Bound(const T& value) {
    if constexpr (kPlain<T>) {
        return sizeof(T);
    } else if constexpr (std::is_same_v<T, std::string_view>) {
        return sizeof(std::uint32_t) + value.size();
    } else if constexpr (std::is_same_v<T, ZCFText>) {
        return 1 + (value ? Bound(*value) : 0);
    } else if constexpr (IsList<T>::value) {
        using Element = typename T::value_type;
        return sizeof(std::uint32_t) + alignof(Element) + value.size_bytes();
    } else {
        static_assert(std::is_same_v<T, ZCFMatrixFlags>);
        return sizeof(std::uint32_t) +
               value.size() * (sizeof(std::int32_t) + sizeof(std::uint16_t));
    }
}

void PutBytes(std::byte*& at, const void* data, std::size_t size) {
    if (size != 0) std::memcpy(at, data, size);
    at += size;
}

void PutCount(std::byte*& at, std::size_t count) {
    const auto n = static_cast<std::uint32_t>(count);
    PutBytes(at, &n, sizeof n);
}

template <class T>
void Put(std::byte*& at, const T& value) {
    if constexpr (kPlain<T>) {
        PutBytes(at, &value, sizeof value);
    } else if constexpr (std::is_same_v<T, std::string_view>) {
        PutCount(at, value.size());
        PutBytes(at, value.data(), value.size());
    } else if constexpr (std::is_same_v<T, ZCFText>) {
        const auto present = static_cast<std::uint8_t>(value.has_value());
        PutBytes(at, &present, 1);
        if (value) Put(at, *value);
    } else if constexpr (IsList<T>::value) {
        PutCount(at, value.size());
        at += Padding(at, alignof(typename T::value_type));
        PutBytes(at, value.data(), value.size_bytes());
    } else {
        PutCount(at, value.size());
        for (const auto& [bit, flag] : value) {
            PutBytes(at, &bit, sizeof bit);
            PutBytes(at, &flag, sizeof flag);
        }
    }
}

void GetBytes(const std::byte*& at, void* data, std::size_t size) {
    if (size != 0) std::memcpy(data, at, size);
    at += size;
}

std::size_t GetCount(const std::byte*& at) {
    std::uint32_t n = 0;
    GetBytes(at, &n, sizeof n);
    return n;
}

template <class T>
T Get(const std::byte*& at) {
    if constexpr (kPlain<T>) {
        T value{};
        GetBytes(at, &value, sizeof value);
        return value;
    } else if constexpr (std::is_same_v<T, std::string_view>) {
        const std::size_t size = GetCount(at);
        const auto* const chars = reinterpret_cast<const char*>(at);
        at += size;
        return {chars, size};
    } else if constexpr (std::is_same_v<T, ZCFText>) {
        std::uint8_t present = 0;
        GetBytes(at, &present, 1);
        if (present == 0) return std::nullopt;
        return Get<std::string_view>(at);
    } else if constexpr (IsList<T>::value) {
        using Element = typename T::value_type;
        const std::size_t count = GetCount(at);
        at += Padding(at, alignof(Element));
        const auto* const elements = reinterpret_cast<const Element*>(at);
        at += count * sizeof(Element);
        return {elements, count};
    } else {
        T flags;
        const std::size_t count = GetCount(at);
        for (std::size_t i = 0; i < count; ++i) {
            std::int32_t bit = 0;
            std::uint16_t flag = 0;
            GetBytes(at, &bit, sizeof bit);
            GetBytes(at, &flag, sizeof flag);
            flags.emplace_hint(flags.end(), bit, flag);
        }
        return flags;
    }
}

// Writes calls into blocks and hands each full block to the builder's side.
class CallWriter {
public:
    explicit CallWriter(BlockQueue& queue) : queue_(queue) {}

    template <class... A>
    void Write(ReplayFunction replay, const A&... args) {
        const std::size_t bound = sizeof replay + (std::size_t{0} + ... + Bound(args));
        std::byte* at = Room(bound);
        PutBytes(at, &replay, sizeof replay);
        (Put(at, args), ...);
        block_->used = static_cast<std::size_t>(at - block_->bytes.get());
    }

    // Hands over the block in hand, if it holds a call.
    void Flush() {
        if (block_ != nullptr && block_->used != 0) queue_.Push(std::move(block_));
    }

private:
    // Room for a call in the block in hand, else in a new one. A block is
    // handed over once it holds fill bytes; each block of a parse is filled
    // twice as far as the one before, up to its whole size.
    std::byte* Room(std::size_t bound) {
        if (block_ != nullptr && block_->used + bound > std::min(block_->capacity, fill_)) {
            Flush();
        }
        // An empty block too small for the call makes way for one of its size.
        if (block_ != nullptr && block_->capacity - block_->used < bound) block_.reset();
        if (block_ == nullptr) {
            block_ = queue_.Fresh(bound);
            fill_ = std::min(fill_ * 2, kBlockSize);
        }
        return block_->bytes.get() + block_->used;
    }

    BlockQueue& queue_;
    std::unique_ptr<CallBlock> block_;
    std::size_t fill_ = kFirstBlockFill / 2;
};

// A statement as a recorded call: how it is written and how it is replayed,
// from the builder's own operation.
template <auto Operation>
struct Call;

template <class... A, void (ZCFBuilder::*Operation)(A...)>
struct Call<Operation> {
    static void Record(CallWriter& writer, A... args) { writer.Write(&Replay, args...); }
    static const std::byte* Replay(ZCFBuilder& builder, const std::byte* at) {
        // A braced list reads the arguments in their order.
        std::tuple<std::remove_cvref_t<A>...> args{Get<std::remove_cvref_t<A>>(at)...};
        std::apply([&builder](auto&... arg) { (builder.*Operation)(arg...); }, args);
        return at;
    }
};

// The builder that the parser's thread talks to: every statement is
// recorded. End() records the place of its "end" and answers true; the
// builder's verdict comes when it is replayed.
class CallRecorder final : public ZCFBuilder {
public:
    CallRecorder(const ZCFScanner& scanner, BlockQueue& queue)
        : scanner_(scanner), writer_(queue) {}

    void Flush() { writer_.Flush(); }

    [[nodiscard]] bool End() override {
        writer_.Write(&ReplayEnd, scanner_.Line(), scanner_.Text());
        return true;
    }

    void Declare(ZoCoreRootNode kind, std::uint32_t address, std::string_view name,
                 ZCFText description) override {
        Put<&ZCFBuilder::Declare>(kind, address, name, description);
    }
    void SetPassword(std::uint16_t index, ZCFNumbers digits, std::int32_t reserved) override {
        Put<&ZCFBuilder::SetPassword>(index, digits, reserved);
    }
    void SetInputSlotSize(std::uint16_t size) override { Put<&ZCFBuilder::SetInputSlotSize>(size); }
    void SetOutputSlotSize(std::uint16_t size) override {
        Put<&ZCFBuilder::SetOutputSlotSize>(size);
    }
    void AddBinding(std::uint32_t target) override { Put<&ZCFBuilder::AddBinding>(target); }
    void BeginSerialPort(std::uint8_t port) override { Put<&ZCFBuilder::BeginSerialPort>(port); }
    void SetBaud(std::uint32_t baud) override { Put<&ZCFBuilder::SetBaud>(baud); }
    void SetControlClass(std::uint16_t controlClass) override {
        Put<&ZCFBuilder::SetControlClass>(controlClass);
    }
    void SetSerialMode(ZoCoreSerialMode mode) override { Put<&ZCFBuilder::SetSerialMode>(mode); }
    void SetFlowControl(ZoCoreSerialFlow flow) override { Put<&ZCFBuilder::SetFlowControl>(flow); }
    void SetSerialFlag(std::uint8_t flag) override { Put<&ZCFBuilder::SetSerialFlag>(flag); }
    void ClearSerialFlag(std::uint8_t flag) override { Put<&ZCFBuilder::ClearSerialFlag>(flag); }
    void BeginSizedTopology(ZCFTopologyKind kind, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                            std::uint16_t d, std::uint16_t e) override {
        Put<&ZCFBuilder::BeginSizedTopology>(kind, a, b, c, d, e);
    }
    void BeginTopology(ZCFTopologyKind kind) override { Put<&ZCFBuilder::BeginTopology>(kind); }
    void SetTopologyBase() override { Put<&ZCFBuilder::SetTopologyBase>(); }
    void SetInternalTopology(std::uint16_t first, std::uint16_t second, std::uint8_t replicate,
                             std::uint8_t expandable) override {
        Put<&ZCFBuilder::SetInternalTopology>(first, second, replicate, expandable);
    }
    void AddFrontLink(std::uint16_t a, std::uint16_t b) override {
        Put<&ZCFBuilder::AddFrontLink>(a, b);
    }
    void AddBackLink(std::uint16_t a, std::uint16_t b) override {
        Put<&ZCFBuilder::AddBackLink>(a, b);
    }
    void SetSerialNumber(std::string_view text) override {
        Put<&ZCFBuilder::SetSerialNumber>(text);
    }
    // Slot statements carry the place of their board id, where the builder's
    // refusal of the board is placed.
    void SetIOSlot(std::uint16_t slot, std::uint16_t boardId) override {
        PutSlot<&ZCFBuilder::SetIOSlot>(slot, boardId);
    }
    void SetCPUSlot(std::uint16_t slot, std::uint16_t boardId) override {
        PutSlot<&ZCFBuilder::SetCPUSlot>(slot, boardId);
    }
    void SetCenterSlot(std::uint16_t slot, std::uint16_t boardId) override {
        PutSlot<&ZCFBuilder::SetCenterSlot>(slot, boardId);
    }
    void MapKey(ZoCoreKeyClass kind, std::uint16_t key, std::uint16_t value) override {
        Put<&ZCFBuilder::MapKey>(kind, key, value);
    }
    void SetMonitor(ConnectorDirection direction, std::uint16_t index, std::uint16_t vm,
                    std::uint16_t channel) override {
        Put<&ZCFBuilder::SetMonitor>(direction, index, vm, channel);
    }
    void BindButtonMacro(std::uint16_t button, std::uint16_t macro) override {
        Put<&ZCFBuilder::BindButtonMacro>(button, macro);
    }
    void BindButtonPreset(std::uint16_t button, std::uint16_t preset) override {
        Put<&ZCFBuilder::BindButtonPreset>(button, preset);
    }
    void BindButtonVMPreset(std::uint16_t button, std::uint16_t vm, std::uint8_t modifier,
                            std::uint16_t preset) override {
        Put<&ZCFBuilder::BindButtonVMPreset>(button, vm, modifier, preset);
    }
    void BindButtonNop(std::uint16_t button) override { Put<&ZCFBuilder::BindButtonNop>(button); }
    void BindButtonSwitch(ConnectorDirection direction, std::uint16_t button, std::uint16_t vm,
                          std::uint8_t modifier, std::uint16_t channel) override {
        Put<&ZCFBuilder::BindButtonSwitch>(direction, button, vm, modifier, channel);
    }
    void SetVMBinding(std::uint16_t vm, std::uint8_t modifier) override {
        Put<&ZCFBuilder::SetVMBinding>(vm, modifier);
    }
    void SetProductType(std::int32_t productType) override {
        Put<&ZCFBuilder::SetProductType>(productType);
    }
    void SetEnclosureProductType(std::int32_t productType) override {
        Put<&ZCFBuilder::SetEnclosureProductType>(productType);
    }
    void SetDisplay(std::uint16_t value) override { Put<&ZCFBuilder::SetDisplay>(value); }
    void BeginChannel(ConnectorDirection direction, ZCFNumbers channels,
                      const ZCFText& name, const ZCFText& description) override {
        Put<&ZCFBuilder::BeginChannel>(direction, channels, name, description);
    }
    void EndChannel(ZCFNumbers vms) override { Put<&ZCFBuilder::EndChannel>(vms); }
    void BeginLocalPreset(std::uint16_t preset, ZCFText name, ZCFText description) override {
        Put<&ZCFBuilder::BeginLocalPreset>(preset, name, description);
    }
    void AddSwitch(std::uint16_t input, ZCFNumbers outputs) override {
        Put<&ZCFBuilder::AddSwitch>(input, outputs);
    }
    void AddDisconnectInput(ZCFNumbers inputs) override {
        Put<&ZCFBuilder::AddDisconnectInput>(inputs);
    }
    void AddDisconnectOutput(ZCFNumbers outputs) override {
        Put<&ZCFBuilder::AddDisconnectOutput>(outputs);
    }
    void AddParticipant(std::uint16_t channel, std::uint32_t enclosure,
                        ConnectorDirection direction, ZCFNumbers connectors) override {
        Put<&ZCFBuilder::AddParticipant>(channel, enclosure, direction, connectors);
    }
    void MapConnectors(std::uint32_t enclosure, ZCFNumbers connectors, ZCFNumbers slots,
                       ZCFMappingClass mapping) override {
        Put<&ZCFBuilder::MapConnectors>(enclosure, connectors, slots, mapping);
    }
    void AddSubVM(std::uint16_t position, std::string_view vmName) override {
        Put<&ZCFBuilder::AddSubVM>(position, vmName);
    }
    void BeginPartition(std::uint8_t partition) override {
        Put<&ZCFBuilder::BeginPartition>(partition);
    }
    void AddPartitionInputs(std::uint32_t node, std::uint16_t first, std::uint16_t last,
                            std::uint16_t offset, ZCFNumbers indices) override {
        Put<&ZCFBuilder::AddPartitionInputs>(node, first, last, offset, indices);
    }
    void AddPartitionOutputs(std::uint32_t node, std::uint16_t first, std::uint16_t last,
                             std::uint16_t offset, ZCFNumbers indices) override {
        Put<&ZCFBuilder::AddPartitionOutputs>(node, first, last, offset, indices);
    }
    void SetFlag(std::int32_t flagBit) override { Put<&ZCFBuilder::SetFlag>(flagBit); }
    void SetFlagOnNodes(std::int32_t flagBit, ZCFAddresses nodes) override {
        Put<&ZCFBuilder::SetFlagOnNodes>(flagBit, nodes);
    }
    void SetMasterPriority(std::uint32_t enclosure, std::uint8_t priority) override {
        Put<&ZCFBuilder::SetMasterPriority>(enclosure, priority);
    }
    void BeginMatrix(std::string_view name, const ZCFMatrixFlags& flags) override {
        Put<&ZCFBuilder::BeginMatrix>(name, flags);
    }
    void AddSignalSetOnNamedEnclosure(std::string_view signal, std::string_view enclosure,
                                      std::uint16_t matrix) override {
        Put<&ZCFBuilder::AddSignalSetOnNamedEnclosure>(signal, enclosure, matrix);
    }
    void AddSignalSetOnEnclosure(std::string_view signal, std::uint32_t enclosure,
                                 std::uint16_t matrix) override {
        Put<&ZCFBuilder::AddSignalSetOnEnclosure>(signal, enclosure, matrix);
    }
    void AddSignalSet(std::string_view signal) override { Put<&ZCFBuilder::AddSignalSet>(signal); }
    void BeginAggregateSignal(std::string_view name, ZCFText description) override {
        Put<&ZCFBuilder::BeginAggregateSignal>(name, description);
    }
    void AddAggregateComponent(std::string_view component) override {
        Put<&ZCFBuilder::AddAggregateComponent>(component);
    }
    void DefineSignal(ConnectorSignalType type, std::string_view name,
                      ZCFText description) override {
        Put<&ZCFBuilder::DefineSignal>(type, name, description);
    }

private:
    template <auto Operation, class... Args>
    void Put(const Args&... args) {
        Call<Operation>::Record(writer_, args...);
    }

    template <void (ZCFBuilder::*Operation)(std::uint16_t, std::uint16_t)>
    void PutSlot(std::uint16_t slot, std::uint16_t boardId) {
        writer_.Write(&ReplaySlot<Operation>, scanner_.Line(), scanner_.Text(), slot, boardId);
    }

    template <void (ZCFBuilder::*Operation)(std::uint16_t, std::uint16_t)>
    static const std::byte* ReplaySlot(ZCFBuilder& builder, const std::byte* at) {
        const auto line = Get<std::int32_t>(at);
        const auto text = Get<std::string_view>(at);
        const auto slot = Get<std::uint16_t>(at);
        const auto boardId = Get<std::uint16_t>(at);
        try {
            (builder.*Operation)(slot, boardId);
        } catch (const ZCFParseError& e) {
            if (e.IsPlaced()) throw;
            throw e.At(line, text);
        }
        return at;
    }

    static const std::byte* ReplayEnd(ZCFBuilder& builder, const std::byte* at) {
        const auto line = Get<std::int32_t>(at);
        const auto text = Get<std::string_view>(at);
        if (!builder.End()) throw ZCFParseError(line, text, ZCFParseError::kInvalidNode);
        return at;
    }

    const ZCFScanner& scanner_;
    CallWriter writer_;
};

// The parser's thread: the whole parse, then every block, then what ended
// it early, if anything did. Nothing leaves it.
void ParseAhead(ZCFScanner& scanner, std::size_t maxListLength, BlockQueue& queue) noexcept {
    std::exception_ptr failure;
    try {
        CallRecorder recorder(scanner, queue);
        try {
            ZCFParser parser(scanner, recorder, maxListLength);
            parser.Parse();
        } catch (const ParseStopped&) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        recorder.Flush();
    } catch (const ParseStopped&) {
        // The builder has stopped: nothing more is wanted.
    } catch (...) {
        // The blocks could not be handed over (no memory): that ends it.
        failure = std::current_exception();
    }
    queue.Finish(std::move(failure));
}

// Stops the parser's thread and waits for it on every way out of the
// builder's side.
class ParserThread {
public:
    ParserThread(BlockQueue& queue, std::thread thread)
        : queue_(queue), thread_(std::move(thread)) {}
    ~ParserThread() {
        queue_.Stop();
        thread_.join();
    }
    ParserThread(const ParserThread&) = delete;
    ParserThread& operator=(const ParserThread&) = delete;

private:
    BlockQueue& queue_;
    std::thread thread_;
};

}  // namespace

void ZCFParseConcurrently(ZCFScanner& scanner, ZCFBuilder& builder, std::size_t maxListLength) {
    BlockQueue queue;
    std::thread thread;
    try {
        thread = std::thread(ParseAhead, std::ref(scanner), maxListLength, std::ref(queue));
    } catch (const std::system_error&) {
        ZCFParser(scanner, builder, maxListLength).Parse();
        return;
    }
    const ParserThread parser(queue, std::move(thread));
    while (std::unique_ptr<CallBlock> block = queue.Pop()) {
        const std::byte* at = block->bytes.get();
        const std::byte* const end = at + block->used;
        while (at < end) {
            ReplayFunction replay = nullptr;
            GetBytes(at, &replay, sizeof replay);
            at = replay(builder, at);
        }
        queue.GiveBack(std::move(block));
    }
    if (std::exception_ptr failure = queue.Failure()) std::rethrow_exception(failure);
}

}  // namespace qv
