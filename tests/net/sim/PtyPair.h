#pragma once
// A pseudo-terminal pair standing in for a serial line: the program opens the
// slave's path as its serial device, the test plays the device on the master.
// The test keeps a descriptor of the slave open too, to read the line's
// attributes back.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv::sim {

class PtyPair {
public:
    PtyPair() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            throw std::runtime_error("pty");
        }
        char name[128] = {};
        if (::ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("ptsname");
        path_ = name;
        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0) throw std::runtime_error("pty slave");
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() {
        CloseMaster();
        ::close(slave_);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlavePath() const { return path_; }
    // The device end, non-blocking (for a device simulator that polls it).
    int MasterFd() const { return master_; }
    termios SlaveAttributes() const {
        termios t{};
        ::tcgetattr(slave_, &t);
        return t;
    }

    // What the device sends down the line.
    void Send(const std::vector<std::uint8_t>& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0) done += static_cast<std::size_t>(n);
            if (n < 0) {
                pollfd p{master_, POLLOUT, 0};
                ::poll(&p, 1, 100);
            }
        }
    }

    // What the program wrote: waits for count bytes (bounded by the limit).
    std::vector<std::uint8_t> Read(std::size_t count,
                                   std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::vector<std::uint8_t> bytes;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (bytes.size() < count && std::chrono::steady_clock::now() < end) {
            std::uint8_t buffer[4096];
            const ssize_t n =
                ::read(master_, buffer, std::min(sizeof buffer, count - bytes.size()));
            if (n > 0) {
                bytes.insert(bytes.end(), buffer, buffer + n);
                continue;
            }
            pollfd p{master_, POLLIN, 0};
            ::poll(&p, 1, 10);
        }
        return bytes;
    }
    // Every byte the program has written so far (nothing is waited for).
    std::vector<std::uint8_t> ReadWaiting() {
        std::vector<std::uint8_t> bytes;
        std::uint8_t buffer[4096];
        for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) {
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        return bytes;
    }

    // The device end goes away: the program's reads fail.
    void CloseMaster() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

// A folder of device links that stands in for /dev, removed afterwards.
class DeviceDir {
public:
    DeviceDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvdev-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~DeviceDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    DeviceDir(const DeviceDir&) = delete;
    DeviceDir& operator=(const DeviceDir&) = delete;

    std::string Path() const { return path_.string(); }
    // <dir>/name becomes a link to the target device.
    std::string Link(const std::string& name, const std::string& target) const {
        std::filesystem::create_symlink(target, path_ / name);
        return (path_ / name).string();
    }

private:
    std::filesystem::path path_;
};

}  // namespace qv::sim
