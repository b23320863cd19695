// How the product-family requests read what devices answer: echo checks,
// paged reads, a caller's table bounded by its capacity and by the bytes
// received, and the faults the simulator injects.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "net/RavelleTestSupport.h"

namespace qv::test {
namespace {

using Op = std::function<StatusWord(QvNetRavelleSession&)>;
using sim::SimFault;
using sim::SimRoute;

// Drives sessions against the simulated devices and checks the status, the count and the data that
// each request gives back. Some tests register a handler that answers a route with fixed bytes;
// others write data through a session or into the simulator's store and read it back into tables
// of several sizes. Tables that test a bound carry a sentinel just past their capacity, so a write
// beyond the span shows. Handlers and faults have to be in place before the request they are meant
// for, and the received count is taken before the requests whose packets are examined. Numbers in
// payloads travel high byte first.
SimRoute VMRoute(std::uint8_t code) { return {1, true, 0, code}; }
SimRoute AnyRoute(std::uint8_t code) { return {1, false, 0, code}; }
SimRoute MatrixRoute(std::uint8_t code) { return {1, false, 1, code}; }

// Adds canned answers to the base fixture, so that a test can hand the session bytes that
// contradict the request or themselves, such as a count of 200 followed by two entries.
class RavelleAnswerTest : public RavelleTest {
protected:
    // The device answers the route with this information and payload.
    void AnswerWith(SimRoute route, std::uint16_t info, Bytes payload) {
        // The lambda copies info and payload because it runs when a request arrives, after
        // AnswerWith has returned and its parameters are gone.
        stack.network.Handle(route, [info, payload](sim::SimRequest& rq) {
            return rq.Info(info, payload);
        });
    }
};

TEST_F(RavelleAnswerTest, AnswersThatDoNotEchoWhatWasAskedAreRefused) {
    struct Case {
        const char* name;
        std::uint32_t destination;
        SimRoute route;
        std::uint16_t info;
        Bytes answer;
        // Returns the status alone: the output variables live inside the lambda, and what a
        // refused answer leaves in them is not checked.
        Op request;
    };
    // Each answer is well enough formed to reach the comparison and departs from the request in
    // the field its name mentions. The requests are generic lambdas, converted to Op when the
    // table is built.
    const Case cases[] = {
        {"output status of another output", kVM, VMRoute(1), 4, {1, 0, 7, 0, 10},
         [](auto& s) {
             // Output 9 is asked, but the answer 1, 0, 7, 0, 10 says that input 7 feeds output 10.
             std::uint16_t input = 0;
             return s.TxOutputStatusRequest(9, input);
         }},
        {"output status whose first byte is not 1", kVM, VMRoute(1), 4, {2, 0, 7, 0, 9},
         [](auto& s) {
             // Here the output does match (0, 9), so the leading 2 in place of 1 is the sole
             // reason to refuse.
             std::uint16_t input = 0;
             return s.TxOutputStatusRequest(9, input);
         }},
        {"system attribute of another item", kVM, VMRoute(21), 32, {0, 0, 3, 0},
         [](auto& s) {
             // Item 2 is asked and the bytes 0, 3 name item 3.
             std::vector<std::uint16_t> v;
             return s.TxGetSystemAttribute0Request(2, v);
         }},
        {"input status of another input", kVM, VMRoute(10), 8, {0, 8, 0},
         [](auto& s) {
             // The answer 0, 8, 0 is an empty list for input 8. Without the echo check it would
             // pass for "input 7 feeds nothing".
             std::uint16_t out[4];
             std::uint32_t count = 0;
             return s.TxInputStatusRequest(7, out, count);
         }},
        {"volume of another channel", kVM, VMRoute(13), 18, {1, 0, 3, 0, 9},
         [](auto& s) {
             // The channel comes after the first byte: 0, 3 is channel 3 where 2 was asked, so the
             // value 9 belongs elsewhere.
             std::uint16_t v = 0;
             return s.TxGetVolumeRequest(2, 1, v);
         }},
        {"presets of another kind", kVM, VMRoute(16), 22, {1, 0, 0, 1, 0, 3},
         [](auto& s) {
             // Kind 0 is asked, while the answer opens with kind 1.
             std::uint16_t p[4];
             std::uint32_t count = 0;
             return s.TxAvailablePresetsRequest(0, p, count);
         }},
        {"eq status of another count", kVM, VMRoute(25), 37, {2, 1, 3, 4, 1, 9, 0, 1},
         [](auto& s) {
             // Two bytes are asked about, 9 and 8, but the answer holds a single entry, 9 with the
             // value 1. Accepting it would leave values[1] unset.
             const std::uint8_t bytes[] = {9, 8};
             std::uint16_t values[2];
             return s.TxEqStatusARequest(2, 0x0304, bytes, values);
         }},
        {"balance of another item", kVM, VMRoute(27), 38, {1, 0, 4, 0},
         [](auto& s) {
             // The bytes 0, 4 name item 4, not the 3 that was asked.
             std::uint8_t b[4];
             std::uint32_t n = 0;
             return s.TxBalanceStatusRequest(1, 3, b, n);
         }},
        {"element binding of another element", kPanel, AnyRoute(1), 26, {0, 2, 0, 8, 0, 5, 9},
         [](auto& s) {
             // The answer is a complete record (VM 5, value 9), but for element 8 instead of 7. An
             // element mismatch is refused even when the rest can be read.
             std::uint16_t vm = 0;
             std::uint8_t value = 0;
             return s.TxGetVMBindingRequest(vm, value, 7);
         }},
        {"monitor destination of kind 0 where 1 was asked", kPanel, AnyRoute(1), 26,
         {0, 0, 0, 7, 0, 0, 1, 0, 2, 3},
         [](auto& s) {
             // Element 7 is echoed correctly; it is the kind that does not belong to this request.
             QvNetMonitorDestination d;
             return s.TxGetMonitorDestination1Request(7, d);
         }},
        {"functional binding of kind 4", kPanel, AnyRoute(1), 26, {0, 3, 0, 7, 4},
         [](auto& s) {
             // The element matches again (0, 7), and the kind that follows it is 4.
             QvNetFunctionalBinding b;
             return s.TxGetFunctionalBindingRequest(7, b);
         }},
        {"key mapping of another key", kPanel, {1, false, 72, 1}, 13, {2, 0, 4, 0, 1},
         [](auto& s) {
             // The leading 2 is echoed, but the key in 0, 4 is 4 where 3 was asked. Both have to
             // agree.
             std::uint16_t t = 0;
             return s.TxGetLevelKeyMappingRequest(2, 3, t);
         }},
        {"link table of another start", kEnclosure, MatrixRoute(15), 14, {0, 0, 0, 1},
         [](auto& s) {
             std::uint16_t v[4];
             std::uint32_t count = 0;
             return s.TxGetLinkTableRequest(0, 0, v, count);
         }},
        {"node state of another d", kEnclosure, MatrixRoute(16), 15, {1, 2, 0, 3, 0, 5, 0},
         [](auto& s) {
             // The first three values 1, 2 and 3 come back as asked; the last is 5 instead of 4.
             // The comparison has to cover all four.
             std::vector<std::uint16_t> v;
             return s.TxGetBraidwayNodeStateRequest(1, 2, 3, 4, v);
         }},
        {"metrics of another kind", kEnclosure, MatrixRoute(17), 16,
         {1, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5},
         [](auto& s) {
             // The leading 1 is the kind, followed by five 16-bit values. Kind 0 was asked, so
             // none of the five may be taken for it.
             QvNetBraidwayMetrics m;
             return s.TxGetBraidwayMetricsRequest(0, m);
         }},
        {"channel definition of another VM", kEnclosure, MatrixRoute(24), 19, {0, 6, 0, 2, 0, 0},
         [](auto& s) {
             // Channel 2 matches, but the VM in 0, 6 is 6 instead of 5. The empty table does not
             // matter, since the echo is what fails.
             std::uint32_t count = 0;
             return s.TxGetSourceChannelDefinitionRequest(5, 2, {}, count);
         }},
        {"serial port of another port", kEnclosure, MatrixRoute(25), 21,
         {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         [](auto& s) {
             QvNetSerialPortSettings p;
             return s.TxGetSerialPortSettingsRequest(2, p);
         }},
        {"local preset of another preset", kEnclosure, MatrixRoute(26), 23,
         {0, 5, 0, 4, 0, 0, 0, 0, 0},
         [](auto& s) {
             // The VM (0, 5) matches and the preset (0, 4) does not: 3 was asked.
             QvNetPresetPair p[4];
             std::uint32_t count = 0;
             return s.TxGetLocalPresetDefinitionRequest(5, 3, p, count);
         }},
        {"partition of another direction", kEnclosure, MatrixRoute(28), 25,
         {0, 1, 2, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0},
         [](auto& s) {
             // Everything up to 0x0405 is echoed as 0, 1, 2, 4, 5. The direction asked is true,
             // and the next byte is 0.
             QvNetPartitionRead r;
             std::uint32_t n = 0;
             return s.GetVMPartition(1, 2, 0x0405, true, r, {}, n);
         }},
        {"partition list of another partition", kEnclosure, MatrixRoute(39), 35, {0, 2, 0},
         [](auto& s) {
             std::vector<std::uint8_t> b;
             return s.GetPartitionList(1, b);
         }},
        {"matrix flags without the leading 1", kEnclosure, MatrixRoute(33), 30, {0, 3, 0, 0, 0, 1},
         [](auto& s) {
             // Item 3 and four bytes of flags are present, but the 1 that should precede them is
             // missing, so each field would be read one byte off.
             std::uint32_t f = 0;
             return s.TxGetMatrixFlagsRequest(3, f);
         }},
        {"EEPROM of another address", kEnclosure, MatrixRoute(35), 31, {4, 5, 7, 1, 9},
         [](auto& s) {
             // Slot 4 is right; the address bytes 5, 7 are 0x0507 where 0x0506 was asked.
             std::uint8_t b[1];
             return s.TxGetSlotEepromRequest(4, 0x0506, b);
         }},
        {"signal processing of another c", kEnclosure, MatrixRoute(41), 36,
         {1, 0, 2, 0, 3, 0, 5, 0x21, 9},
         [](auto& s) {
             // The fourth value comes back as 5 instead of 4, while 1, 2 and 3 agree.
             std::uint8_t b[1];
             return s.TxGetSignalProcessingRequest({1, 2, 3, 4, 1, 1}, b);
         }},
        {"string data of another item", kEnclosure, MatrixRoute(42), 39,
         {1, 2, 0, 4, 0, 1, 0, 1, 'a', 0},
         [](auto& s) {
             // The text "a" with its zero is in order, but it belongs to item 4 and item 3 was
             // asked.
             std::uint8_t b[8];
             std::uint32_t n = 0;
             return s.TxGetStringDataRequest(1, 2, 3, b, n);
         }},
    };
    for (const Case& c : cases) {
        // Several cases share a route, such as VMRoute(1) for the first two, so the answer is
        // registered anew right before each request.
        AnswerWith(c.route, c.info, c.answer);
        auto session = Session(c.destination);
        const StatusWord status = c.request(session);
        EXPECT_EQ(status, kStatusUnexpectedValue) << c.name << ": " << StatusWordToString(status);
    }
}

TEST_F(RavelleAnswerTest, InputStatusComesInPagesOf33) {
    std::vector<std::uint16_t> outputs(40);
    // Each entry equals its index, so a page that is repeated, skipped or stored at the wrong
    // place shows in the comparison below.
    for (std::size_t i = 0; i < outputs.size(); ++i) outputs[i] = static_cast<std::uint16_t>(i);
    auto vm = Session(kVM);
    ASSERT_EQ(vm.TxRouteRequest(7, outputs), kStatusSuccess);
    struct Case {
        std::size_t capacity;
        StatusWord expected;
        std::uint32_t count;
        // The start that each page request carried, in the order sent. It tells how many pages
        // were fetched as well as from where.
        std::vector<std::uint16_t> firstOutputsAsked;
    };
    // The 40 outputs come as 33 from start 0 and 7 from start 33. With room for 33 the table is
    // full after the first page and the second is not asked for, although 7 outputs remain. With
    // room for 20 the first page itself is cut, and that is reported as an overflow.
    const Case cases[] = {
        {64, kStatusSuccess, 40, {0, 33}},
        {40, kStatusSuccess, 40, {0, 33}},
        {33, kStatusSuccess, 33, {0}},  // the first page's status
        {20, kStatusBufferOverflow, 20, {0}},
    };
    for (const Case& c : cases) {
        const std::size_t before = ReceivedCount();
        // One entry more than the request is given. 0xBEEF cannot be mistaken for data, which
        // stays below 40.
        std::vector<std::uint16_t> read(c.capacity + 1, 0xBEEF);
        std::uint32_t count = 0;
        EXPECT_EQ(vm.TxInputStatusRequest(7, std::span(read).first(c.capacity), count), c.expected)
            << c.capacity;
        EXPECT_EQ(count, c.count) << c.capacity;
        EXPECT_TRUE(std::equal(read.begin(), read.begin() + count, outputs.begin()));
        EXPECT_EQ(read[c.capacity], 0xBEEF) << "written beyond the table";
        std::vector<std::uint16_t> asked;
        for (const SentRequest& r : SentSince(before)) {
            // Bytes 2 and 3 of the request hold the first output wanted, high byte first: 0, 33
            // gives 33.
            asked.push_back(static_cast<std::uint16_t>(r.payload[2] << 8 | r.payload[3]));
        }
        EXPECT_EQ(asked, c.firstOutputsAsked) << c.capacity;
    }
    // One page on its own.
    std::uint16_t page[33];
    std::uint32_t count = 0;
    // Goes both ways: in, the output to start from; out, the start of the next page. From 30 the
    // page holds outputs 30 to 39, so the count is 10 and first becomes 40.
    std::uint16_t first = 30;
    EXPECT_EQ(vm.GetInputStatusPage(7, page, count, first), kStatusSuccess);
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(first, 40);
}

TEST_F(RavelleAnswerTest, TablesAreFilledUpToTheirCapacityAndNoFurther) {
    // Write through the session, then read into tables of several sizes.
    auto enclosure = Session(kEnclosure);
    auto panel = Session(kPanel);
    auto vm = Session(kVM);
    std::vector<std::uint16_t> links(70);
    for (std::size_t i = 0; i < links.size(); ++i) links[i] = static_cast<std::uint16_t>(500 + i);
    ASSERT_EQ(enclosure.TxSetFrontLinkTableRequest(links), kStatusSuccess);
    // Ten entries, exactly the size of the back arrays used below, so the back table neither
    // overflows nor falls short and the front table decides the status.
    ASSERT_EQ(enclosure.TxSetBackLinkTableRequest(std::span(links).first(10)), kStatusSuccess);
    // The second value of each pair is twice the first, so swapped halves or shifted pairs are
    // noticed.
    std::vector<QvNetPresetPair> pairs(40);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        pairs[i] = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(2 * i)};
    }
    ASSERT_EQ(enclosure.TxDefineLocalPresetRequest(5, 9, pairs, ""), kStatusSuccess);
    const std::uint16_t six[] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(enclosure.TxDefineSourceChannelRequest(5, 1, six, ""), kStatusSuccess);
    std::vector<std::uint32_t> ids(16);
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = 0x100u + static_cast<std::uint32_t>(i);
    ASSERT_EQ(panel.TxSetBindingsRequest(ids, std::uint16_t{3}), kStatusSuccess);
    // Forty presets numbered 100 to 139. Together with preset 9 defined above the VM has 41, which
    // is the count the cases named "40 presets" expect.
    for (std::uint16_t p = 0; p < 40; ++p) {
        const QvNetPresetPair one[] = {{p, p}};
        ASSERT_EQ(enclosure.TxDefineLocalPresetRequest(5, static_cast<std::uint16_t>(100 + p), one, ""),
                  kStatusSuccess);
    }

