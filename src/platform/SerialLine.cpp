/*
 * Finds, opens and configures serial ports through termios. Opening keeps a fixed order:
 * non-blocking open, advisory lock, saving the old attributes, setting the new ones, then
 * exclusive mode and the modem lines. The destructor takes back the exclusive mode and the
 * attributes while the descriptor is still open. Listing probes each candidate with the same open
 * and lock, so a port held by an open line is left out.
 */
#include "platform/SerialLine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <utility>

#include "foundation/QvSystemError.h"

namespace qv {
namespace {

struct BaudEntry {
    std::uint32_t rate;
    speed_t speed;
};

// Rates are matched exactly, with no rounding to a neighbour: 9600 gives B9600, 14400 gives
// nothing.
constexpr BaudEntry kBaudRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

[[noreturn]] void Fail(const std::string& step, const std::string& path, int error) {
    throw QvSystemError(step + " " + path + ": " + QvSystemError::SystemMessage(error));
}

// Opens a terminal device without making it the controlling terminal and
// without waiting for a modem's carrier.
UniqueFd OpenDevice(const std::string& path) {
    return UniqueFd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
}

// The lock belongs to the open file description, so a second open of the same port is refused even
// within one process. LOCK_NB makes the refusal immediate.
bool TakeExclusively(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

void RaiseModemLines(int fd) {
    int lines = TIOCM_DTR | TIOCM_RTS;
    // Pseudo-terminals have no modem lines: a refusal changes nothing.
    (void)::ioctl(fd, TIOCMBIS, &lines);
}

// The number after the prefix of a device name ("ttyUSB12" → 12).
std::optional<std::uint32_t> DeviceNumber(const std::string& name, const std::string& prefix) {
    // A bare prefix ("ttyUSB") carries no number and is turned away as well.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    std::uint32_t n = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto [end, ec] = std::from_chars(first, last, n);
    // Trailing text ("ttyUSB1a") or a number too large for 32 bits gives nothing.
    if (ec != std::errc() || end != last) return std::nullopt;
    return n;
}

}  // namespace

std::optional<speed_t> BaudRateSpeed(std::uint32_t baudRate) {
    for (const BaudEntry& e : kBaudRates) {
        if (e.rate == baudRate) return e.speed;
    }
    return std::nullopt;
}

bool ApplyLineConfig(termios& attributes, const SerialLineConfig& config) {
    const auto speed = BaudRateSpeed(config.baudRate);
    if (!speed) return false;
    termios t = attributes;
    ::cfmakeraw(&t);
    // cfmakeraw does not touch stop bits, RTS/CTS or mark/space parity, so what the port's
    // previous user left there is cleared before the configured bits go in.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    // CLOCAL ignores the carrier line; CREAD turns the receiver on.
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    // With INPCK off, received parity is not checked, so a byte with a wrong parity bit is still
    // delivered.
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
    switch (config.parity) {
        case SerialParity::None:
            break;
        case SerialParity::Odd:
            t.c_cflag |= PARENB | PARODD;
            break;
        case SerialParity::Even:
            t.c_cflag |= PARENB;
            break;
        // CMSPAR fixes the parity bit instead of computing it: 1 with PARODD (mark), 0 without
        // (space).
        case SerialParity::Mark:
            t.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case SerialParity::Space:
            t.c_cflag |= PARENB | CMSPAR;
            break;
    }
    switch (config.flow) {
        case SerialFlowControl::None:
            break;
        // IXON lets the peer pause our output, IXOFF lets us pause the peer. IXANY stays off, so
        // only the XON character resumes output.
        case SerialFlowControl::XonXoff:
            t.c_iflag |= IXON | IXOFF;
            break;
        case SerialFlowControl::RtsCts:
            t.c_cflag |= CRTSCTS;
            break;
    }
    t.c_cc[VSTART] = kXonCharacter;
    t.c_cc[VSTOP] = kXoffCharacter;
    // With the descriptor non-blocking, a read of an empty line answers EAGAIN
    // (VMIN 0 would answer 0, which could not be told from a hang-up).
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, *speed);
    ::cfsetospeed(&t, *speed);
    attributes = t;
    return true;
}

SerialLine::SerialLine(const std::string& path, const SerialLineConfig& config) : path_(path) {
    fd_ = OpenDevice(path);
    if (!fd_) Fail("open", path, errno);
    // Locked before the attributes are touched, so a port that another holder has locked is not
    // reconfigured. When this or a later step throws, the fd_ member closes the descriptor, which
    // also drops the lock.
    if (!TakeExclusively(fd_.Get())) Fail("lock", path, errno);
    if (::tcgetattr(fd_.Get(), &saved_) != 0) Fail("tcgetattr", path, errno);
    restore_ = true;
    termios t = saved_;
    if (!ApplyLineConfig(t, config)) Fail("set speed of", path, EINVAL);
    if (::tcsetattr(fd_.Get(), TCSANOW, &t) != 0) Fail("tcsetattr", path, errno);
    (void)::ioctl(fd_.Get(), TIOCEXCL);
    RaiseModemLines(fd_.Get());
}

SerialLine::~SerialLine() {
    if (!fd_) return;
    // Members are destroyed after this body, so both calls still reach an open device.
    if (restore_) {
        (void)::ioctl(fd_.Get(), TIOCNXCL);
        (void)::tcsetattr(fd_.Get(), TCSANOW, &saved_);
    }
}

// Input already received is kept.
void SerialLine::DiscardOutput() { (void)::tcflush(fd_.Get(), TCOFLUSH); }

std::string ComPortDevicePath(std::uint32_t comNumber, const std::string& deviceDir) {
    // COM port 3 in "/dev" gives "/dev/ttyS2".
    if (comNumber == 0) return {};  // there is no COM port 0
    return deviceDir + "/ttyS" + std::to_string(comNumber - 1);
}

bool ProbeSerialDevice(const std::string& path) {
    const UniqueFd fd = OpenDevice(path);
    // The descriptor and its lock go when the function returns, so the answer holds for that
    // moment only and a later open can still fail.
    if (!fd || !TakeExclusively(fd.Get())) return false;
    termios t{};
    return ::tcgetattr(fd.Get(), &t) == 0;  // a terminal, and one that answers
}

std::vector<SerialDeviceEntry> ListSerialDevices(const std::string& deviceDir,
                                                 std::uint32_t maxComNumber) {
    std::vector<SerialDeviceEntry> found;
    for (std::uint32_t n = 1; n <= maxComNumber; ++n) {
        std::string path = ComPortDevicePath(n, deviceDir);
        if (ProbeSerialDevice(path)) found.push_back({std::move(path), n});
    }
    for (const std::string prefix : {"ttyUSB", "ttyACM"}) {
        std::vector<std::pair<std::uint32_t, std::string>> devices;
        std::error_code ec;
        // With the error code, a folder that cannot be read ends the loop instead of throwing, and
        // the ports found so far are kept.
        for (auto it = std::filesystem::directory_iterator(deviceDir, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (const auto number = DeviceNumber(name, prefix)) {
                devices.emplace_back(*number, it->path().string());
            }
        }
        // Directory order is unspecified. Sorting by number puts ttyUSB2 before ttyUSB10; sorting
        // by name would not.
        std::sort(devices.begin(), devices.end());
        for (auto& [number, path] : devices) {
            if (ProbeSerialDevice(path)) found.push_back({std::move(path), 0});
        }
    }
    return found;
}

}  // namespace qv
