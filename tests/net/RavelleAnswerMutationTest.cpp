// A short deterministic mutation pass over the answers of every product-family
// read: answers of random length and bytes (half of them starting with the
// request's own payload, so that echo checks pass and the lists behind them
// are read). Whatever the status, nothing is read beyond an answer (the
// address sanitizer watches) and nothing is written beyond a caller's table.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <string>

#include "net/RavelleTestSupport.h"

namespace qv::test {
namespace {

constexpr std::size_t kRounds = 6;
constexpr std::chrono::milliseconds kMutationWait{20};
constexpr std::size_t kTable = 8;

// A caller's table with a guard element behind it.
template <typename T>
struct Guarded {
    // Makes one element more than the table and fills all of them with the guard value. The
    // initializers read the parameter, not the member of the same name, so it does no harm that
    // values is built before guard.
    explicit Guarded(T guard) : values(kTable + 1, guard), guard(guard) {}
    // The span ends before the guard, so a call that respects the size it was given cannot reach
    // it.
    std::span<T> Table() { return std::span(values).first(kTable); }
    // Sees a write to the element right behind the table; one further out leaves the vector and is
    // the sanitizer's to catch.
    bool Intact() const { return values.back() == guard; }
    std::vector<T> values;
    T guard;
};

class RavelleAnswerMutationTest : public RavelleTest {};

TEST_F(RavelleAnswerMutationTest, RandomAnswersStayWithinWhatCameAndTheTables) {
    // The seed is fixed, but one engine serves the whole table in turn: a new or moved row, or
    // another number of rounds, changes the answers that later rows get.
    std::mt19937 random(30);
    struct Read {
        const char* name;
        std::uint32_t destination;
        // Put into every answer the device gives during this row. Rows may share a number, as
        // several kPanel rows share 26.
        std::uint16_t info;
        std::function<bool(QvNetRavelleSession&)> run;  // false: a table was overrun
    };
    // Wraps a read that fills a 16-bit table and reports a count. The row fails when the guard has
    // changed or the count is above 8; a read that fails and leaves the count at 0 passes, since
    // its result is ignored. The call is captured by copy because the lambda handed in is a
    // temporary, gone before the row runs.
    const auto values16 = [](auto call) {
        return [call](QvNetRavelleSession& s) {
            Guarded<std::uint16_t> g(0xBEEF);
            std::uint32_t count = 0;
            (void)call(s, g.Table(), count);
            return g.Intact() && count <= kTable;
        };
    };
    // The same check for byte tables. A reported length above 8 fails even with the guard intact,
    // since a caller trusting it would read past its table.
    const auto bytes8 = [](auto call) {
        return [call](QvNetRavelleSession& s) {
            Guarded<std::uint8_t> g(0xEE);
            std::uint32_t length = 0;
            (void)call(s, g.Table(), length);
            return g.Intact() && length <= kTable;
        };
    };
    // For reads whose results go to single values, structs or containers instead of a caller's
    // span. There is no guard to compare, so these rows never return false and leave the watching
    // to the sanitizer.
    const auto plain = [](auto call) {
        return [call](QvNetRavelleSession& s) {
            (void)call(s);
            return true;
        };
    };
    const Read reads[] = {
        {"output status", kVM, 4, plain([](auto& s) {
             std::uint16_t v = 0;
             return s.TxOutputStatusRequest(1, v);
         })},
        {"system attribute", kVM, 32, plain([](auto& s) {
             std::vector<std::uint16_t> v;
             return s.TxGetSystemAttribute1Request(2, v);
         })},
        {"input status", kVM, 8,
         values16([](auto& s, auto t, auto& n) { return s.TxInputStatusRequest(0, t, n); })},
        {"volume", kVM, 18, plain([](auto& s) {
             std::uint16_t v = 0;
             return s.TxGetVolumeRequest(0, 0, v);
         })},
        {"namespace", kVM, 17, plain([](auto& s) {
             std::string text;
             return s.TxGetNamespaceRequest(0, 0, 0, text);
         })},
        {"available presets", kVM, 22,
         values16([](auto& s, auto t, auto& n) { return s.TxAvailablePresetsRequest(0, t, n); })},
        {"VM information", kVM, 6, plain([](auto& s) {
             QvNetVMInfo info;
             return s.TxGetVMInfoRequest(5, info);
         })},
        {"eq status", kVM, 37, [](auto& s) {
             const std::uint8_t bytes[] = {0, 0};
             // Only two elements are offered, so element 2, still holding the fill value, acts as
             // the guard. Intact() looks at element 8 and would miss a third value written here.
             Guarded<std::uint16_t> g(0xBEEF);
             (void)s.TxEqStatusARequest(0, 0, bytes, g.Table().first(2));
             return g.values[2] == 0xBEEF;
         }},
        {"balance", kVM, 38,
         bytes8([](auto& s, auto t, auto& n) { return s.TxBalanceStatusRequest(0, 0, t, n); })},
        {"override flags", kVM, 40, plain([](auto& s) {
             std::uint16_t f = 0;
             return s.TxOverrideVMFlagsRequest(0, 0, 0, 0, f);
         })},
        {"element binding", kPanel, 26, plain([](auto& s) {
             std::vector<std::uint8_t> record;
             return s.TxGetElementBindingRequest(0, 0, record, {});
         })},
        {"monitor destination", kPanel, 26, plain([](auto& s) {
             QvNetMonitorDestination d;
             return s.TxGetMonitorDestination1Request(0, d);
         })},
        {"bindings", kPanel, 26, [](auto& s) {
             Guarded<std::uint32_t> g(0xDEADBEEF);
             std::uint32_t count = 0;
             (void)s.TxGetBindingsRequest(g.Table(), count, 0);
             return g.Intact() && count <= kTable;
         }},
        {"VM binding", kPanel, 26, plain([](auto& s) {
             std::uint16_t vm = 0;
             std::uint8_t v = 0;
             return s.TxGetVMBindingRequest(vm, v, 0);
         })},
        {"functional binding", kPanel, 26, plain([](auto& s) {
             QvNetFunctionalBinding b;
             return s.TxGetFunctionalBindingRequest(0, b);
         })},
        {"data block", kPanel, 41,
         bytes8([](auto& s, auto t, auto& n) { return s.TxReadDataBlockRequest(0, 0, 0, t, n); })},
        {"replication", kEnclosure, 24, plain([](auto& s) {
             QvNetReplication r;
             return s.TxGetReplicationLevelRequest(r);
         })},
        {"key mapping", kPanel, 13, plain([](auto& s) {
             std::uint16_t t = 0;
             return s.TxGetLevelKeyMappingRequest(0, 0, t);
         })},
        {"board information", kEnclosure, 10, plain([](auto& s) {
             std::vector<std::uint16_t> v;
             return s.TxBoardInfoRequest(0, 0, v);
         })},
        {"link table", kEnclosure, 14,
         values16([](auto& s, auto t, auto& n) { return s.TxGetLinkTableRequest(0, 0, t, n); })},
        {"Braidway tables", kEnclosure, 14,
         values16([](auto& s, auto t, auto& n) {
             // Both output tables are given the same span: their contents do not matter here, and
             // the one guard stands behind both.
             QvNetBraidwayMetrics m;
             std::uint32_t other = 0;
             return s.TxReadBraidwayTablesRequest(m, t, n, t, other);
         })},
        {"node state", kEnclosure, 15, plain([](auto& s) {
             std::vector<std::uint16_t> v;
             return s.TxGetBraidwayNodeStateRequest(0, 0, 0, 0, v);
         })},
        {"metrics", kEnclosure, 16, plain([](auto& s) {
             QvNetBraidwayMetrics m;
             return s.TxGetBraidwayMetricsRequest(0, m);
         })},
        {"heartbeat", kEnclosure, 2, [](auto& s) {
             // One count serves two tables of different element size, so each has its own guard
             // and an overrun of either fails the row.
             Guarded<std::uint16_t> nodes(0xBEEF);
             Guarded<std::uint8_t> tags(0xEE);
             std::uint32_t count = 0;
             (void)s.TxHearbeatRequest(nodes.Table(), tags.Table(), count);
             return nodes.Intact() && tags.Intact();
         }},
        {"channel definition", kEnclosure, 19,
         values16([](auto& s, auto t, auto& n) {
             return s.TxGetSourceChannelDefinitionRequest(0, 0, t, n);
         })},
        {"serial port", kEnclosure, 21, plain([](auto& s) {
             QvNetSerialPortSettings p;
             return s.TxGetSerialPortSettingsRequest(0, p);
         })},
        {"local preset", kEnclosure, 23, [](auto& s) {
             // Intact() compares whole pairs here, so QvNetPresetPair has to be comparable with
             // ==.
             Guarded<QvNetPresetPair> g({0xBEEF, 0xBEEF});
             std::uint32_t count = 0;
             (void)s.TxGetLocalPresetDefinitionRequest(0, 0, g.Table(), count);
             return g.Intact() && count <= kTable;
         }},
        {"partition", kEnclosure, 25,
         bytes8([](auto& s, auto t, auto& n) {
             QvNetPartitionRead r;
             return s.GetVMPartition(0, 0, 0, false, r, t, n);
         })},
        {"partition list", kEnclosure, 35, plain([](auto& s) {
             std::vector<std::uint8_t> b;
             return s.GetPartitionList(0, b);
         })},
        {"signal processing", kEnclosure, 36, [](auto& s) {
             // Six bytes are offered, so byte 6 acts as the guard, as element 2 does in the eq
             // status row.
             Guarded<std::uint8_t> g(0xEE);
             (void)s.TxGetSignalProcessingRequest({0, 0, 0, 0, 2, 3}, g.Table().first(6));
             return g.values[6] == 0xEE;
         }},
        {"matrix flags", kEnclosure, 30, plain([](auto& s) {
             std::uint32_t f = 0;
             return s.TxGetMatrixFlagsRequest(0, f);
         })},
        {"EEPROM", kEnclosure, 31, [](auto& s) {
             // This read reports no length, so the guard alone decides the row.
             Guarded<std::uint8_t> g(0xEE);
             (void)s.TxGetSlotEepromRequest(0, 0, g.Table());
             return g.Intact();
         }},
        {"ASPI factor", kEnclosure, 33, plain([](auto& s) {
             std::uint8_t f = 0;
             return s.TxGetAspiConversionFactorRequest(f);
         })},
        {"string data", kEnclosure, 39,
         bytes8([](auto& s, auto t, auto& n) { return s.TxGetStringDataRequest(0, 0, 0, t, n); })},
    };
    // Set before a row's rounds and read again for each answer, so a single responder serves all
    // rows.
    std::atomic<std::uint16_t> info = 0;  // read on the device's thread
    stack.device.SetResponder([&](const sim::SimPacket& request) {
        std::vector<sim::SimPacket> answers;
        // One to three answers, as random() % 3 gives 0, 1 or 2; a read thus also meets more
        // answers than one.
        const std::size_t count = 1 + random() % 3;
        for (std::size_t i = 0; i < count; ++i) {
            Bytes payload;
            if (random() % 2 == 0) payload = request.payload;  // an echo to begin with
            // From zero up to and including the maximum. After a 4-byte echo, a length of 10 adds
            // six random bytes, while a length of 2 adds none and the resize below cuts the echo
            // to its first two.
            const std::size_t length = random() % (sim::kSimMaxAnswerPayload + 1);
            while (payload.size() < length) payload.push_back(static_cast<std::uint8_t>(random()));
            payload.resize(length);
            answers.push_back(sim::AnswerTo(request, 0, info, payload));
        }
        return answers;
    });
    for (const Read& read : reads) {
        info = read.info;
        for (std::size_t round = 0; round < kRounds; ++round) {
            // Each round opens a session of its own. The read's status is not looked at: refusing
            // the answers is as good as accepting them, and only an overrun fails.
            auto session = Session(read.destination, kMutationWait);
            EXPECT_TRUE(read.run(session)) << read.name << ", round " << round;
        }
    }
    // The responder holds references to random and info, which end with this test body, while the
    // device is reached through the fixture and outlives them.
    stack.device.SetResponder(nullptr);
}

}  // namespace
}  // namespace qv::test