    // Each read: capacity → status, count; the sentinel behind the table stays.
    struct Case {
        const char* name;
        std::size_t capacity;
        // Gets a span of exactly the capacity and sets the count.
        std::function<StatusWord(std::span<std::uint16_t>, std::uint32_t&)> read;
        StatusWord expected;
        std::uint32_t count;
    };
    // The statuses for a table with room left differ by request: the channel read reports an
    // underflow for 6 values into 8, while the preset list of 41 into 64 is a success. The count
    // is right in both. Kind 1 of the presets stops after one answer of 32, where kind 0 goes on
    // to 41.
    const Case cases[] = {
        {"link table page into 10", 10,
         [&](auto t, auto& n) { return enclosure.TxGetLinkTableRequest(0, 0, t, n); },
         kStatusBufferOverflow, 10},
        {"link table page into 32", 32,
         [&](auto t, auto& n) { return enclosure.TxGetLinkTableRequest(0, 0, t, n); },
         kStatusSuccess, 32},
        {"front table of 70 into 70", 70,
         [&](auto t, auto& n) {
             QvNetBraidwayMetrics m;
             std::uint16_t back[10];
             std::uint32_t backCount = 0;
             const StatusWord s = enclosure.TxReadBraidwayTablesRequest(m, t, n, back, backCount);
             // The back table is checked here as well, since both tables are filled by one call
             // with separate counts.
             EXPECT_EQ(backCount, 10u);
             return s;
         },
         kStatusSuccess, 70},
        {"front table of 70 into 40", 40,
         [&](auto t, auto& n) {
             QvNetBraidwayMetrics m;
             std::uint16_t back[10];
             std::uint32_t backCount = 0;
             return enclosure.TxReadBraidwayTablesRequest(m, t, n, back, backCount);
         },
         kStatusBufferOverflow, 40},
        {"channel of 6 into 6", 6,
         [&](auto t, auto& n) { return enclosure.TxGetSourceChannelDefinitionRequest(5, 1, t, n); },
         kStatusSuccess, 6},
        {"channel of 6 into 4", 4,
         [&](auto t, auto& n) { return enclosure.TxGetSourceChannelDefinitionRequest(5, 1, t, n); },
         kStatusBufferOverflow, 4},
        {"channel of 6 into 8", 8,
         [&](auto t, auto& n) { return enclosure.TxGetSourceChannelDefinitionRequest(5, 1, t, n); },
         kStatusBufferUnderflow, 6},
        {"40 presets into 64", 64,
         [&](auto t, auto& n) { return vm.TxAvailablePresetsRequest(0, t, n); }, kStatusSuccess,
         41},
        {"40 presets into 10", 10,
         [&](auto t, auto& n) { return vm.TxAvailablePresetsRequest(0, t, n); },
         kStatusBufferOverflow, 10},
        {"presets of kind 1: one answer", 64,
         [&](auto t, auto& n) { return vm.TxAvailablePresetsRequest(1, t, n); }, kStatusSuccess,
         32},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> table(c.capacity + 1, 0xBEEF);
        std::uint32_t count = 0;
        const StatusWord status = c.read(std::span(table).first(c.capacity), count);
        EXPECT_EQ(status, c.expected) << c.name << ": " << StatusWordToString(status);
        EXPECT_EQ(count, c.count) << c.name;
        // The extra last entry lies outside the span handed over, so it must still hold its
        // sentinel.
        EXPECT_EQ(table.back(), 0xBEEF) << c.name << ": written beyond the table";
    }

