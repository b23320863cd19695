/*
 * Covers address parsing, waiting on a descriptor together with a wake event, and descriptor
 * ownership. The waits run on local socket pairs: one end is watched, and a byte written to the
 * other makes it readable.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/Ipv4Endpoint.h"
#include "platform/UniqueFd.h"
#include "platform/WakeEvent.h"

namespace qv {
namespace {

TEST(Ipv4Endpoint, ParsesDottedNotationOnly) {
    const auto e = Ipv4Endpoint::Parse("192.168.1.20", 4000);
    ASSERT_TRUE(e);
    // 192, 168, 1 and 20 are C0, A8, 01 and 14 in hex, with the first number in the top byte.
    EXPECT_EQ(e->address, 0xC0A80114u);
    EXPECT_EQ(e->port, 4000);
    EXPECT_EQ(Ipv4Endpoint::FromSockaddr(e->ToSockaddr()), *e);
    EXPECT_FALSE(Ipv4Endpoint::Parse("device.local", 1));
    EXPECT_FALSE(Ipv4Endpoint::Parse("", 1));
    EXPECT_FALSE(Ipv4Endpoint::Parse("10.0.0.1", 65536));
}

TEST(WakeEvent, WakesABlockedWaitAndStaysSignalledUntilCleared) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    UniqueFd a(pair[0]), b(pair[1]);
    WakeEvent wake;
    // The signal may come before or during the wait; the result must be Woken either way.
    std::thread waker([&] { wake.Signal(); });
    EXPECT_EQ(WaitReadable(a.Get(), wake), WaitResult::Woken);
    waker.join();
    EXPECT_EQ(WaitReadable(a.Get(), wake), WaitResult::Woken);
    // Without this the next wait would report Woken again instead of the byte.
    wake.Clear();
    ASSERT_EQ(::write(b.Get(), "x", 1), 1);
    EXPECT_EQ(WaitReadable(a.Get(), wake), WaitResult::Readable);
}

TEST(WakeEvent, AReadableWaitWithATimeOutEndsWhenNothingComes) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    UniqueFd a(pair[0]), b(pair[1]);
    WakeEvent wake;
    EXPECT_EQ(WaitReadable(a.Get(), wake, std::chrono::milliseconds(1)), WaitResult::TimedOut);
    ASSERT_EQ(::write(b.Get(), "x", 1), 1);
    EXPECT_EQ(WaitReadable(a.Get(), wake, std::chrono::milliseconds(0)), WaitResult::Readable);
    // The byte is still unread, so both conditions hold now, and the wake has to win.
    wake.Signal();
    EXPECT_EQ(WaitReadable(a.Get(), wake, std::chrono::milliseconds(0)), WaitResult::Woken);
}

TEST(UniqueFd, ClosesAndMoves) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    UniqueFd first(pair[0]);
    UniqueFd second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.Get(), pair[0]);
    second.Reset();
    EXPECT_FALSE(second);
    // MSG_NOSIGNAL turns the broken connection into an error return; a SIGPIPE would end the test
    // program.
    EXPECT_EQ(::send(pair[1], "x", 1, MSG_NOSIGNAL), -1);  // the other end is gone
    ::close(pair[1]);
}

}  // namespace
}  // namespace qv
