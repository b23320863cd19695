/*
 * Opens network adapters through libpcap and turns the library's non-blocking reads into a
 * blocking wait that another thread can end. The reader asks the library first and waits on its
 * descriptor, together with a wake event, when a read finds nothing. Sharing between threads rests
 * on a lock around reads and statistics and on an atomic flag that tells whether the reader is
 * waiting. The system object hands out these captures, keeps the adapter list after the first
 * listing, and asks the kernel rather than libpcap for hardware addresses.
 */
#include "platform/PcapCapture.h"

#include <net/if.h>
#include <netinet/in.h>
#include <pcap/pcap.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "foundation/QvSystemError.h"
#include "platform/UniqueFd.h"
#include "platform/WakeEvent.h"

namespace qv {
namespace {

std::string PermissionText(const std::string& adapter, const std::string& library) {
    return "Not permitted to capture on adapter \"" + adapter +
           "\": raw Ethernet needs the capture right (CAP_NET_RAW) (" + library + ")";
}

class PcapCapture final : public IPacketCapture {
public:
    // Leaves a handle ready for reading or throws. A constructor that throws runs no destructor,
    // so each step that fails once the handle exists calls Close itself.
    PcapCapture(const std::string& adapter, const CaptureOpenOptions& options) {
        char error[PCAP_ERRBUF_SIZE] = {};
        pcap_ = ::pcap_create(adapter.c_str(), error);
        if (pcap_ == nullptr) throw QvSystemError(error);
        ::pcap_set_snaplen(pcap_, options.snapshotLength);
        ::pcap_set_promisc(pcap_, options.promiscuous ? 1 : 0);
        ::pcap_set_timeout(pcap_, options.readTimeoutMs);
        ::pcap_set_immediate_mode(pcap_, 1);
        if (options.bufferSize != 0) {
            ::pcap_set_buffer_size(pcap_, static_cast<int>(options.bufferSize));
        }
        // The settings above have to come first: libpcap refuses them on an activated handle.
        const int status = ::pcap_activate(pcap_);
        // Only a negative status is an error; a positive one is a warning, and opening goes on.
        if (status < 0) {
            // Copied into a string before Close, because pcap_geterr points into the handle.
            std::string text = ::pcap_geterr(pcap_);
            if (text.empty()) text = ::pcap_statustostr(status);
            Close();
            if (status == PCAP_ERROR_PERM_DENIED)
                throw QvSystemError(PermissionText(adapter, text));
            throw QvSystemError(text);
        }
        if (!options.filter.empty()) {
            if (::pcap_compile(pcap_, &program_, options.filter.c_str(), 1,
                               htonl(options.netmask)) != 0) {
                Fail();
            }
            // Set only after a successful compile, so that Close frees the program when
            // pcap_setfilter fails but leaves alone one that was not built.
            compiled_ = true;
            if (::pcap_setfilter(pcap_, &program_) != 0) Fail();
        }
        if (::pcap_setnonblock(pcap_, 1, error) != 0) {
            Close();
            throw QvSystemError(error);
        }
        fd_ = ::pcap_get_selectable_fd(pcap_);
        // Without a descriptor that poll can use, Next would have nothing to wait on, so the open
        // is refused here.
        if (fd_ < 0) {
            Close();
            throw QvSystemError("The adapter " + adapter + " cannot be waited on.");
        }
    }

    ~PcapCapture() override { Close(); }

    CaptureRead Next(const std::uint8_t*& data, std::uint32_t& length) override {
        for (;;) {
            pcap_pkthdr* header = nullptr;
            const u_char* bytes = nullptr;
            int status = 0;
            {
                // Held for the read alone: if it covered the wait below, DroppedCount would block
                // until a frame or a wake-up came.
                std::lock_guard lock(readLock_);
                status = ::pcap_next_ex(pcap_, &header, &bytes);
            }
            if (status == 1) {
                data = bytes;
                length = header->caplen;
                return CaptureRead::Frame;
            }
            // Tested before the general case, since PCAP_ERROR_BREAK is itself negative.
            if (status == PCAP_ERROR_BREAK) return CaptureRead::Woken;
            if (status < 0) return CaptureRead::Failed;
            // Nothing there (non-blocking read): wait for the adapter or a wake-up.
            waiting_ = true;
            const WaitResult wait = WaitReadable(fd_, wake_);
            // Lowered before the loop reads again, so a frame taken by that read is already
            // counted as the reader's by HoldsFrames.
            waiting_ = false;
            switch (wait) {
                case WaitResult::Woken:
                    return CaptureRead::Woken;
                case WaitResult::Failed:
                    return CaptureRead::Failed;
                // The adapter is readable, so read again; if that still finds nothing, the loop
                // simply waits once more.
                default:
                    break;
            }
        }
    }