    // Preset pairs: a page that does not fit is not stored.
    std::vector<QvNetPresetPair> read(65, {0xBEEF, 0xBEEF});
    std::uint32_t count = 0;
    EXPECT_EQ(enclosure.TxGetLocalPresetDefinitionRequest(5, 9, std::span(read).first(64), count),
              kStatusSuccess);
    EXPECT_EQ(count, 40u);
    EXPECT_TRUE(std::equal(pairs.begin(), pairs.end(), read.begin()));
    // Room for 20, with 40 pairs stored. The first page brings 15; the next would not fit into the
    // 5 places left, so it is dropped whole. The count stays at 15 and read[15] keeps its
    // sentinel, unlike the 16-bit tables above, which are filled to the last entry.
    read.assign(21, {0xBEEF, 0xBEEF});
    EXPECT_EQ(enclosure.TxGetLocalPresetDefinitionRequest(5, 9, std::span(read).first(20), count),
              kStatusPacketOverflow);
    EXPECT_EQ(count, 15u);
    EXPECT_EQ(read[15], (QvNetPresetPair{0xBEEF, 0xBEEF}));
    EXPECT_EQ(read[20], (QvNetPresetPair{0xBEEF, 0xBEEF}));

    // Bindings: 16 stored, read into 8.
    std::uint32_t few[9];
    few[8] = 0xDEADBEEF;
    EXPECT_EQ(panel.TxGetBindingsRequest(std::span(few).first(8), count, 3), kStatusBufferOverflow);
    EXPECT_EQ(count, 8u);
    // The ids start at 0x100, so the eighth is 0x107. The sentinel right behind it must survive.
    EXPECT_EQ(few[7], 0x107u);
    EXPECT_EQ(few[8], 0xDEADBEEFu);
}

TEST_F(RavelleAnswerTest, ListsAreReadNoFurtherThanTheAnswerHolds) {
    // Counts that name more entries than the answer carries.
    AnswerWith(AnyRoute(1), 26, {0, 1, 0, 3, 200, 0, 0, 0, 1, 0, 0, 0, 2});
    auto panel = Session(kPanel);
    std::uint32_t ids[16];
    std::uint32_t count = 0;
    EXPECT_EQ(panel.TxGetBindingsRequest(ids, count, 3), kStatusSuccess);
    EXPECT_EQ(count, 2u);
    // The same for 16-bit values: the count says 250, and the four bytes after it hold 7 and 8.
    AnswerWith(MatrixRoute(9), 10, {4, 250, 0, 7, 0, 8});
    auto enclosure = Session(kEnclosure);
    std::vector<std::uint16_t> values;
    EXPECT_EQ(enclosure.TxBoardInfoRequest(0, 4, values), kStatusSuccess);
    EXPECT_EQ(values, (std::vector<std::uint16_t>{7, 8}));
    // A length of 200 with two bytes behind it. It exceeds the 100-byte buffer too, yet this is no
    // overflow, because the length is first cut to what was received.
    AnswerWith(AnyRoute(5), 41, {1, 0, 2, 3, 0, 1, 0, 1, 200, 'a', 'b'});
    std::uint8_t block[100];
    std::uint32_t length = 0;
    EXPECT_EQ(panel.TxReadDataBlockRequest(1, 2, 3, block, length), kStatusSuccess);
    EXPECT_EQ(length, 2u);
}

// A device never bound to a VM (a factory-fresh one) answers the VM binding
// with an empty record: no VM, and no failure. A record cut inside is one.
TEST_F(RavelleAnswerTest, AnEmptyVMBindingRecordIsNoVM) {
    auto panel = Session(kPanel);
    // Both start with values other than the expected ones, so the checks fail if the call leaves
    // them untouched.
    std::uint16_t vm = 5;
    std::uint8_t value = 9;
    // The element is echoed and nothing follows. A full record would add three bytes, two for the
    // VM and one for the value.
    AnswerWith(AnyRoute(1), 26, {0, 2, 0, 7});
    EXPECT_EQ(panel.TxGetVMBindingRequest(vm, value, 7), kStatusSuccess);
    EXPECT_EQ(vm, 0xFFFF);
    EXPECT_EQ(value, 0);
    // One byte of the three: neither empty nor complete, so it must not be taken for "no VM".
    AnswerWith(AnyRoute(1), 26, {0, 2, 0, 7, 0});
    EXPECT_EQ(panel.TxGetVMBindingRequest(vm, value, 7), kStatusUnexpectedValue);
}

TEST_F(RavelleAnswerTest, BraidwayTablesAreVerifiedAgainstTheMetrics) {
    // m1 = 2 entries of the first list, m3 = 3 of the second, m2 = 1 row of
    // the third table; each node state must count m3, m2 and m5 values.
    const std::uint16_t first[] = {10, 11};
    const std::uint16_t second[] = {20, 21, 22};
    const std::uint16_t third[] = {30};
    EditEnclosure([&](sim::SimNode& n) {
        // In the order m1 to m5, so m3 is 3, m2 is 1 and m5 is 4.
        n.store.metrics[0] = {2, 1, 3, 0, 4};
        // The key is the list, 0, the index and the entry at that index. Each state of the first
        // list carries three values, as m3 demands; those of the second carry m2 = 1, and the one
        // of the third m5 = 4.
        for (std::uint16_t i = 0; i < 2; ++i) n.store.nodeStates[{0, 0, i, first[i]}] = {1, 2, 3};
        for (std::uint16_t i = 0; i < 3; ++i) n.store.nodeStates[{1, 0, i, second[i]}] = {1};
        n.store.nodeStates[{2, 0, 0, third[0]}] = {1, 2, 3, 4};
    });
    auto enclosure = Session(kEnclosure);
    QvNetBraidwayMetrics metrics;
    EXPECT_EQ(enclosure.TxVerifyBraidwayTablesRequest(metrics, first, second, third),
              kStatusSuccess);
    // The metrics read from the device are handed back to the caller as well.
    EXPECT_EQ(metrics.m, (std::array<std::uint16_t, 5>{2, 1, 3, 0, 4}));
    // Two entries where m3 says 3: the caller's list is at fault, hence a bad value.
    EXPECT_EQ(enclosure.TxVerifyBraidwayTablesRequest(metrics, first, std::span(second).first(2),
                                                      third),
              kStatusBadValue);
    // Now the lists fit, but the state of entry 22 holds two values where m2 allows one. That is
    // the device's answer, so the status is a different one.
    EditEnclosure([&](sim::SimNode& n) { n.store.nodeStates[{1, 0, 2, second[2]}] = {1, 2}; });
    EXPECT_EQ(enclosure.TxVerifyBraidwayTablesRequest(metrics, first, second, third),
              kStatusUnexpectedValue);
}

TEST_F(RavelleAnswerTest, HeartbeatEntriesAreBoundedByTheRoom) {
    // VM 5 is not added here, yet it leads the answer. Only VM 6 gets a tag, and the other two are
    // reported with 1. The number 0x0102 has two different bytes, so a wrong byte order would give
    // 0x0201.
    EditEnclosure([](sim::SimNode& n) {
        n.store.vmAttributes[6] = VMAttributeRecord(6, 2, "B");
        n.store.vmAttributes[0x0102] = VMAttributeRecord(0x0102, 2, "C");
        n.store.vmTags[6] = 3;
    });
    auto enclosure = Session(kEnclosure);
    std::uint16_t nodes[4] = {0, 0, 0, 0xBEEF};
    std::uint8_t tags[4] = {0, 0, 0, 0xEE};
    std::uint32_t count = 0;
    // A 12-byte answer: three entries.
    ASSERT_EQ(enclosure.TxHearbeatRequest(std::span(nodes).first(3), std::span(tags).first(3), count),
              kStatusSuccess);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ((std::vector<std::uint16_t>(nodes, nodes + 3)),
              (std::vector<std::uint16_t>{5, 6, 0x0102}));
    EXPECT_EQ((std::vector<std::uint8_t>(tags, tags + 3)), (std::vector<std::uint8_t>{1, 3, 1}));
    // Three entries into room for two. After this status the count can be larger than the room, so
    // it must not be used as a length before the status is checked.
    EXPECT_EQ(enclosure.TxHearbeatRequest(std::span(nodes).first(2), std::span(tags).first(2), count),
              kStatusPacketOverflow);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(nodes[3], 0xBEEF);
    EXPECT_EQ(tags[3], 0xEE);
}

TEST_F(RavelleAnswerTest, StringDataFillsTheBufferWithItsZero) {
    const std::string text(120, 's');
    auto enclosure = Session(kEnclosure);
    // The item written here as 1, 2, 3 is the one read back below as string data.
    ASSERT_EQ(enclosure.TxSetDynamicDiscoveryRequest(1, 2, 3, text), kStatusSuccess);
    struct Case {
        std::size_t capacity;
        StatusWord expected;
        std::uint32_t length;
    };
    // The length is cut to the capacity, and the zero goes behind the text if there is room,
    // otherwise onto the last byte. At 121 text and zero fit exactly, and that still counts as an
    // underflow. At 120 the length is 120, though the zero has replaced the last character. At 50
    // the length is 50 with 49 characters kept.
    const Case cases[] = {
        {200, kStatusBufferUnderflow, 120},
        {121, kStatusBufferUnderflow, 120},
        {120, kStatusSuccess, 120},  // the zero on the last byte
        {50, kStatusBufferOverflow, 50},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> buffer(c.capacity + 1, 0xEE);
        std::uint32_t length = 0;
        EXPECT_EQ(enclosure.TxGetStringDataRequest(1, 2, 3, std::span(buffer).first(c.capacity),
                                                   length),
                  c.expected)
            << c.capacity;
        EXPECT_EQ(length, c.length) << c.capacity;
        // Where the zero lies: index 120 for capacities 200 and 121, index 119 for 120, and index
        // 49 for 50.
        EXPECT_EQ(buffer[std::min<std::size_t>(c.length, c.capacity - 1)], 0) << c.capacity;
        EXPECT_EQ(buffer[c.capacity], 0xEE) << c.capacity;
        EXPECT_EQ(buffer[0], 's');
    }
}

TEST_F(RavelleAnswerTest, DataBlocksAreGatheredFromTheirPieces) {
    // Pieces hold 62 bytes, so 130 bytes make three: 62, 62 and 6. All the bytes differ, so pieces
    // joined in the wrong order are noticed.
    std::vector<std::uint8_t> block(130);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i);
    auto panel = Session(kPanel);
    ASSERT_EQ(panel.TxWriteDataBlockRequest(1, 2, 3, block), kStatusSuccess);
    std::vector<std::uint8_t> read(200);
    // Also an input: it tells how many bytes of the buffer go out with the request. Zero sends
    // none.
    std::uint32_t length = 0;
    ASSERT_EQ(panel.TxReadDataBlockRequest(1, 2, 3, read, length), kStatusSuccess);
    EXPECT_EQ(length, 130u);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), read.begin()));
    std::vector<std::uint8_t> small(101, 0xEE);
    // Must be reset: the read above left 130 here, which would mean sending 130 bytes out of a
    // 100-byte buffer, and the request would be refused before it is sent.
    length = 0;
    EXPECT_EQ(panel.TxReadDataBlockRequest(1, 2, 3, std::span(small).first(100), length),
              kStatusBufferOverflow);
    EXPECT_EQ(small[100], 0xEE);
    EXPECT_LE(length, 100u);
}

