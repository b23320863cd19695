/*
 * Drives one text through three readers in turn, each built anew for the run, so that only the
 * first problem found is carried from one to the next. Small doubles stand at the readers' far
 * ends: one receives what a session transmits, one echoes what is sent down the line, one grants
 * the requests the translator makes. The first and last hold a reference to the check and report
 * through its Fail. The outcome is a plain string and not a test assertion, so a caller needs no
 * test framework.
 */
#pragma once
// Any text through every reader of BCS text: the parser with small lists,
// the reply path of a BCS session with requests pending, and the command
// path with requests that always succeed. Each must end, keep its lists
// within their capacities and send nothing longer than a packet holds; the
// sanitizers watch every access. Shared by the mutation pass and the fuzz
// target.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "net/BCS2QvNetTranslator.h"
#include "net/BCSGroupRequestDecoder.h"
#include "net/BCSParse.h"
#include "net/QvNetBCSSession.h"
#include "net/QvNetCoreProtocol.h"
#include "net/SessionStatus.h"
#include "test_support/SeedFiles.h"

namespace qv::test_support {

// The BCS fixtures (tests/data/bcs/*.txt), in name order.
inline std::vector<std::string> BCSSeeds(const std::string& dataDir) {
    return ReadSeedFiles(dataDir + "/bcs", ".txt");
}

// Gives each session it activates a fixed transmit protocol.
class FixedTxActivator : public IQvNetSessionActivator {
public:
    explicit FixedTxActivator(IQvNetTxProtocol& tx) : tx_(tx) {}
    // The session gets a pointer, not a copy: the protocol must outlive both the activator and the
    // session, which is why RunSession declares it first.
    bool ActivateSession(QvNetSession& session) override {
        session.SetTxProtocol(&tx_);
        return true;
    }
    bool MoveSession(QvNetSession&, std::uint32_t) override { return true; }
    bool DeactivateSession(QvNetSession&) override { return true; }

private:
    IQvNetTxProtocol& tx_;
};

// One object serves any number of texts, since Run clears the last problem first, but not two
// threads at once, as the readers report into one string.
class BCSTextCheck {
public:
    // Empty when every reader kept its bounds; otherwise what went wrong.
    std::string Run(const std::string& text) {
        problem_.clear();
        RunParser(text);
        RunSession(text);
        RunCommands(text);
        return problem_;
    }

private:
    // Keeps the first problem only, as later ones may merely follow from it. It does not stop the
    // run, so the remaining text is still read.
    void Fail(const std::string& what) {
        if (problem_.empty()) problem_ = what;
    }

    // Checks after each character and not once at the end, because a later character could empty a
    // list or unwind the stack and hide that it had gone too far. The limits 2, 3, 3 and 2 repeat
    // the record's constructor arguments and must change with them. The stack may never fall below
    // one entry, whatever the text closes.
    void RunParser(const std::string& text) {
        BCSCommand record(2, 3, 2);
        BCSParse parser(record);
        for (const char c : text) {
            parser.Feed(c);
            if (parser.Depth() < 1 || parser.Depth() > kBCSStackDepth) Fail("parser stack");
            if (record.levels.Count() > 2 || record.inputs.Count() > 3 ||
                record.outputs.Count() > 3 || record.values.Count() > 2 || record.one.Count() > 1) {
                Fail("parser list beyond its capacity");
            }
        }
    }

    // Records nothing; checks what is sent.
    class CheckingTx : public IQvNetTxProtocol {
    public:
        explicit CheckingTx(BCSTextCheck& check) : check_(check) {}
        // The text arrives as a reply from the BCS side, so the session may answer or acknowledge
        // but has no cause to ask anything itself: any request is a problem.
        PktResult TxRequest(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint32_t,
                            const PacketBuffer*) override {
            check_.Fail("a request sent");
            return PktResult::Dropped;
        }
        PktResult TxGroupRequest(std::uint8_t, std::uint8_t, std::uint8_t, std::uint32_t,
                                 const PacketBuffer*) override {
            check_.Fail("a group request sent");
            return PktResult::Dropped;
        }
        PktResult TxAcknowledge(std::uint32_t, std::uint8_t, std::uint8_t, std::uint32_t,
                                const PacketBuffer* payload) override {
            // An event carries a status sub-header in front of its payload, so it may be longer
            // than a plain answer by just that length.
            if (Length(payload) > kStatusSubHeaderLength + kMaxAnswerPayload) {
                check_.Fail("event longer than a packet");
            }
            return PktResult::ReceivePass;
        }
        PktResult TxAnswer(std::uint32_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint16_t,
                           std::uint32_t, const PacketBuffer* payload) override {
            if (Length(payload) > kMaxAnswerPayload) check_.Fail("answer longer than a packet");
            return PktResult::ReceivePass;
        }

    private:
        // An answer or event without a payload counts as length 0 and passes.
        static std::uint32_t Length(const PacketBuffer* p) {
            return p != nullptr ? p->TotalLength() : 0;
        }
        BCSTextCheck& check_;
    };