    bool Send(const std::uint8_t* data, std::size_t length) override {
        return ::pcap_sendpacket(pcap_, data, static_cast<int>(length)) == 0;
    }

    // Nothing in this class clears the event, so one signal also ends the waits that come later.
    void Wake() override { wake_.Signal(); }

    bool HoldsFrames() override {
        // From the adapter up: a frame the library takes from its buffer
        // after the look is in the reader's hands until it waits again.
        return HasInputNow(fd_) || !waiting_.load();
    }

    std::uint64_t DroppedCount() override {
        // The library keeps the count; the kernel's is read (and reset) by it.
        std::lock_guard lock(readLock_);
        pcap_stat stats{};
        // When the library gives no statistics, the last count read is returned again.
        if (::pcap_stats(pcap_, &stats) == 0) dropped_ = stats.ps_drop;
        return dropped_;
    }

private:
    [[noreturn]] void Fail() {
        std::string text = ::pcap_geterr(pcap_);
        Close();
        throw QvSystemError(text);
    }

    // May run more than once: the flag and the pointer are reset, so nothing is freed twice.
    void Close() {
        if (compiled_) ::pcap_freecode(&program_);
        compiled_ = false;
        if (pcap_ != nullptr) ::pcap_close(pcap_);
        pcap_ = nullptr;
    }

    pcap_t* pcap_ = nullptr;
    bpf_program program_{};
    bool compiled_ = false;
    int fd_ = -1;  // the library's; closed with it
    WakeEvent wake_;
    // The reader waits for the adapter: it holds no frame.
    std::atomic<bool> waiting_ = false;
    // The handle is not the library's to share between threads: reads and
    // the statistics take turns.
    std::mutex readLock_;
    std::uint64_t dropped_ = 0;
};

std::optional<std::uint32_t> FirstNetmask(const pcap_if_t& device) {
    for (const pcap_addr_t* a = device.addresses; a != nullptr; a = a->next) {
        if (a->netmask != nullptr && a->netmask->sa_family == AF_INET) {
            sockaddr_in mask{};
            std::memcpy(&mask, a->netmask, sizeof mask);
            return ntohl(mask.sin_addr.s_addr);
        }
    }
    return std::nullopt;
}

}  // namespace

PcapCaptureSystem& PcapCaptureSystem::Instance() {
    static PcapCaptureSystem instance;
    return instance;
}

std::vector<CaptureAdapter> PcapCaptureSystem::Adapters() {
    // Held through the first listing, so two early callers cannot both make it. A failed listing
    // is kept too, as an empty list.
    std::lock_guard lock(mutex_);
    if (!adapters_) {
        std::vector<CaptureAdapter> list;
        pcap_if_t* devices = nullptr;
        char error[PCAP_ERRBUF_SIZE] = {};
        if (::pcap_findalldevs(&devices, error) == 0) {
            for (const pcap_if_t* d = devices; d != nullptr; d = d->next) {
                list.push_back({d->name != nullptr ? d->name : "",
                                d->description != nullptr ? d->description : "", FirstNetmask(*d)});
            }
            ::pcap_freealldevs(devices);
        }
        adapters_ = std::move(list);
    }
    return *adapters_;
}

std::unique_ptr<IPacketCapture> PcapCaptureSystem::Open(const std::string& adapter,
                                                        const CaptureOpenOptions& options) {
    return std::make_unique<PcapCapture>(adapter, options);
}

std::optional<MacAddress> PcapCaptureSystem::HardwareAddress(const std::string& adapter) {
    // The name must leave room for its terminating zero, which the zeroed request supplies: with
    // IFNAMSIZ at 16, 15 characters pass and 16 do not.
    if (adapter.empty() || adapter.size() >= IFNAMSIZ) return std::nullopt;
    // Carries no traffic; the ioctl only needs some socket to be called on.
    const UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!fd) return std::nullopt;
    ifreq request{};
    std::memcpy(request.ifr_name, adapter.data(), adapter.size());
    if (::ioctl(fd.Get(), SIOCGIFHWADDR, &request) != 0) return std::nullopt;
    MacAddress mac{};
    std::memcpy(mac.data(), request.ifr_hwaddr.sa_data, mac.size());
    return mac;
}

}  // namespace qv