TEST_F(RavelleAnswerTest, InjectedFaultsGiveTheirStatus) {
    struct Case {
        const char* name;
        SimFault fault;
        // Short where silence is expected, so the test does not wait long, and longer where an
        // answer must arrive.
        std::chrono::milliseconds timeout;
        std::uint32_t destination;
        Op request;
        StatusWord expected;
    };
    const auto outputStatus = [](QvNetRavelleSession& s) {
        std::uint16_t input = 0;
        return s.TxOutputStatusRequest(1, input);
    };
    const auto replication = [](QvNetRavelleSession& s) {
        QvNetReplication r;
        return s.TxGetReplicationLevelRequest(r);
    };
    const auto heartbeat = [](QvNetRavelleSession& s) {
        std::uint16_t nodes[4];
        std::uint8_t tags[4];
        std::uint32_t count = 0;
        return s.TxHearbeatRequest(nodes, tags, count);
    };
    using Kind = SimFault::Kind;
    // A failure status is put together from domain, class and number: domain 1, class 2 and number
    // 5 give 0x01020005. Surplus bytes are ignored behind an answer of fixed length, but in a
    // heartbeat they count as further entries, which exceed the room for 4.
    const Case cases[] = {
        {"dropped", {.kind = Kind::Drop}, kSilenceWait, kVM, outputStatus, kStatusTidTimeout},
        // The session's wait grows with the sanitizer's slowdown: so does the delay.
        {"later than the time-out",
         {.kind = Kind::Delay, .delay = 4 * kSilenceWait * kSlowdown},
         kSilenceWait, kVM, outputStatus, kStatusTidTimeout},
        {"late within the time-out", {.kind = Kind::Delay, .delay = kSilenceWait}, kAnswerWait,
         kVM, outputStatus, kStatusSuccess},
        {"request failed", {.kind = Kind::ErrorStatus}, kAnswerWait, kEnclosure, replication,
         0x01020002u},
        {"bad packet", {.kind = Kind::ErrorStatus, .statusNumber = 5}, kAnswerWait, kVM,
         outputStatus, 0x01020005u},
        {"another transaction", {.kind = Kind::WrongTransaction}, kSilenceWait, kEnclosure,
         replication, kStatusTidTimeout},
        {"short output status", {.kind = Kind::Short, .keep = 3}, kAnswerWait, kVM, outputStatus,
         kStatusUnexpectedValue},
        {"short replication", {.kind = Kind::Short, .keep = 7}, kAnswerWait, kEnclosure,
         replication, kStatusUnexpectedValue},
        {"oversized output status: the rest is not read", {.kind = Kind::Oversized}, kAnswerWait,
         kVM, outputStatus, kStatusSuccess},
        {"oversized heartbeat: more entries than room", {.kind = Kind::Oversized}, kAnswerWait,
         kEnclosure, heartbeat, kStatusPacketOverflow},
    };
    for (const Case& c : cases) {
        // Removes what the case before injected, so that one fault at a time is active.
        stack.network.ClearFaults();
        stack.network.Inject(c.fault);
        auto session = Session(c.destination, c.timeout);
        const StatusWord status = c.request(session);
        EXPECT_EQ(status, c.expected) << c.name << ": " << StatusWordToString(status);
        // The same session goes on once the device is well again.
        stack.network.ClearFaults();
        // Cases that expect silence run with the short wait, which could be too little for a real
        // answer.
        session.SetResponseTimeout(kAnswerWait);
        // The answer delayed by the fault may still come in now. It belongs to the earlier
        // transaction and must not be taken for this one.
        EXPECT_EQ(c.request(session), kStatusSuccess) << c.name << ": afterwards";
    }
}