    // Each command succeeds at once and is echoed as its own reply, so the session also has to
    // read its own commands back. The room offered for the reply is ignored.
    class Line : public IBCS {
    public:
        bool SendBCS(std::string_view text, std::string& reply, std::size_t) override {
            reply.assign(text);
            return true;
        }
        bool SendBCSChar(char c, std::string& reply, std::size_t) override {
            reply.assign(1, c);
            return true;
        }
        bool ReceiveBCS(std::string_view) override { return false; }
        bool ReceiveBCSChar(char) override { return false; }
    };

    // Three requests are handed over before the text, so that it meets replies being waited for;
    // with nothing pending, much of the reply path would not be reached.
    void RunSession(const std::string& text) {
        CheckingTx tx(*this);
        FixedTxActivator activator(tx);
        Line line;
        // An hour is far beyond the length of a run, so nothing timed by it falls due while the
        // text is read.
        LiveSession<QvNetBCSSession> session(0, &line, activator, &tx, std::chrono::hours(1));
        const QvNetMessage vm1{kPcNodeAddress, 0x80000001, 1, 32, 1};
        const std::uint8_t switchTwo[] = {0, 2, 0, 3, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5};
        const std::uint8_t status[] = {0, 0, 0, 2, 0, 1, 0, 2};
        const std::uint8_t inputStatus[] = {0, 1, 0, 0};
        session.RxGroupRequest(vm1, BCSZoGroup_Switch, switchTwo);
        session.RxGroupRequest(vm1, BCSZoGroup_OutputStatus, status);
        session.RxGroupRequest(vm1, BCSZoGroup_InputStatus, inputStatus);
        session.ReceiveBCS(text);
        // The text may settle requests or leave them, but not add any. The limit is the number of
        // group requests made above and must grow with them.
        if (session.PendingCount() > 3) Fail("pending requests grew");
    }

    // Grants each request, so that the translator goes on to build its reply instead of stopping
    // at an error. Where a value is asked for, most answers are picked to strain the reply.
    class Requests : public IBCSZoRequests {
    public:
        explicit Requests(BCSTextCheck& check) : check_(check) {}
        StatusWord TxRouteRequest(std::uint16_t, ChannelList outputs) override {
            return Check(outputs);
        }
        StatusWord TxSwitchRequest(ChannelList inputs, ChannelList outputs) override {
            Check(inputs);
            return Check(outputs);
        }
        StatusWord TxOutputStatusRequest(std::uint16_t, std::uint16_t& input) override {
            input = 3;
            return kStatusSuccess;
        }
        StatusWord TxInputStatusRequest(std::uint16_t, std::span<std::uint16_t> outputs,
                                        std::size_t& count) override {
            // Claims all the room the translator offered and fills it with 65535, the largest
            // 16-bit number and five digits long, for the longest list of outputs it can be made
            // to write.
            count = outputs.size();  // a full list
            for (auto& o : outputs) o = 0xFFFF;
            return kStatusSuccess;
        }
        StatusWord TxReleaseInputsRequest(ChannelList inputs) override { return Check(inputs); }
        StatusWord TxReleaseOutputsRequest(ChannelList outputs) override { return Check(outputs); }
        StatusWord TxRecallPresetRequest(std::uint16_t) override { return kStatusSuccess; }
        StatusWord TxRecallLocalPresetsRequest(ChannelList presets) override {
            return Check(presets);
        }
        StatusWord TxClearAllRoutesRequest() override { return kStatusSuccess; }
        StatusWord TxSetVolumeRequest(ChannelList channels, std::uint8_t, std::uint8_t,
                                      std::int16_t) override {
            return Check(channels);
        }
        StatusWord TxGetVolumeRequest(std::uint16_t, std::uint8_t, std::uint16_t& value) override {
            // Read as a signed 16-bit number this is -32768, the one value whose negation does not
            // fit the same type.
            value = 0x8000;
            return kStatusSuccess;
        }
        StatusWord TxRouteToAllRequest(std::uint16_t) override { return kStatusSuccess; }

    private:
        // Reports a list that is too long but still answers success, so the translator carries on
        // as after any other request. That is why TxSwitchRequest can drop the first of its two
        // results.
        StatusWord Check(ChannelList list) {
            if (list.size() > kBCSChannelCapacity) check_.Fail("request list beyond capacity");
            return kStatusSuccess;
        }
        BCSTextCheck& check_;
    };

    // The requests object is declared before the translator that is given its address, and so
    // outlives it.
    void RunCommands(const std::string& text) {
        Requests requests(*this);
        BCS2QvNetTranslator translator;
        translator.SetRequestInterface(&requests);
        std::string reply;
        (void)translator.SendBCS(text, reply, 1u << 20);
        // The room is 1,048,576 bytes and the reply must stay below it: 1,048,575 passes, a reply
        // that fills the room is a problem. Whether the command succeeded does not matter, since
        // any text may come in.
        if (reply.size() >= (1u << 20)) Fail("command reply beyond its room");
    }

    // Empty as long as no reader has broken a bound; this is what Run answers.
    std::string problem_;
};

}  // namespace qv::test_support
