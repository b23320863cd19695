/*
 * Drives a stack of three linked elements and checks which hooks run, in what order, and what
 * result comes back to the caller. Elements and interceptors write to one shared journal, so a
 * single comparison covers both the calls made and their order. A received packet meets the
 * before-interceptors, the element's own hook and the after-interceptors, and then moves to the
 * upper neighbour; a sent packet does the same towards the lower one. Tests steer a run by setting
 * the results that the hooks and recorders answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/PktHandlerChain.h"

namespace qv {
namespace {

// Records the order of events in one shared journal.
using Journal = std::vector<std::string>;

// An element whose two hooks log their call and answer whatever the test has set. Both results
// start as pass, so an element left alone lets packets through.
class Element : public PktHandlerChain {
public:
    Element(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    PktResult onReceiveResult = PktResult::ReceivePass;
    PktResult onSendResult = PktResult::SendPass;

protected:
    PktResult OnReceive(const PacketBuffer*) override {
        journal_.push_back(name_ + ".OnReceive");
        return onReceiveResult;
    }
    PktResult OnSend(const PacketBuffer*) override {
        journal_.push_back(name_ + ".OnSend");
        return onSendResult;
    }

private:
    std::string name_;
    Journal& journal_;
};

class Recorder : public IPktInterceptorHandler {
public:
    Recorder(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    PktResult answer{0};  // 0: pass
    PktResult Intercept(std::uint32_t direction, const PacketBuffer*) override {
        journal_.push_back(name_ + std::to_string(direction));
        // Receiving and sending have different pass values, so the neutral answer depends on the
        // direction. Because 0 stands for pass here, a test that wants to stop a run has to set
        // some other value.
        return answer != PktResult{0} ? answer : InterceptPassValue(direction);
    }

private:
    std::string name_;
    Journal& journal_;
};

class PktHandlerChainTest : public ::testing::Test {
protected:
    // Declared before the elements, which keep a reference to it.
    Journal journal;
    Element lower{"lower", journal};
    Element middle{"middle", journal};
    Element upper{"upper", journal};
    const std::uint8_t bytes[4] = {0x40, 1, 2, 3};
    PacketBuffer packet{bytes, 4};

    // Each link is set from both sides, since SetUpper on one element and SetLower on its
    // neighbour are separate calls.
    void Link() {
        EXPECT_EQ(lower.SetUpper(&middle), LinkResult::Linked);
        EXPECT_EQ(middle.SetLower(&lower), LinkResult::Linked);
        EXPECT_EQ(middle.SetUpper(&upper), LinkResult::Linked);
        EXPECT_EQ(upper.SetLower(&middle), LinkResult::Linked);
    }
};

TEST_F(PktHandlerChainTest, ReceivePassesUpAndEndsWithoutUpperLink) {
    Link();
    // Each element passes, so the packet runs out of links at the top, and that result comes back
    // through all three elements.
    EXPECT_EQ(lower.Receive(&packet), PktResult::NoUpperLink);
    EXPECT_EQ(journal, (Journal{"lower.OnReceive", "middle.OnReceive", "upper.OnReceive"}));
    upper.onReceiveResult = PktResult::ReceiveTaken;
    // Once the top element takes the packet, the caller below sees an ordinary pass, not the taken
    // value.
    EXPECT_EQ(lower.Receive(&packet), PktResult::ReceivePass);
}

TEST_F(PktHandlerChainTest, SendPassesDownAndEndsWithoutLowerLink) {
    Link();
    EXPECT_EQ(upper.Send(&packet), PktResult::NoLowerLink);
    EXPECT_EQ(journal, (Journal{"upper.OnSend", "middle.OnSend", "lower.OnSend"}));
    lower.onSendResult = PktResult::SendTaken;
    EXPECT_EQ(upper.Send(&packet), PktResult::SendPass);
    // Other values come back unchanged, as the frames of UDP and TCP answer FrameSent.
    lower.onSendResult = PktResult::FrameSent;
    EXPECT_EQ(upper.Send(&packet), PktResult::FrameSent);
}

TEST_F(PktHandlerChainTest, InterceptorMaskSelectsDirections) {
    Recorder rec("r", journal);
    // 1 + 8 = 9: the entry runs ahead of OnReceive and behind OnSend, and is skipped in the other
    // two places.
    PktInterceptor entry(&rec, kInterceptReceiveBefore | kInterceptSendAfter);  // mask 9
    middle.AddInterceptor(&entry);
    middle.Receive(&packet);
    middle.Send(&packet);
    EXPECT_EQ(journal, (Journal{"r1", "middle.OnReceive", "middle.OnSend", "r8"}));

    journal.clear();
    PktInterceptor all(&rec, 15);
    middle.RemoveInterceptor(&entry);
    middle.AddInterceptor(&all);
    middle.Receive(&packet);
    middle.Send(&packet);
    EXPECT_EQ(journal, (Journal{"r1", "middle.OnReceive", "r2", "r4", "middle.OnSend", "r8"}));
}

TEST_F(PktHandlerChainTest, InterceptorEntryAnswersPassValueOutsideItsMask) {
    Recorder rec("r", journal);
    PktInterceptor entry(&rec, kInterceptReceiveAfter);
    // The entry's mask is 2, so directions 1, 4 and 8 are answered by the entry itself, and the
    // empty journal shows that the recorder was not called.
    EXPECT_EQ(entry.Intercept(kInterceptReceiveBefore, &packet), PktResult::ReceivePass);
    EXPECT_EQ(entry.Intercept(kInterceptSendBefore, &packet), PktResult::SendPass);
    EXPECT_EQ(entry.Intercept(kInterceptSendAfter, &packet), PktResult::SendPass);
    EXPECT_TRUE(journal.empty());
}

// One place to stop a run, and the journal expected up to that point.
struct StopCase {
    std::uint32_t direction;
    bool receive;
    Journal expected;
};

TEST_F(PktHandlerChainTest, InterceptorThatDoesNotPassStopsTheRun) {
    const StopCase cases[] = {
        {kInterceptReceiveBefore, true, {"a1"}},
        {kInterceptReceiveAfter, true, {"middle.OnReceive", "a2"}},
        {kInterceptSendBefore, false, {"a4"}},
        {kInterceptSendAfter, false, {"middle.OnSend", "a8"}},
    };
    for (const auto& c : cases) {
        journal.clear();
        // Runs once per case on the same elements, so setting a link again to the same neighbour
        // must also answer Linked.
        Link();
        Recorder a("a", journal), b("b", journal);
        // 77 is not a pass value, so the run ends at the first interceptor and 77 reaches the
        // caller unchanged. The second one would log a "b" entry, and with an after-direction the
        // neighbour is not reached either.
        a.answer = PktResult{77};
        PktInterceptor first(&a, c.direction), second(&b, c.direction);
        middle.AddInterceptor(&first);
        middle.AddInterceptor(&second);
        const PktResult r = c.receive ? middle.Receive(&packet) : middle.Send(&packet);
        EXPECT_EQ(r, PktResult{77}) << c.direction;
        EXPECT_EQ(journal, c.expected) << c.direction;
        // The entries live for one pass of the loop, while middle lives for the whole test.
        middle.RemoveInterceptor(&first);
        middle.RemoveInterceptor(&second);
    }
}

TEST_F(PktHandlerChainTest, TakenPacketStillRunsAfterInterceptors) {
    Link();
    Recorder rec("r", journal);
    PktInterceptor entry(&rec, 15);
    middle.AddInterceptor(&entry);
    middle.onReceiveResult = PktResult::ReceiveTaken;
    // The neighbours are linked but missing from the journal: a taken packet goes no further,
    // although its after-interceptors still run.
    EXPECT_EQ(middle.Receive(&packet), PktResult::ReceivePass);
    EXPECT_EQ(journal, (Journal{"r1", "middle.OnReceive", "r2"}));

    journal.clear();
    middle.onSendResult = PktResult::SendTaken;
    EXPECT_EQ(middle.Send(&packet), PktResult::SendPass);
    EXPECT_EQ(journal, (Journal{"r4", "middle.OnSend", "r8"}));

    // The after-interceptor's answer does not override a taken packet.
    journal.clear();
    rec.answer = PktResult{55};
    // The recorder now answers 55 in each direction. With the full mask it would stop the run
    // before OnReceive, so only the after-direction is left in place.
    middle.RemoveInterceptor(&entry);
    PktInterceptor after(&rec, kInterceptReceiveAfter);
    middle.AddInterceptor(&after);
    EXPECT_EQ(middle.Receive(&packet), PktResult::ReceivePass);
}

TEST_F(PktHandlerChainTest, OnReceiveFailureIsReturnedWithoutAfterInterceptors) {
    Recorder rec("r", journal);
    PktInterceptor entry(&rec, 15);
    middle.AddInterceptor(&entry);
    // 0 is neither pass nor taken. It ends the run at once, so "r2" is missing although the mask
    // asks for it.
    middle.onReceiveResult = PktResult{0};
    EXPECT_EQ(middle.Receive(&packet), PktResult{0});
    EXPECT_EQ(journal, (Journal{"r1", "middle.OnReceive"}));
}

TEST_F(PktHandlerChainTest, InterceptorsAddedTwiceRunTwiceAndAreRemovedTogether) {
    Recorder rec("r", journal);
    PktInterceptor entry(&rec, kInterceptReceiveBefore);
    middle.AddInterceptor(&entry);
    middle.AddInterceptor(&entry);
    EXPECT_EQ(middle.InterceptorCount(), 2u);
    middle.Receive(&packet);
    EXPECT_EQ(journal, (Journal{"r1", "r1", "middle.OnReceive"}));
    // Removal goes by the entry's address and drops both occurrences in one call.
    middle.RemoveInterceptor(&entry);
    EXPECT_EQ(middle.InterceptorCount(), 0u);
}

TEST_F(PktHandlerChainTest, DetachAnswersThePreviousLink) {
    Link();
    EXPECT_EQ(middle.GetUpper(), &upper);
    EXPECT_EQ(middle.DetachUpper(), &upper);
    EXPECT_EQ(middle.GetUpper(), nullptr);
    // A second detach finds no link and answers null.
    EXPECT_EQ(middle.DetachUpper(), nullptr);
    EXPECT_EQ(middle.DetachLower(), &lower);
    EXPECT_EQ(middle.GetLower(), nullptr);
    EXPECT_EQ(middle.Receive(&packet), PktResult::NoUpperLink);
    EXPECT_EQ(middle.Send(&packet), PktResult::NoLowerLink);
}

}  // namespace
}  // namespace qv