TEST_F(RavelleAnswerTest, AMultiPacketWriteStopsAtTheFirstFailure) {
    // Fails the second packet with code 7, after the first has been accepted.
    stack.network.Inject({.kind = SimFault::Kind::ErrorStatus, .code = 7, .nth = 2});
    // Enough links for more than two packets, so that stopping after the second makes a
    // difference.
    std::vector<std::uint16_t> links(70, 1);
    auto enclosure = Session(kEnclosure);
    const std::size_t before = ReceivedCount();
    EXPECT_EQ(enclosure.TxSetFrontLinkTableRequest(links), 0x01020002u);
    std::uint16_t one = 0;
    auto vm = Session(kVM);
    // Marks the end of the sequence: had a third link packet been sent, it would stand before this
    // request and the size and codes below would not match.
    ASSERT_EQ(vm.TxOutputStatusRequest(0, one), kStatusSuccess);
    const auto sent = SentSince(before, 3);
    ASSERT_EQ(sent.size(), 3u);  // two link packets and the status request
    EXPECT_EQ(sent[1].code, 7);
    EXPECT_EQ(sent[2].code, 1);
}

TEST_F(RavelleAnswerTest, ALargePresetThatTheDeviceDoesNotKnowDoesNotFit) {
    stack.network.Handle(MatrixRoute(19), [](sim::SimRequest& rq) {
        sim::SimPacket answer = rq.Answer(2, 4);
        answer.domain = 0;  // an older device answers in the core domain
        return std::vector<sim::SimPacket>{answer};
    });
    // The single-pair presets elsewhere do not show this path; 17 pairs lead to the request with
    // code 19 handled above. Its refusal reaches the caller as a packet overflow, not as the
    // status the device sent.
    std::vector<QvNetPresetPair> pairs(17);
    auto enclosure = Session(kEnclosure);
    EXPECT_EQ(enclosure.TxDefineLocalPresetRequest(5, 1, pairs, "P"), kStatusPacketOverflow);
    // The name "P" must not be sent once the definition has failed, or the device would hold a
    // name without its preset.
    EXPECT_TRUE(Enclosure().store.names.empty());
}

