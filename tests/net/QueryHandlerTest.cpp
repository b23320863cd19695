/*
 * Feeds raw bytes to the two dispatchers and checks which handler operation they reach and with
 * what decoded values. Query answers are device records built by Record and passed to Dispatch,
 * which chooses an operation by category, family, model and, for one panel model, product type.
 * Core events go to DispatchCoreEvent, which chooses by kind, type, status class and number. The
 * recording handlers log each call as text, so a table row can state the whole expected outcome,
 * including no call at all. Separate cases cover the record's name field and lists whose count is
 * larger than their data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/IQvNetEventHandler.h"
#include "net/QvNetQueryHandler.h"
#include "net/sim/SimCoreDevice.h"

namespace qv {
namespace {

using sim::Bytes;

// Records which handler operation each answer reached.
class RecordingQueryHandler : public QvNetQueryHandler {
public:
    std::vector<std::string> calls;
    std::vector<QvNetDeviceInfo> infos;
    std::vector<QvNetQueryError> errors;

// Defines one recording override per operation. The logged text is the operation's own name, so
// the expected names in the tables must be spelled exactly as the operations are, and override
// makes the build fail if the base class has no such operation.
#define QV_RECORD(Name)                                                     \
    void Name(std::uint32_t source, const QvNetDeviceInfo& info) override { \
        calls.push_back(#Name);                                             \
        sources.push_back(source);                                          \
        infos.push_back(info);                                              \
    }
    QV_RECORD(HandleUnknownEnclosure)
    QV_RECORD(HandleTorvane)
    QV_RECORD(HandleFourWTR)
    QV_RECORD(HandleQuillet)
    QV_RECORD(HandleHalvex)
    QV_RECORD(Handle8W3000)
    QV_RECORD(HandleSaberin)
    QV_RECORD(HandleTorvaneQJ)
    QV_RECORD(HandleEnclosure77)
    QV_RECORD(HandleEnclosure78)
    QV_RECORD(HandleRTV)
    QV_RECORD(HandleEnclosure80)
    QV_RECORD(HandleUnknownController)
    QV_RECORD(HandleFrontPanel)
    QV_RECORD(HandleKeyedFrontPanel)
    QV_RECORD(HandleQRD)
    QV_RECORD(HandleStatusPanel)
    QV_RECORD(HandleStatusDisplayUnit)
    QV_RECORD(HandlePowerSupply)
#undef QV_RECORD
    void HandleUnexpectedAnswer(const QvNetQueryError& error) override {
        calls.push_back("HandleUnexpectedAnswer");
        errors.push_back(error);
    }
    // Runs index for index with infos. Errors are not entered here, as each error carries its own
    // source.
    std::vector<std::uint32_t> sources;
};

// Builds the bytes of a device's answer. Name and firmware version are fixed to MAIN-RACK and
// 4.2.17, which the decoding and event tests below expect to find.
Bytes Record(std::uint8_t category, std::uint8_t family, std::uint8_t model,
             std::uint32_t productType = 0, Bytes deviceData = {}) {
    sim::SimNode node;
    node.category = category;
    node.family = family;
    node.model = model;
    node.productType = productType;
    node.name = "MAIN-RACK";
    node.firmware[0] = 4;
    node.firmware[1] = 2;
    node.firmware[2] = 17;
    node.deviceData = std::move(deviceData);
    return sim::DeviceInfoRecord(node);
}

// The rows also pin the boundaries. Models 80 and 81 share one operation, and an unknown model of
// category 1 or 2 still gets a call of its own. Categories 1 to 3 need family 1, while category 4
// is accepted here with family 0 and an arbitrary model. Model 72 is a keyed panel with product
// type 12 but a plain one with 13.
TEST(QueryDispatch, EachDeviceTypeReachesItsHandler) {
    struct Case {
        std::uint8_t category, family, model;
        std::uint32_t productType;
        const char* expected;
    };
    const Case cases[] = {
        {1, 1, 64, 0, "HandleTorvane"},
        {1, 1, 66, 0, "HandleFourWTR"},
        {1, 1, 69, 0, "HandleQuillet"},
        {1, 1, 71, 0, "HandleHalvex"},
        {1, 1, 73, 0, "Handle8W3000"},
        {1, 1, 75, 0, "HandleSaberin"},
        {1, 1, 76, 0, "HandleTorvaneQJ"},
        {1, 1, 77, 0, "HandleEnclosure77"},
        {1, 1, 78, 0, "HandleEnclosure78"},
        {1, 1, 79, 0, "HandleRTV"},
        {1, 1, 80, 0, "HandleEnclosure80"},
        {1, 1, 81, 0, "HandleEnclosure80"},
        {1, 1, 65, 0, "HandleUnknownEnclosure"},
        {2, 1, 65, 0, "HandleFrontPanel"},
        {2, 1, 70, 0, "HandleQRD"},
        {2, 1, 72, 12, "HandleKeyedFrontPanel"},
        {2, 1, 72, 13, "HandleFrontPanel"},
        {2, 1, 64, 0, "HandleUnknownController"},
        {3, 1, 67, 0, "HandleStatusPanel"},
        {3, 1, 74, 0, "HandleStatusDisplayUnit"},
        {4, 0, 99, 0, "HandlePowerSupply"},
        {1, 0, 64, 0, "HandleUnexpectedAnswer"},
        {2, 2, 65, 0, "HandleUnexpectedAnswer"},
        {3, 0, 67, 0, "HandleUnexpectedAnswer"},
        {5, 1, 64, 0, "HandleUnexpectedAnswer"},
    };
    for (const Case& c : cases) {
        RecordingQueryHandler handler;
        handler.Dispatch(0x00001234, Record(c.category, c.family, c.model, c.productType));
        // Exactly one call per record; the assertion also keeps the index below from reading an
        // empty list.
        ASSERT_EQ(handler.calls.size(), 1u) << c.expected;
        EXPECT_EQ(handler.calls[0], c.expected)
            << int(c.category) << "/" << int(c.family) << "/" << int(c.model);
    }
}

// These two are dropped without even an unexpected-answer call, unlike category 5 or a wrong
// family.
TEST(QueryDispatch, NothingForCategoryZeroOrAStatusDisplayOfAnotherModel) {
    RecordingQueryHandler handler;
    handler.Dispatch(1, Record(0, 1, 64));
    handler.Dispatch(1, Record(3, 1, 99));
    EXPECT_TRUE(handler.calls.empty());
}

TEST(QueryDispatch, ErrorsCarryTheirCodes) {
    RecordingQueryHandler handler;
    handler.Dispatch(7, Record(5, 1, 64));
    handler.Dispatch(8, Record(1, 0, 64));
    Bytes cut = Record(1, 1, 64);
    // The name field takes bytes 12 to 35, so 35 bytes lose its last one and the record is too
    // short to decode.
    cut.resize(35);
    handler.Dispatch(9, cut);
    ASSERT_EQ(handler.errors.size(), 3u);
    EXPECT_EQ(handler.errors[0].code, QueryError_UnknownCategory);
    EXPECT_EQ(handler.errors[0].source, 7u);
    EXPECT_EQ(handler.errors[1].code, QueryError_NotOfTheFamily);
    EXPECT_EQ(handler.errors[2].code, QueryError_ShortRecord);
}

TEST(QueryDispatch, KeyedPanelsByProductTypeAndUnknownPanelLetters) {
    RecordingQueryHandler handler;
    // 'H' is 72, the model that depends on the product type, and 14 makes it keyed just as 12
    // does.
    handler.Dispatch(1, Record(2, 1, 'H', 14));
    // 'D' is 68, which is neither of the two models known for category 3, so no call follows.
    handler.Dispatch(1, Record(3, 1, 'D'));
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0], "HandleKeyedFrontPanel");
}

// The base operations can be called without being overridden. There is nothing to compare, so the
// test passes when every Dispatch returns.
TEST(QueryDispatch, AHandlerOverridingNothingTakesEveryAnswerSilently) {
    QvNetQueryHandler silent;
    for (const Bytes& record : {Record(1, 1, 64), Record(2, 1, 72, 13), Record(3, 1, 74),
                                Record(4, 0, 99), Record(5, 1, 64), Record(1, 2, 64)}) {
        silent.Dispatch(1, record);
    }
    SUCCEED();
}

TEST(QueryDispatch, TheRecordIsDecodedInHostOrder) {
    RecordingQueryHandler handler;
    // The four bytes of the product type all differ, so a wrong byte order would show.
    handler.Dispatch(0x00ABCDEF,
                     Record(1, 1, 64, 0x01020304, {0x00, 0x10, 0x00, 0x20, 0x01, 0x00}));
    // The leading 0xFF puts the two values at odd offsets, which shows that TailField counts in
    // bytes and not in 16-bit fields.
    handler.Dispatch(2, Record(3, 1, 74, 0, {0xFF, 0x12, 0x34, 0x56, 0x78, 0xFF}));
    ASSERT_EQ(handler.infos.size(), 2u);
    const QvNetDeviceInfo& e = handler.infos[0];
    EXPECT_EQ(handler.sources[0], 0x00ABCDEFu);
    EXPECT_EQ(e.productType, 0x01020304u);
    EXPECT_EQ(e.name, "MAIN-RACK");
    EXPECT_EQ(e.major, 4);
    EXPECT_EQ(e.minor, 2);
    EXPECT_EQ(e.build, 17);
    // Two bytes from the given offset, high byte first: 0x00, 0x10 gives 0x10, and 0x01, 0x00 at
    // offset 4 gives 0x100.
    EXPECT_EQ(e.TailField(0), 0x10);
    EXPECT_EQ(e.TailField(2), 0x20);
    EXPECT_EQ(e.TailField(4), 0x100);
    // The device data has six bytes; a field at offset 5 would need a seventh.
    EXPECT_EQ(e.TailField(5), std::nullopt);  // beyond the data
    EXPECT_EQ(handler.infos[1].TailField(1), 0x1234);
    EXPECT_EQ(handler.infos[1].TailField(3), 0x5678);
}

TEST(DeviceInfoRecord, NamesAreCutAndTerminated) {
    QvNetDeviceInfo info;
    info.name = std::string(30, 'N');
    const auto full = info.Encode();
    // The name starts at byte 12, so the 23rd character sits at 12 + 22 and the zero at 12 + 23.
    EXPECT_EQ(full[12 + 22], 'N');
    EXPECT_EQ(full[12 + 23], 0);  // at most 23 characters and the zero
    // The answered length is one character shorter: 22 characters, then the zero.
    const auto answered = info.Encode(kAnsweredDeviceNameLength);
    EXPECT_EQ(answered[12 + 21], 'N');
    EXPECT_EQ(answered[12 + 22], 0);
    // A device's name that fills its 24 bytes without a zero is read to the end.
    Bytes record = Record(1, 1, 64);
    std::fill(record.begin() + 12, record.begin() + 36, 'A');
    EXPECT_EQ(QvNetDeviceInfo::Decode(record)->name, std::string(24, 'A'));
    // One byte less than the end of the name field gives no record at all.
    EXPECT_FALSE(QvNetDeviceInfo::Decode(Bytes(35, 1)));
}

// Records the core event calls.
class RecordingEventHandler : public IQvNetEventHandler {
public:
    std::vector<std::string> calls;
    // Holds the most recent counted list. Both list calls replace it, so an empty list clears what
    // an earlier call left.
    std::vector<std::uint32_t> values;
    void OnAcknowledge(std::uint32_t, std::uint32_t) override { calls.push_back("ack"); }
    void OnDeviceInfo(std::uint32_t, const QvNetDeviceInfo& i) override {
        calls.push_back("info " + i.name);
    }
    void OnTime(const QvNetTime& t) override { calls.push_back("time " + std::to_string(t.year)); }
    void OnBindingStatus(std::span<const std::uint32_t> ids) override {
        calls.push_back("bindings");
        values.assign(ids.begin(), ids.end());
    }
    void OnProtocolSupport(std::span<const ProtocolPair> pairs) override {
        calls.push_back("protocols " + std::to_string(pairs.size()));
    }
    void OnPublishDiagnostic(std::uint16_t item, std::uint8_t, std::uint8_t n, std::uint8_t of,
                             QvNetPayload data) override {
        // Logged as item, part number, number of parts and data size, for example "diagnostic 7
        // 2/3 2".
        calls.push_back("diagnostic " + std::to_string(item) + " " + std::to_string(n) + "/" +
                        std::to_string(of) + " " + std::to_string(data.size()));
    }
    void OnWarning1() override { calls.push_back("warning1"); }
    void OnError7() override { calls.push_back("error7"); }
    void OnAlarms(std::span<const std::uint32_t> v) override {
        calls.push_back("alarms");
        values.assign(v.begin(), v.end());
    }
    void OnStatus(std::uint8_t c, std::uint16_t n) override {
        calls.push_back("status " + std::to_string(c) + " " + std::to_string(n));
    }
};

// Kind 1 with type 64 gives a bare acknowledgement; kind 2 with type 65 acknowledges first and
// then adds the decoded call. The swapped pairs give nothing. A payload too short for its number,
// or a number without a call of its own, still leaves the acknowledgement. The time row starts
// with 0x07E9, which is 2025, and the protocol row claims 9 pairs but holds bytes for two.
TEST(CoreEvents, AnswersAreDecodedIntoTheirCalls) {
    struct Case {
        std::uint8_t kind, type, statusClass;
        std::uint16_t number;
        Bytes payload;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {1, 64, 0, 0, {}, {"ack"}},
        {1, 65, 0, 0, {}, {}},
        {2, 64, 0, 1, Record(1, 1, 64), {}},
        {2, 65, 0, 1, Record(1, 1, 64), {"ack", "info MAIN-RACK"}},
        {2, 65, 0, 1, Bytes(20, 1), {"ack"}},  // too short for a record
        {2, 65, 0, 2, {0x07, 0xE9, 1, 2, 3, 4, 5, 6}, {"ack", "time 2025"}},
        {2, 65, 0, 5, {9, 0, 64, 1, 32}, {"ack", "protocols 2"}},  // the count is bounded
        {2, 65, 0, 11, {0, 7, 1, 2, 3, 0xAA, 0}, {"ack", "diagnostic 7 2/3 2"}},
        {2, 65, 0, 11, {0, 7, 1}, {"ack"}},
        {2, 65, 0, 99, {}, {"ack"}},
        {2, 65, 1, 1, {}, {"ack", "warning1"}},
        {2, 65, 1, 2, {}, {"ack"}},
        {2, 65, 2, 7, {}, {"ack", "error7"}},
        {2, 65, 2, 12, {}, {"ack"}},
        {2, 65, 4, 9, {}, {"ack", "status 4 9"}},
    };
    for (const Case& c : cases) {
        RecordingEventHandler handler;
        // In the braces, 0 is the domain, followed by the type under test and transaction id 3.
        DispatchCoreEvent(handler, {1, 2, 0, c.type, 3}, c.kind, c.statusClass, c.number,
                          c.payload);
        EXPECT_EQ(handler.calls, c.calls) << int(c.statusClass) << "/" << c.number;
    }
}

TEST(CoreEvents, CountedListsNeverReachBeyondThePayload) {
    RecordingEventHandler handler;
    // The count says 200, but six bytes follow: one whole 32-bit value, 5, and two left-over bytes
    // that are dropped.
    DispatchCoreEvent(handler, {1, 2, 0, 65, 3}, 2, 0, 4, Bytes{200, 0, 0, 0, 5, 0, 0});
    EXPECT_EQ(handler.values, (std::vector<std::uint32_t>{5}));
    // Here the count is the smaller limit: two values are read and the trailing 9 is ignored.
    DispatchCoreEvent(handler, {1, 2, 0, 65, 3}, 2, 3, 1, Bytes{2, 0, 0, 0, 1, 0, 0, 0, 2, 9});
    EXPECT_EQ(handler.values, (std::vector<std::uint32_t>{1, 2}));
    // The list held 1 and 2 before, so finding it empty proves that the call was made with no
    // values.
    DispatchCoreEvent(handler, {1, 2, 0, 65, 3}, 2, 3, 1, Bytes{});
    EXPECT_TRUE(handler.values.empty());
}

}  // namespace
}  // namespace qv

