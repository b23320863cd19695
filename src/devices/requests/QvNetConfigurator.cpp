// The configure operations of QvNetConfigurator.

#include "devices/requests/QvNetConfigurator.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "devices/BraidwayLinkDownload.h"
#include "devices/requests/DeviceNamespace.h"
#include "devices/requests/QvNetQueryTexts.h"
#include "devices/requests/QvNetRequestWarning.h"
#include "devices/requests/RequestReporting.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/TypedText.h"
#include "modelaccess/BraidwayLinkTables.h"
#include "net/QvNetCoreProtocol.h"
#include "net/QvNetDeviceInfo.h"
#include "net/SessionStatus.h"
#include "net/SessionTiming.h"

namespace qv {
namespace {

namespace T = QvNetConfiguratorTexts;
using namespace requests;  // NOLINT(google-build-using-namespace)

// The core status of a request the device no longer takes.
constexpr StatusWord kStatusCoreObsolete = 0x00020007u;
// The clear-cache request's first value.
constexpr std::uint8_t kClearCacheKind = 0;
// The dimensions request's first value.
constexpr std::uint16_t kMatrixDimensionsKind = 3;
// The sync flag's bit in a VM's flags.
constexpr std::uint16_t kVMFlagSync = 0x0004;
// A VM name holds at most this many characters.
// The monitor-destination record's first byte by monitor kind.
constexpr std::uint8_t kMonitorKindPrimary = 0;
// A VI binding's extra byte for a destination.
constexpr std::uint8_t kDestinationExtra = 0;
// What stands before a password's bytes (selector, kind, count) and a core
// binding list's IDs (count) in their requests.
constexpr std::size_t kPasswordHeader = 3;
// A core list of 10 IDs takes 1 + 4 * 10 = 41 bytes. SetBindings compares this sum with the
// payload limit before it opens a session.
constexpr std::size_t kCoreBindingsHeader = 1;
constexpr std::size_t kBindingIdBytes = 4;
// Calendar fields.
constexpr std::uint8_t kLastMonth = 11;
// Kept apart from the calendar test: IsCalendarTime looks neither at the weekday nor at whether it
// matches the date, so SetDateTime checks its range of 0 to 6 itself.
constexpr std::uint8_t kLastWeekday = 6;
constexpr std::uint8_t kLastHour = 23;
constexpr std::uint8_t kLastMinute = 59;
// Serves two purposes: a caller's second above 59 is refused, while a second read from the clock
// is lowered to 59.
constexpr std::uint8_t kLastSecond = 59;

// Guards the function answered by InstalledClock. A function-local static is built on first use,
// so a clock can be installed even while other static objects are still being constructed.
std::mutex& ClockLock() {
    static std::mutex lock;
    return lock;
}

// Empty until InstallClock sets it. It answers a reference to shared state, so hold ClockLock for
// as long as the reference is used.
QvNetConfigurator::LocalClock& InstalledClock() {
    static QvNetConfigurator::LocalClock clock;
    return clock;
}

// The Gregorian rule: 2024 is a leap year, 1900 is not because it divides by 100, and 2000 is
// because it divides by 400.
bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Month 0-11.
unsigned DaysInMonth(unsigned year, unsigned month) {
    static constexpr std::array<unsigned, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February is month 1, so month 1 of 2024 gives 29 and month 1 of 2023 gives 28. The month
    // indexes the table without a check, so a caller must have ruled out values above 11.
    return month == 1 && IsLeapYear(year) ? 29 : kDays[month];
}

// A date the calendar takes: month 0-11, day of the month from 1.
bool IsCalendarTime(const QvNetTime& t) {
    // The year limits come from constants declared elsewhere and include both ends.
    if (t.year < kCalendarFirstYear || t.year > kCalendarLastYear) return false;
    // The order matters: the month is tested first, and the short-circuit then keeps DaysInMonth
    // from reading past its table. Day 31 of month 3 fails, since April has 30 days.
    if (t.month > kLastMonth || t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return false;
    // The fields are unsigned, so upper limits are enough. Hour 24 and second 60 are both refused.
    return t.hour <= kLastHour && t.minute <= kLastMinute && t.second <= kLastSecond;
}

// "<what>, of VM #<vm>, for device at <address>: <status>".
std::string VMFailureText(const std::string& what, std::uint16_t vm, std::uint32_t address,
                          StatusWord status) {
    return what + T::kOfVM + Number(vm) + T::kForDeviceAt + HexIdString(address) +
           StatusText(status);
}

}  // namespace

// --- The clock ----------------------------------------------------------------------

QvNetConfigurator::LocalClock QvNetConfigurator::InstallClock(LocalClock clock) {
    // Taking out the old clock and putting in the new one happen under one lock, so no other
    // thread sees the state between them.
    std::lock_guard guard(ClockLock());
    LocalClock before = std::move(InstalledClock());
    InstalledClock() = std::move(clock);
    // The previous clock goes back to the caller, who can install it again later, for example when
    // a test with a fixed time ends.
    return before;
}

// The time source for SetDateTime and for the time entry of SetApplicationDetails, so replacing
// the clock changes both.
TimeStamp QvNetConfigurator::Now() {
    LocalClock clock;
    {
        // The clock is copied under the lock and called after it is released. Calling it inside
        // would deadlock a clock that itself uses Now or InstallClock, because the mutex is not
        // recursive, and would make other threads wait for it.
        std::lock_guard guard(ClockLock());
        clock = InstalledClock();
    }
    // Without an installed clock the answer is a default-constructed TimeStamp, not the system
    // time.
    return clock ? clock() : TimeStamp();
}

// --- Device identity, passwords, time, ports and bindings ---------------------------

bool QvNetConfigurator::SetName(ExceptionAccumulator& errors, std::uint32_t address,
                                std::string_view name) {
    // The name and its zero must fit the device's name field.
    if (name.size() + 1 > kDeviceNameFieldLength) {
        // Refused here with a status chosen locally, so the failure is worded like one from the
        // device although no session was opened and nothing was sent.
        return Check(errors, kStatusBadValue, Severity::Unwritten, T::kName, address);
    }
    // The session holds the link open until it goes out of scope at the end of the method. The
    // other operations rely on the same lifetime.
    auto session = OpenSession(address);
    session->SetResponseTimeout(kShortConfigureTimeout);
    return Check(errors, session->TxSetNameRequest(name), Severity::Unwritten, T::kName, address);
}

bool QvNetConfigurator::SetPassword(ExceptionAccumulator& errors, std::uint32_t address,
                                    std::span<const std::uint8_t> password, std::uint8_t kind) {
    // Selector, kind and count take three bytes, so a 16-byte password needs 19 bytes of payload.
    // Too long a password is refused whole, since a shortened one would be a different password.
    if (kPasswordHeader + password.size() > kMaxRequestPayload) {
        return Check(errors, kStatusPacketOverflow, Severity::Error, T::kPassword, address);
    }
    auto session = OpenSession(address);
    session->SetResponseTimeout(kShortConfigureTimeout);
    // The selector is fixed at 0; only the kind comes from the caller.
    return Check(errors, session->TxSetPasswordRequest(0, kind, password), Severity::Error,
                 T::kPassword, address);
}

bool QvNetConfigurator::SetDateTime(ExceptionAccumulator& errors, std::uint32_t address,
                                    std::uint16_t year, std::uint8_t month, std::uint8_t day,
                                    std::uint8_t weekday, std::uint8_t hour, std::uint8_t minute,
                                    std::uint8_t second) {
    QvNetTime time{year, month, day, weekday, hour, minute, second};
    // Seven zeros ask for the current time. They cannot be mistaken for a real date, because a
    // calendar day starts at 1. If even one field is set, the values are taken as given and must
    // pass the checks below.
    if (year == 0 && month == 0 && day == 0 && weekday == 0 && hour == 0 && minute == 0 &&
        second == 0) {
        // The clock is read once, so all fields belong to the same moment. Separate readings could
        // straddle midnight and mix two days.
        const TimeStamp now = Now();
        time.year = now.GetYear();
        // TimeStamp counts months from 1 and the device record from 0, so March goes out as 2.
        time.month = static_cast<std::uint8_t>(now.GetMonth() - 1);
        time.day = static_cast<std::uint8_t>(now.GetDay());
        time.weekday = static_cast<std::uint8_t>(now.GetDayOfWeek());
        time.hour = static_cast<std::uint8_t>(now.GetHour());
        time.minute = static_cast<std::uint8_t>(now.GetMinute());
        // A leap second is sent as the last second of its minute.
        time.second =
            static_cast<std::uint8_t>(std::min<std::uint16_t>(now.GetSecond(), kLastSecond));
    } else if (!IsCalendarTime(time) || weekday > kLastWeekday) {
        // Month 12 ends up here, because December is 11. The refusal comes before any session is
        // opened, and its text carries no address.
        Report(errors, Severity::Error, T::kInvalidDateTime);
        return false;
    }
    auto session = OpenSession(address);
    return Check(errors, session->TxSetDateTimeRequest(time), Severity::Error, T::kDateTime,
                 address);
}

bool QvNetConfigurator::ConfigureSerialPort(ExceptionAccumulator& errors, std::uint32_t address,
                                            std::uint8_t port, std::uint32_t baud,
                                            std::uint8_t flowControl, std::uint8_t modeFlags,
                                            std::uint16_t controlClass) {
    // The port record holds the rate in 16 bits: a rate it cannot hold is
    // refused, not cut.
    StatusWord status = kStatusBadValue;
    // 16 bits reach to 65535. A rate of 57600 is therefore sent as it is, 115200 has a code of its
    // own, and 230400 is refused with the status set above.
    if (baud == kSerialBaud115200 || baud <= std::numeric_limits<std::uint16_t>::max()) {
        QvNetSerialPortSettings settings;
        settings.port = port;
        settings.baud =
            baud == kSerialBaud115200 ? kSerialBaudCode115200 : static_cast<std::uint16_t>(baud);
        settings.controlClass = controlClass;
        settings.flowControl = flowControl;
        settings.modeFlags = modeFlags;
        settings.address = address;
        auto session = OpenSession(address);
        // Overwrites the preset kStatusBadValue, so from here on the report shows what the request
        // itself answered.
        status = session->TxConfigureSerialPortRequest(settings);
        // The device may switch its port before its reply leaves: silence is
        // taken as success.
        if (status == kStatusSuccess || status == kStatusTidTimeout) return true;
    }
    // Reached in two ways: with kStatusBadValue when the rate did not fit and nothing was sent, or
    // with the status of a request that failed. The text is put together here because it names the
    // port as well as the address.
    Report(errors, Severity::Error,
           T::kSerialPortBefore + Number(port) + T::kOnDeviceAt + HexIdString(address) +
               StatusText(status));
    return false;
}

bool QvNetConfigurator::SetBindings(ExceptionAccumulator& errors, std::uint32_t address,
                                    std::span<const std::uint32_t> ids) {
    // Measured against the core layout before either request goes out, so the limit also holds for
    // a list that ends up in the product-family request.
    if (kCoreBindingsHeader + kBindingIdBytes * ids.size() > kMaxRequestPayload) {
        return Check(errors, kStatusPacketOverflow, Severity::Error, T::kBindings, address);
    }
    auto session = OpenSession(address);
    // Keep this order: the core request has to be tried first, as its status is what tells whether
    // the second one is needed. Any other failure is reported without a second attempt.
    StatusWord status = session->TxSetBindingsRequest(ids);
    // Only a device that no longer takes the core request gets the
    // product-family one; then its status decides.
    if (status == kStatusCoreObsolete) status = session->TxSetBindingsRequest(ids, 0);
    return Check(errors, status, Severity::Error, T::kBindings, address);
}

bool QvNetConfigurator::SetHardwareBindings(ExceptionAccumulator& errors, std::uint32_t address,
                                            std::span<const std::uint32_t> ids,
                                            std::uint16_t bindingIndex) {
    // Built before the length check because the refusal and the real request report with the same
    // words.
    const std::string words =
        T::kHardwareBindingsBefore + HexIdString(address) + T::kHardwareBindingsAfter;
    // The limit here is a number of IDs, not a payload size as in SetBindings, and a longer list
    // is answered with kStatusBadValue.
    if (ids.size() > kMaxBindingIds) return CheckNetwork(errors, kStatusBadValue, words);
    auto session = OpenSession(address);
    // The binding index is passed on unchanged, while the key bindings further down shift their
    // key by one.
    return CheckNetwork(errors, session->TxSetBindingsRequest(ids, bindingIndex), words);
}

bool QvNetConfigurator::SetMonitorDestination(ExceptionAccumulator& errors, std::uint32_t address,
                                              std::uint16_t vm, std::uint16_t channel,
                                              std::uint8_t monitorKind, std::uint8_t index) {
    // Callers count channels from 1 and the record counts from 0, so channel 5 is stored as 4. The
    // VM and the index go in unchanged.
    const QvNetMonitorDestination destination{vm, Less1(channel), index};
    auto session = OpenSession(address);
    // Monitor kind 0 writes the record of data byte 1, kind 1 that of 0.
    const StatusWord status = monitorKind == kMonitorKindPrimary
                                  ? session->TxSetMonitorDestination1Request(destination, 0)
                                  : session->TxSetMonitorDestination0Request(destination, 0);
    // One text serves both monitor kinds, so a report does not tell which record was being
    // written.
    return CheckNetwork(errors, status, T::kMonitorDestination + HexIdString(address));
}

// The shorter overload for monitor kind 0. The two differ only in the extra byte before the index,
// so an argument dropped by mistake from the longer call selects this one without a compiler
// error.
bool QvNetConfigurator::SetMonitorDestination(ExceptionAccumulator& errors, std::uint32_t address,
                                              std::uint16_t vm, std::uint16_t channel,
                                              std::uint8_t index) {
    return SetMonitorDestination(errors, address, vm, channel, kMonitorKindPrimary, index);
}

bool QvNetConfigurator::SetMonitorDisplayString(ExceptionAccumulator& errors, std::uint32_t address,
                                                std::string_view text, std::uint16_t first,
                                                std::uint16_t second, std::uint16_t third,
                                                std::uint8_t firstByte, std::uint8_t secondByte) {
    const std::string words = T::kMonitorDisplayString + HexIdString(address);
    // The added 1 counts the terminating zero, so the longest text accepted is one byte shorter
    // than the limit.
    if (text.size() + 1 > kMaxDisplayStringBytes) {
        return CheckNetwork(errors, kStatusPacketOverflow, words);
    }
    auto session = OpenSession(address);
    // This method takes the three 16-bit values before the two bytes, but the session wants the
    // bytes first, so the arguments change places here.
    return CheckNetwork(errors,
                        session->TxSetMonitorDisplayStringRequest(text, firstByte, secondByte,
                                                                  first, second, third),
                        words);
}

bool QvNetConfigurator::ClearCache(ExceptionAccumulator& errors, std::uint32_t address,
                                   std::uint16_t value) {
    auto session = OpenSession(address);
    // The caller's value goes out as the item; the kind is fixed.
    return CheckNetwork(errors, session->TxClearCacheRequest(kClearCacheKind, value),
                        T::kClearCache + HexIdString(address));
}

bool QvNetConfigurator::SetFragmentationReporting(ExceptionAccumulator& errors,
                                                  std::uint32_t address, bool on) {
    auto session = OpenSession(address);
    return Check(errors, session->TxSetFragmentationReportingRequest(on), Severity::Error,
                 T::kFragmentation, address);
}

bool QvNetConfigurator::SetDynamicDiscoveryConfiguration(ExceptionAccumulator& errors,
                                                         std::uint32_t address,
                                                         std::string_view text) {
    // Nothing is added for a terminating zero here, unlike in SetName, so a text of exactly the
    // limit is still sent.
    if (text.size() > kMaxDynamicDiscoveryText) {
        return Check(errors, kStatusPacketOverflow, Severity::Unwritten, T::kDynamicDiscovery,
                     address);
    }
    auto session = OpenSession(address);
    session->SetResponseTimeout(kShortConfigureTimeout);
    // Only the text is variable; the three values before it are sent as 0.
    return Check(errors, session->TxSetDynamicDiscoveryRequest(0, 0, 0, text), Severity::Unwritten,
                 T::kDynamicDiscovery, address);
}

// --- Keys ---------------------------------------------------------------------------------

bool QvNetConfigurator::SetKeyMapping(ExceptionAccumulator& errors, std::uint32_t address,
                                      LegacyKeyKind kind, std::uint16_t key, std::uint16_t value) {
    auto session = OpenSession(address);
    // The session takes a plain byte, so the numeric value of the enumerator is what the device
    // receives: renumbering LegacyKeyKind would change the request. The key is not shifted here,
    // in contrast to the functional bindings below.
    return Check(errors,
                 session->TxSetKeyMappingRequest(static_cast<std::uint8_t>(kind), key, value),
                 Severity::Error, T::kKeyMapping, address);
}

bool QvNetConfigurator::SetNoopFunctionalBinding(ExceptionAccumulator& errors,
                                                 std::uint32_t address, std::uint16_t key) {
    auto session = OpenSession(address);
    // Keys count from 1 for callers and from 0 in the request, so key 1 becomes element 0. The
    // bindings below that take a key follow the same rule.
    return Check(errors, session->TxSetNoopBindingRequest(Less1(key)), Severity::Error,
                 T::kNoopBinding, address);
}

bool QvNetConfigurator::SetVIFunctionalBinding(ExceptionAccumulator& errors, std::uint32_t address,
                                               bool destination, std::uint16_t key,
                                               std::uint16_t vm, std::uint16_t channel,
                                               std::uint8_t extra) {
    auto session = OpenSession(address);
    // Both requests take the same four values. Key 3, VM 2, channel 8 goes out as 2, 2, 7. For a
    // destination the caller's extra byte is ignored and a fixed 0 is sent; for a source it is
    // passed on.
    const StatusWord status =
        destination
            ? session->TxSetVIBinding1Request(Less1(key), vm, Less1(channel), kDestinationExtra)
            : session->TxSetVIBinding0Request(Less1(key), vm, Less1(channel), extra);
    return Check(errors, status, Severity::Error, destination ? T::kVOBinding : T::kVIBinding,
                 address);
}

// Key and preset are both counted from 1 by the caller and shifted down, while the VM keeps its
// number: key 4, VM 2, preset 1 is passed as 3, 2, 0.
bool QvNetConfigurator::SetLocalPresetFunctionalBinding(ExceptionAccumulator& errors,
                                                        std::uint32_t address, std::uint16_t key,
                                                        std::uint16_t vm, std::uint16_t preset) {
    auto session = OpenSession(address);
    // The session sends its second value first: the preset, then the VM.
    return Check(errors, session->TxSetLocalPresetBindingRequest(Less1(key), vm, Less1(preset)),
                 Severity::Error, T::kLocalPresetBinding, address);
}

bool QvNetConfigurator::SetGlobalPresetFunctionalBinding(ExceptionAccumulator& errors,
                                                         std::uint32_t address, std::uint16_t key,
                                                         std::uint16_t preset) {
    auto session = OpenSession(address);
    // Here both numbers are shifted, so key 3 with global preset 1 is passed as 2 and 0.
    return Check(errors, session->TxSetGlobalPresetBindingRequest(Less1(key), Less1(preset)),
                 Severity::Error, T::kGlobalPresetBinding, address);
}

bool QvNetConfigurator::SetVMFunctionalBinding(ExceptionAccumulator& errors, std::uint32_t address,
                                               std::uint16_t vm, std::uint8_t value) {
    auto session = OpenSession(address);
    // No key is involved: the binding always goes to element 0, and the VM number is not shifted.
    return Check(errors, session->TxSetVMBindingRequest(vm, value, 0), Severity::Error,
                 T::kVMBinding, address);
}

// --- Enclosure hardware and tables --------------------------------------------------------

namespace {

// A clear may take the device a long time.
bool Clear(ExceptionAccumulator& errors, std::uint32_t address, IDeviceLinkSession& session,
           StatusWord (IDeviceLinkSession::*request)(), const char* words) {
    // Must come before the request, which would otherwise run with the wait the session started
    // with.
    session.SetResponseTimeout(kLongConfigureTimeout);
    // Calling through the pointer to member still dispatches virtually, so the override of the
    // real session runs, whether that is the device link or a scripted one. The session is
    // borrowed and stays owned by the calling method.
    return Check(errors, (session.*request)(), Severity::Error, words, address);
}

}  // namespace

// This and the next two operations differ only in the request and the words they hand to Clear, so
// a change to the timeout or the severity there affects all three.
bool QvNetConfigurator::ClearVMTables(ExceptionAccumulator& errors, std::uint32_t address) {
    auto session = OpenSession(address);
    return Clear(errors, address, *session, &IDeviceLinkSession::TxClearVMTablesRequest,
                 T::kClearVMTables);
}

bool QvNetConfigurator::ClearLocalPresetDefinitions(ExceptionAccumulator& errors,
                                                    std::uint32_t address) {
    auto session = OpenSession(address);
    return Clear(errors, address, *session, &IDeviceLinkSession::TxClearLocalPresetsRequest,
                 T::kClearLocalPresets);
}

// The request names no table, so this cannot be narrowed to, say, the signal names alone.
bool QvNetConfigurator::ClearNamespace(ExceptionAccumulator& errors, std::uint32_t address) {
    auto session = OpenSession(address);
    return Clear(errors, address, *session, &IDeviceLinkSession::TxClearNamespaceRequest,
                 T::kClearNamespace);
}

bool QvNetConfigurator::SetMatrixDimensions(ExceptionAccumulator& errors, std::uint32_t address,
                                            std::uint16_t inputs, std::uint16_t outputs) {
    auto session = OpenSession(address);
    // The counts are passed as they are, without the shift used for channel and preset numbers,
    // because they are quantities and not indexes.
    return Check(errors,
                 session->TxSetMatrixDimensionsRequest(kMatrixDimensionsKind, inputs, outputs),
                 Severity::Error, T::kMatrixDimensions, address);
}

bool QvNetConfigurator::SetPhysicalMatrixFlags(ExceptionAccumulator& errors, std::uint32_t address,
                                               std::uint8_t matrix, std::uint32_t flags) {
    // Callers number matrices from 1 and the request from 0: matrix 1 is sent as 0. The
    // subtraction is done in int and cut back to a byte, so 0 would become 255.
    const auto sent = static_cast<std::uint8_t>(matrix - 1);
    auto session = OpenSession(address);
    session->SetResponseTimeout(kShortConfigureTimeout);
    const StatusWord status = session->TxSetMatrixFlagsRequest(sent, flags);
    // Checked by hand because the report below needs the matrix number in its text.
    if (status == kStatusSuccess) return true;
    // Names the matrix as sent, and no address.
    Report(errors, Severity::Unwritten, T::kMatrixFlags + Number(sent) + StatusText(status));
    return false;
}

bool QvNetConfigurator::SetInternalTopology(ExceptionAccumulator& errors, std::uint32_t address,
                                            const BraidwayLinkTables& tables) {
    // Declared outside the try block so that both handlers can fill it and the single report after
    // them can use it.
    std::string message;
    try {
        // Opening the session is inside the try block too, so an exception of either kind below
        // that is raised while the link comes up is reported like a failed download. Exceptions of
        // other types pass through to the caller.
        auto session = OpenSession(address);
        // The download answers no status and signals failure by throwing, so getting past this
        // line means success.
        DownloadLinkTables(tables, *session);
        return true;
    } catch (const QvException& e) {
        // The text may already start with the prefix of its rating. That prefix is removed because
        // the text is placed in the middle of a longer message that is reported with a severity of
        // its own.
        message = e.GetText();
        const std::string prefix = RatingPrefix(e.GetRating());
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test. A text without the prefix stays as it is.
        if (message.rfind(prefix, 0) == 0) message.erase(0, prefix.size());
    } catch (const std::runtime_error& e) {
        // A request the frame did not acknowledge: reported like any failed
        // configure request, so that the run goes on with the next one.
        message = e.what();
    }
    Report(errors, Severity::Error, T::kInternalTopology + HexIdString(address) + ": " + message);
    return false;
}

namespace {

// Namespace entries written in order through one session; stops at the first
// failure and answers its status.
struct NamespaceEntry {
    // A DeviceNamespaceTable value; together with the two indexes it addresses one text on the
    // device.
    std::uint8_t table;
    std::uint16_t first;
    std::uint16_t second;
    // Only a view: the string behind it must outlive the entry. That is why callers keep number
    // texts in named locals.
    std::string_view text;
};

StatusWord WriteNamespace(IDeviceLinkSession& session, const NamespaceEntry& entry) {
    // An overlong text is refused with a status and never cut, and nothing is sent for it. Callers
    // report this like any failure of the request itself.
    if (entry.text.size() > kMaxNamespaceText) return kStatusPacketOverflow;
    return session.TxSetNamespaceRequest(entry.table, entry.first, entry.second, entry.text);
}

// One entry with the short wait of namespace writes.
StatusWord WriteNamespaceEntry(IDeviceLinkSession& session, const NamespaceEntry& entry) {
    // Meant for operations that write a single entry. Those that write several set the wait once
    // and call WriteNamespace directly.
    session.SetResponseTimeout(kShortConfigureTimeout);
    return WriteNamespace(session, entry);
}

}  // namespace

bool QvNetConfigurator::SetTopologyInNamespace(ExceptionAccumulator& errors, std::uint32_t address,
                                               const std::array<std::uint32_t, 3>& numbers) {
    auto session = OpenSession(address);
    session->SetResponseTimeout(kShortConfigureTimeout);
    // The three numbers go to (134, 0, 0), (134, 1, 0) and (134, 2, 0), the entry number being the
    // first index.
    for (std::uint16_t i = 0; i < kTopologyEntryCount; ++i) {
        const std::string text = NamespaceNumberText(numbers[i]);
        const StatusWord status =
            WriteNamespace(*session, {DeviceNamespaceTable_Topology, i, 0, text});
        // The first failure ends the loop with one report. Entries written before it stay on the
        // device.
        if (!Check(errors, status, Severity::Unwritten, T::kTopology, address)) return false;
    }
    return true;
}

bool QvNetConfigurator::SetPseudoBindings(ExceptionAccumulator& errors, std::uint32_t address,
                                          const std::vector<std::string>& texts) {
    auto session = OpenSession(address);
    session->SetResponseTimeout(kShortConfigureTimeout);
    // The count is written ahead of the texts under first index 0, because a reader needs it to
    // know how many entries to ask for. Two texts give "2" at index 0 and the texts at 1 and 2.
    const std::string count = NamespaceNumberText(static_cast<std::uint32_t>(texts.size()));
    StatusWord status =
        WriteNamespace(*session, {DeviceNamespaceTable_PseudoBindings, 0, 0, count});
    // Without a stored count the texts could not be read back properly, so none are sent when this
    // write fails.
    if (!Check(errors, status, Severity::Unwritten, T::kPseudoBindingCount, address)) return false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Shifted by one because index 0 holds the count.
        const auto index = static_cast<std::uint16_t>(i + 1);
        status =
            WriteNamespace(*session, {DeviceNamespaceTable_PseudoBindings, index, 0, texts[i]});
        // Not passed through Check, since this failure is added with an error class of its own.
        // The loop still stops at the first failure, as in the other multi-entry writes.
        if (status != kStatusSuccess) {
            // Class 9, rated a warning.
            errors.Add(UnwrittenWarning(FailureText(T::kPseudoBindingText, address, status),
                                        ErrorClass_UnknownQvError));
            return false;
        }
    }
    return true;
}

bool QvNetConfigurator::SetApplicationDetails(ExceptionAccumulator& errors, std::uint32_t address,
                                              std::string_view application,
                                              std::string_view database,
                                              std::string_view configuredOn,
                                              std::string_view fileName) {
    auto session = OpenSession(address);
    session->SetResponseTimeout(kShortConfigureTimeout);
    // Because the loop returns on the first failure, the time entry is written only after the
    // other four have succeeded.
    for (const std::uint16_t entry : kApplicationDetailsOrder) {
        // Declared outside the switch because text may view it: the string has to live until the
        // write after the switch is done.
        std::string time;
        std::string_view text;
        // Each branch of the switch sets the words, the default included, so the null pointer does
        // not reach Check. A new branch has to do the same.
        const char* words = nullptr;
        switch (entry) {
            case ApplicationDetailsEntry_Application:
                text = application;
                words = T::kApplicationStamp;
                break;
            case ApplicationDetailsEntry_Database:
                text = database;
                words = T::kDatabaseStamp;
                break;
            case ApplicationDetailsEntry_ConfiguredOn:
                text = configuredOn;
                words = T::kTimeStamp;
                break;
            case ApplicationDetailsEntry_FileName:
                // Kept short enough to read back whole.
                text = CutToBytes(fileName, kStampFileNameLength);
                words = T::kFileNameStamp;
                break;
            // With the five entries of kApplicationDetailsOrder only the time gets here. An entry
            // added to that order without a case of its own would be written with the current time
            // as its text.
            default:
                // The time stamp's own text, to the millisecond.
                time = Now().ToString();
                text = time;
                words = T::kTimeStamp;
                break;
        }
        // The entry number is the first index and the second is 0, so the database stamp goes to
        // (135, 1, 0).
        const StatusWord status =
            WriteNamespace(*session, {DeviceNamespaceTable_ApplicationDetails, entry, 0, text});
        // The stamp says who configured the device, not what the model holds.
        if (!Check(errors, status, Severity::Warning, words, address)) return false;
    }
    return true;
}

// --- Virtual matrices, channels, presets, signals and meta VMs ---------------------------

bool QvNetConfigurator::SetVMBasicAttributes(
    ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t vm,
    std::uint16_t sourceCount, std::uint16_t destinationCount, std::uint16_t signalCount,
    std::uint16_t participantCount, std::uint16_t /*localPresetCount*/,
    std::uint32_t /*presetEntryTotal*/, std::uint32_t master, bool sync, std::uint8_t priority,
    std::string_view name, std::uint16_t flags) {
    QvNetVMAttributes attributes;
    attributes.vm = vm;
    attributes.sourceCount = sourceCount;
    attributes.destinationCount = destinationCount;
    attributes.signalCount = signalCount;
    attributes.participantCount = participantCount;
    // Sync can only add its bit: flags 0x0001 become 0x0005 with sync on. With sync off the flags
    // go out unchanged, so a bit 0x0004 the caller already set stays set. The cast is needed
    // because the OR is computed in int.
    attributes.flags = sync ? static_cast<std::uint16_t>(flags | kVMFlagSync) : flags;
    attributes.priority = priority;
    attributes.master = master;
    attributes.name = FittedName(name);
    auto session = OpenSession(address);
    const StatusWord status = session->TxSetVMAttributesRequest(attributes);
    if (status == kStatusSuccess) return true;
    // Reported by hand because the text names the VM as well as the device.
    Report(errors, Severity::Error,
           T::kVMAttributes + Number(vm) + T::kForDeviceAt + HexIdString(address) +
               StatusText(status));
    return false;
}

bool QvNetConfigurator::SetChannelDefinition(ExceptionAccumulator& errors, std::uint32_t address,
                                             bool destination, std::uint16_t vm,
                                             std::uint16_t channel,
                                             std::span<const std::uint16_t> connectors,
                                             std::string_view name) {
    // Starts as a failure, so when a limit below is exceeded this value reaches the report without
    // any session being opened.
    StatusWord status = kStatusPacketOverflow;
    // Refused whole before anything is sent, the name with the definition.
    if (connectors.size() <= kMaxChannelValues && name.size() <= kMaxNamespaceText) {
        auto session = OpenSession(address);
        // The choice of request is what makes the channel a source or a destination; the arguments
        // are the same. Channel 1 is sent as 0.
        status =
            destination
                ? session->TxDefineDestinationChannelRequest(vm, Less1(channel), connectors, name)
                : session->TxDefineSourceChannelRequest(vm, Less1(channel), connectors, name);
    }
    if (status == kStatusSuccess) return true;
    // The report shows the channel as the caller numbered it, not the shifted number that was
    // sent.
    Report(errors, Severity::Error,
           VMFailureText(
               (destination ? T::kDestinationDefinition : T::kSourceDefinition) + Number(channel),
               vm, address, status));
    return false;
}

// Writes the name alone, leaving the channel definition untouched. Destination channel 4 of VM 2
// is stored under (1, 2, 3), and the same source channel under (0, 2, 3).
bool QvNetConfigurator::SetChannelName(ExceptionAccumulator& errors, std::uint32_t address,
                                       bool destination, std::uint16_t vm, std::uint16_t channel,
                                       std::string_view name) {
    auto session = OpenSession(address);
    const StatusWord status =
        WriteNamespaceEntry(*session, {destination ? DeviceNamespaceTable_DestinationChannelNames
                                                   : DeviceNamespaceTable_SourceChannelNames,
                                       vm, Less1(channel), name});
    if (status == kStatusSuccess) return true;
    // Rated Unwritten, where a failed definition is rated Error.
    Report(errors, Severity::Unwritten,
           VMFailureText((destination ? T::kDestinationName : T::kSourceName) + Number(channel) +
                             T::kNameSuffix,
                         vm, address, status));
    return false;
}

bool QvNetConfigurator::SetLocalPresetDefinition(ExceptionAccumulator& errors,
                                                 std::uint32_t address, std::uint16_t vm,
                                                 std::uint16_t preset,
                                                 std::span<const QvNetPresetPair> pairs,
                                                 std::string_view name) {
    StatusWord status = kStatusPacketOverflow;
    // Only the name is measured here. If it is too long the whole preset is refused, because pairs
    // and name travel in one request.
    if (name.size() <= kMaxNamespaceText) {
        auto session = OpenSession(address);
        status = session->TxDefineLocalPresetRequest(vm, Less1(preset), pairs, name);
    }
    if (status == kStatusSuccess) return true;
    Report(errors, Severity::Error,
           VMFailureText(T::kPresetDefinition + Number(preset), vm, address, status));
    return false;
}

// Preset 1 of VM 7 is stored under (2, 7, 0).
bool QvNetConfigurator::SetLocalPresetName(ExceptionAccumulator& errors, std::uint32_t address,
                                           std::uint16_t vm, std::uint16_t preset,
                                           std::string_view name) {
    auto session = OpenSession(address);
    const StatusWord status = WriteNamespaceEntry(
        *session, {DeviceNamespaceTable_LocalPresetNames, vm, Less1(preset), name});
    if (status == kStatusSuccess) return true;
    Report(
        errors, Severity::Unwritten,
        VMFailureText(T::kPresetDefinition + Number(preset) + T::kNameSuffix, vm, address, status));
    return false;
}

// Signals are addressed by an index that is passed on unchanged, unlike channels and presets,
// which are shifted by one.
bool QvNetConfigurator::SetSignalName(ExceptionAccumulator& errors, std::uint32_t address,
                                      std::uint16_t vm, std::uint16_t signal,
                                      std::string_view name) {
    auto session = OpenSession(address);
    const StatusWord status =
        WriteNamespaceEntry(*session, {DeviceNamespaceTable_SignalNames, vm, signal, name});
    if (status == kStatusSuccess) return true;
    // The report identifies the signal by the name being written, not by its index. The view is
    // copied into a string because it cannot be appended to text directly.
    Report(errors, Severity::Unwritten,
           VMFailureText(T::kSignalName + std::string(name), vm, address, status));
    return false;
}

bool QvNetConfigurator::SetSignalType(ExceptionAccumulator& errors, std::uint32_t address,
                                      std::uint16_t vm, std::uint16_t signal,
                                      ConnectorSignalType type) {
    // Kept in a local for two uses: the namespace entry only views it, and the report quotes it.
    // The device therefore stores the type as text, not as an enum number.
    const std::string text = ConnectorSignalTypeToText(type);
    auto session = OpenSession(address);
    const StatusWord status =
        WriteNamespaceEntry(*session, {DeviceNamespaceTable_SignalTypes, vm, signal, text});
    if (status == kStatusSuccess) return true;
    Report(errors, Severity::Unwritten, VMFailureText(T::kSignalType + text, vm, address, status));
    return false;
}

bool QvNetConfigurator::SetConstituentVMDetails(ExceptionAccumulator& errors, std::uint32_t address,
                                                std::uint16_t metaVM, std::uint32_t constituentVM,
                                                std::string_view name,
                                                std::string_view abbreviation) {
    auto session = OpenSession(address);
    session->SetResponseTimeout(kShortConfigureTimeout);
    // Must be declared before the array and live as long as it does, since the first entry views
    // this string.
    const std::string number = NamespaceNumberText(constituentVM);
    // For meta VM 9 the entries go to (136, 9, 0), (136, 9, 1) and (136, 9, 2). The table's layout
    // fixes these indexes, so the order in the array decides only which entry is sent first.
    const std::array<NamespaceEntry, 3> entries{{
        {DeviceNamespaceTable_ConstituentVMs, metaVM, ConstituentVMEntry_Number, number},
        {DeviceNamespaceTable_ConstituentVMs, metaVM, ConstituentVMEntry_Name, name},
        {DeviceNamespaceTable_ConstituentVMs, metaVM, ConstituentVMEntry_Abbreviation,
         abbreviation},
    }};
    // All three writes report with the same words, so a message does not tell which entry failed.
    // The first failure leaves the remaining entries unsent.
    for (const NamespaceEntry& entry : entries) {
        if (!Check(errors, WriteNamespace(*session, entry), Severity::Unwritten,
                   T::kConstituentDetails, address)) {
            return false;
        }
    }
    return true;
}

bool QvNetConfigurator::SetVMPartition(ExceptionAccumulator& errors, std::uint32_t address,
                                       std::uint16_t vm, std::uint8_t spare, std::uint8_t kind,
                                       bool direction, std::uint8_t memberCount,
                                       std::uint16_t start, std::uint16_t end, std::uint16_t third,
                                       std::span<const std::uint8_t> members) {
    QvNetPartitionSegment segment;
    segment.partition = vm;
    segment.a = spare;
    segment.kind = kind;
    segment.direction = direction;
    // The count is copied even when it is kPartitionWithoutBytes. In that case it is a marker and
    // not a size, and the members are left out of the segment.
    segment.length = memberCount;
    segment.c = start;
    segment.d = end;
    segment.e = third;
    const bool withMembers = memberCount != kPartitionWithoutBytes;
    if (withMembers) segment.bytes = members;
    // The count is sent separately from the bytes, so the two must agree: a count of 4 with 3
    // members is refused with kStatusBadValue before any session is opened.
    if (withMembers && members.size() != memberCount) {
        return CheckNetwork(errors, kStatusBadValue);
    }
    // Runs after the size comparison, so a list that is both mismatched and too long is answered
    // with kStatusBadValue and not with the overflow.
    if (withMembers && members.size() > kMaxPartitionBytes) {
        return CheckNetwork(errors, kStatusPacketOverflow);
    }
    auto session = OpenSession(address);
    return CheckNetwork(errors, session->TxSetVMPartitionRequest(segment));
}

// --- Operations that send nothing ---------------------------------------------------------

bool QvNetConfigurator::SetChannelLabel(ExceptionAccumulator&, std::uint32_t, bool, std::uint16_t,
                                        std::uint16_t, std::string_view) {
    // Answers success without opening a session or touching the errors, so a caller that stops on
    // false carries on. IDeviceLinkSession has no request for labels.
    return true;
}

bool QvNetConfigurator::SetLocalPresetLabel(ExceptionAccumulator&, std::uint32_t, std::uint16_t,
                                            std::uint16_t, std::string_view) {
    // Success here means that there was nothing to send, not that a label was stored.
    return true;
}

bool QvNetConfigurator::SetSignalDescription(ExceptionAccumulator&, std::uint32_t, std::uint16_t,
                                             std::uint16_t, std::string_view) {
    // As above: the description is dropped and no error is added.
    return true;
}

bool QvNetConfigurator::SetVMName(ExceptionAccumulator&, std::uint32_t, std::uint16_t,
                                  std::string_view) {
    // A VM's name reaches the device in the attributes record that SetVMBasicAttributes sends, so
    // a caller that needs it changed there has to use that operation.
    return true;
}

}  // namespace qv