TEST_F(RavelleAnswerTest, RepliesOfBothDomainsReachTheSessionAndOthersDoNot) {
    // The short wait is for the reply that is ignored below, since that request ends by timing
    // out.
    auto enclosure = Session(kEnclosure, kSilenceWait);
    // A core acknowledgement to a product-family request is success.
    stack.network.Handle(MatrixRoute(10), [](sim::SimRequest& rq) {
        // Built from the request so that it answers the same transaction; just the domain and the
        // type are then changed.
        sim::SimPacket ack = sim::AcknowledgeTo(rq.packet);
        ack.domain = 0;
        ack.type = 64;
        return std::vector<sim::SimPacket>{ack};
    });
    EXPECT_EQ(enclosure.TxMatrixCode10Request(), kStatusSuccess);
    // The core requests of the session still work.
    EXPECT_EQ(enclosure.TxPingRequest(), kStatusSuccess);
    // A reply of another domain is not taken.
    stack.network.Handle(MatrixRoute(11), [](sim::SimRequest& rq) {
        sim::SimPacket ack = sim::AcknowledgeTo(rq.packet);
        // The transaction still matches, so the domain alone decides that the reply is passed
        // over.
        ack.domain = 2;
        return std::vector<sim::SimPacket>{ack};
    });
    EXPECT_EQ(enclosure.TxMatrixCode11Request(), kStatusTidTimeout);
    // An acknowledgement where an answer is awaited: domain | 0xFFFFFF.
    stack.network.Handle({1, false, 64, 1}, [](sim::SimRequest& rq) { return rq.Ack(); });
    // From here on a reply is expected, so the wait is raised again.
    enclosure.SetResponseTimeout(kAnswerWait);
    QvNetReplication r;
    // A bare acknowledgement brings no data, so it cannot count as success: r would be left
    // unfilled.
    EXPECT_EQ(enclosure.TxGetReplicationLevelRequest(r), 0x01FFFFFFu);
}

