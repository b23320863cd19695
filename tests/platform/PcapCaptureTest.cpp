#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/PcapCapture.h"

namespace qv {
namespace {

// Drops the capture right from the calling thread only (capabilities belong to
// threads); true when the thread no longer has it.
bool DropCaptureRightOfThisThread() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    const std::uint32_t bit = 1u << (CAP_NET_RAW % 32);
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    data[CAP_NET_RAW / 32].effective &= ~bit;
    if (::syscall(SYS_capset, &header, data) != 0) return false;
    return ::syscall(SYS_capget, &header, data) == 0 &&
           (data[CAP_NET_RAW / 32].effective & bit) == 0;
}

TEST(PcapCapture, WithoutTheCaptureRightOpeningSaysSo) {
    std::string skipped, text;
    std::thread worker([&] {
        // A namespace of its own where allowed, so that no adapter of the
        // machine is opened even if the right were still there.
        (void)::unshare(CLONE_NEWNET);
        if (!DropCaptureRightOfThisThread()) {
            skipped = "the capture right cannot be dropped here";
            return;
        }
        try {
            PcapCaptureSystem capture;
            capture.Open("lo", CaptureOpenOptions{178, true, 10, "", 0});
            text = "opened";
        } catch (const std::runtime_error& e) {
            text = e.what();
        }
    });
    worker.join();
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    EXPECT_NE(text.find("capture right (CAP_NET_RAW)"), std::string::npos) << text;
    EXPECT_NE(text.find("\"lo\""), std::string::npos) << text;
}

TEST(PcapCapture, UnknownAdapterFailsWithTheLibraryText) {
    PcapCaptureSystem capture;
    try {
        capture.Open("qvnosuchadapter0", CaptureOpenOptions{178, true, 10, "", 0});
        FAIL() << "opened";
    } catch (const std::runtime_error& e) {
        EXPECT_FALSE(std::string(e.what()).empty());
    }
    EXPECT_FALSE(capture.HardwareAddress("qvnosuchadapter0"));
    EXPECT_FALSE(capture.HardwareAddress(std::string(40, 'x')));
}

}  // namespace
}  // namespace qv