TEST_F(RavelleAnswerTest, BadPacketsAndFailedRequestsAreAnsweredInTheProductFamilyDomain) {
    auto session = Session(kEnclosure);
    const std::size_t before = ReceivedCount();
    EXPECT_EQ(session.TxBadPacketAnswer(kEnclosure, 0x11223344), PktResult::FrameSent);
    // Destination 0 stands for the session's own, which is why both packets are expected at
    // kEnclosure below.
    EXPECT_EQ(session.TxRequestFailedAnswer(0, 0x55667788), PktResult::FrameSent);
    // Both calls return once the frame is sent, so the packets may not have arrived yet. Indexing
    // the list without this wait could go past its end.
    ASSERT_TRUE(stack.device.WaitForReceived(before + 2));
    const auto all = stack.device.Received();
    const sim::SimPacket& bad = all[before];
    const sim::SimPacket& failed = all[before + 1];
    for (const sim::SimPacket* p : {&bad, &failed}) {
        EXPECT_EQ(p->domain, 1);
        EXPECT_EQ(p->type, 33);
        EXPECT_EQ(p->kind, 2);
        EXPECT_EQ(p->statusClass, 2);
        EXPECT_TRUE(p->payload.empty());
        EXPECT_EQ(p->destination, kEnclosure);
    }
    // The number tells the two answers apart, 5 for a bad packet and 2 for a failed request; the
    // transaction id is the one the caller passed.
    EXPECT_EQ(bad.statusNumber, 5);
    EXPECT_EQ(bad.transactionId, 0x11223344u);
    EXPECT_EQ(failed.statusNumber, 2);
    EXPECT_EQ(failed.transactionId, 0x55667788u);
}

}  // namespace
}  // namespace qv::test
