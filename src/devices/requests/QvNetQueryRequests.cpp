// The query operations of QvNetQuery.

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "devices/requests/DeviceNamespace.h"
#include "devices/requests/QvNetQuery.h"
#include "devices/requests/QvNetQueryTexts.h"
#include "devices/requests/QvNetRequestWarning.h"
#include "devices/requests/RequestReporting.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "foundation/TypedErrors.h"
#include "model/DeviceErrors.h"
#include "net/SessionStatus.h"
#include "net/SessionTiming.h"

namespace qv {
namespace {

namespace T = QvNetQueryTexts;
using namespace requests;  // NOLINT(google-build-using-namespace)

// GetVMDefinition compares these words by their text and not by value, so a status that
// StatusWordToString renders the same way is treated the same way.
constexpr StatusWord kStatusFamilyBadPacket = 0x01020005u;
constexpr StatusWord kStatusFamilyRequestFailed = 0x01020002u;
constexpr StatusWord kStatusCoreUnsupported = 0x00020005u;

std::uint16_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // High byte first: the bytes 01 02 give 0x0102, which is 258. There is no range check, so the
    // caller must make sure that at + 1 lies inside the record.
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

}  // namespace

// --- Device and network -------------------------------------------------------

bool QvNetQuery::Ping(ExceptionAccumulator& errors, std::uint32_t address,
                      std::chrono::milliseconds timeout) {
    auto session = OpenSession(address);
    // Set before the request, so the caller's timeout governs the wait for this ping. The session
    // ends with the call, and the setting with it.
    session->SetResponseTimeout(timeout);
    const StatusWord status = session->TxPingRequest();
    if (status == kStatusSuccess) return true;
    Report(errors, Severity::Error,
           T::kPingBefore + HexIdString(address) + T::kPingAfter + StatusWordToString(status));
    return false;
}

bool QvNetQuery::Reboot(ExceptionAccumulator& errors, std::uint32_t address) {
    auto session = OpenSession(address);
    // The wait is the test itself: the reboot counts as under way only when this time runs out
    // without an answer.
    session->SetResponseTimeout(kRebootTimeout);
    const StatusWord status = session->TxRebootRequest();
    // A rebooting device does not answer: any answer, success included, is
    // unexpected.
    if (status == kStatusTidTimeout) return true;
    Report(errors, Severity::Error, FailureText(T::kRebootUnexpected, address, status));
    return false;
}

bool QvNetQuery::BroadcastQuery(ExceptionAccumulator& errors, QvNetQueryHandler& handler) {
    // The status of the request is dropped, so true means only that nothing was thrown, even if no
    // device answered. Both catch clauses fall through to the one report below, which names no
    // cause.
    try {
        auto session = OpenSession(kBroadcastAddress);
        session->SetResponseTimeout(kBroadcastQueryTimeout);
        (void)session->TxQueryRequest(handler, kQueryListenSeconds);
        return true;
    } catch (const QvException&) {
    } catch (const std::exception&) {
    }
    Report(errors, Severity::Error, T::kQueryAnomaly);
    return false;
}

std::uint64_t QvNetQuery::GetReceiveLossCount() const { return Link().GetReceiveLossCount(); }

bool QvNetQuery::QueryNode(ExceptionAccumulator& errors, std::uint32_t address,
                           QvNetQueryHandler& handler) {
    auto session = OpenSession(address);
    // The walk asks a silent node again and says so itself.
    return Check(errors, session->TxDeviceInfoRequest(handler), Severity::Error, T::kQueryNode,
                 address);
}

bool QvNetQuery::GetDeviceInfo(ExceptionAccumulator& errors, std::uint32_t address,
                               DeviceInfoAnswer& info, std::size_t nameCapacity) {
    auto session = OpenSession(address);
    // The answer is read into a local and handed over only after success, so a failed read leaves
    // the caller's info as it was. Other reads below use a local for the same reason.
    QvNetDeviceInfo answer;
    if (!CheckRead(errors, session->GetDeviceInfo(answer), Severity::Error, T::kDeviceInfo, address)) {
        return false;
    }
    // The session uses other names for the same values: category becomes deviceClass, family
    // becomes answerFormat and modelCode becomes typeLetter.
    info.deviceClass = answer.category;
    info.answerFormat = answer.family;
    info.typeLetter = answer.modelCode;
    info.productType = answer.productType;
    info.version = {answer.major, answer.minor, answer.build};
    // The smaller limit wins: a capacity of 10 cuts the name to 10 characters, while one of 40
    // still cuts it to 24.
    info.name = answer.name.substr(0, std::min(nameCapacity, kDeviceNameCapacity));
    return true;
}

bool QvNetQuery::GetDateTime(ExceptionAccumulator& errors, std::uint32_t address, QvNetTime& time) {
    auto session = OpenSession(address);
    QvNetTime answer;
    // A failure adds an error and leaves time untouched.
    if (!CheckRead(errors, session->TxGetDateTimeRequest(answer), Severity::Error, T::kDateTime,
               address)) {
        return false;
    }
    time = answer;
    return true;
}

bool QvNetQuery::GetVMList(ExceptionAccumulator& /*errors*/, std::uint32_t address,
                           std::uint8_t capacity, std::vector<std::uint16_t>& vms,
                           std::vector<std::uint8_t>& states) {
    auto session = OpenSession(address);
    // Both lists get their full size beforehand, because the session fills existing places. The
    // entries belong together by position: tags[i] is the state of numbers[i].
    std::vector<std::uint16_t> numbers(capacity);
    std::vector<std::uint8_t> tags(capacity);
    std::uint32_t count = 0;
    const StatusWord status = session->TxHearbeatRequest(numbers, tags, count);
    if (status == kStatusSuccess) {
        // The count comes back from the request and may exceed the room. Without this limit, a
        // count of 20 with a capacity of 16 would put the end iterators below past the vectors.
        count = std::min<std::uint32_t>(count, capacity);
        vms.assign(numbers.begin(), numbers.begin() + count);
        states.assign(tags.begin(), tags.begin() + count);
        return true;
    }
    // A timeout has its own exception type, so a caller can tell a silent device from one that
    // answered with a refusal.
    if (status == kStatusTidTimeout) {
        throw FailedReadError(FailureText(T::kHeartbeatTimeout, address, status));
    }
    // The unsupported request is recognised by the status text, so this test depends on the
    // wording that StatusWordToString gives. Any other status ends in the general error below,
    // which carries neither address nor status.
    if (StatusWordToString(status) == T::kUnsupportedRequestStatus) {
        throw QvError(FailureText(T::kHeartbeatUnsupported, address, status).c_str(),
                      ErrorRating_Error);
    }
    throw QvError(T::kHeartbeatUnexpected, ErrorRating_Error);
}

// --- Boards, ports and enclosure values -----------------------------------------

namespace {

// Shared by the three board reads, which differ only in the kind byte and the failure text: 0 asks
// for an I/O board, 1 for a CPU board and 2 for a center board. The caller opens the session and
// keeps it alive during the call. On failure words stays as it was.
bool BoardInfo(IDeviceLinkSession& session, ExceptionAccumulator& errors, std::uint32_t address,
               std::uint8_t kind, std::uint8_t slot, std::vector<std::uint16_t>& words,
               const char* failure) {
    std::vector<std::uint16_t> values;
    if (!CheckRead(errors, session.TxBoardInfoRequest(kind, slot, values), Severity::Error, failure,
               address)) {
        return false;
    }
    words = std::move(values);
    return true;
}

}  // namespace

bool QvNetQuery::GetIOBoardInfo(ExceptionAccumulator& errors, std::uint32_t address,
                                std::uint8_t slot, std::vector<std::uint16_t>& words) {
    auto session = OpenSession(address);
    return BoardInfo(*session, errors, address, 0, slot, words, T::kIOBoard);
}

bool QvNetQuery::GetCenterBoardInfo(ExceptionAccumulator& errors, std::uint32_t address,
                                    std::uint8_t slot, std::vector<std::uint16_t>& words) {
    auto session = OpenSession(address);
    return BoardInfo(*session, errors, address, 2, slot, words, T::kCenterBoard);
}

bool QvNetQuery::GetCPUBoardInfo(ExceptionAccumulator& errors, std::uint32_t address,
                                 std::uint8_t slot, std::vector<std::uint16_t>& words) {
    auto session = OpenSession(address);
    return BoardInfo(*session, errors, address, 1, slot, words, T::kCPUBoard);
}

bool QvNetQuery::GetSerialPortSettings(ExceptionAccumulator& errors, std::uint32_t address,
                                       std::uint8_t port, QvNetSerialPortSettings& settings) {
    auto session = OpenSession(address);
    QvNetSerialPortSettings answer;
    const StatusWord status = session->TxGetSerialPortSettingsRequest(port, answer);
    if (status != kStatusSuccess) {
        // The text is put together here, because it names the port besides the address.
        ReportRead(errors, Severity::Error, status,
               T::kSerialPortBefore + Number(port) + T::kFromDeviceAt + HexIdString(address) +
                   StatusText(status));
        return false;
    }
    settings = answer;
    return true;
}

bool QvNetQuery::GetASPIConversionFactor(ExceptionAccumulator& errors, std::uint32_t address,
                                         std::uint8_t& factor) {
    auto session = OpenSession(address);
    std::uint8_t answer = 0;
    // Reported only as a warning, but the result is still false and factor keeps its value, so the
    // caller has to supply its own default.
    if (!CheckRead(errors, session->TxGetAspiConversionFactorRequest(answer), Severity::Warning,
               T::kAspi, address)) {
        return false;
    }
    factor = answer;
    return true;
}

bool QvNetQuery::GetReplicationLevel(ExceptionAccumulator& errors, std::uint32_t address,
                                     QvNetReplication& replication) {
    auto session = OpenSession(address);
    QvNetReplication answer;
    // Unlike the conversion factor above, a replication level that cannot be read is a full error.
    if (!CheckRead(errors, session->TxGetReplicationLevelRequest(answer), Severity::Error,
               T::kReplication, address)) {
        return false;
    }
    replication = answer;
    return true;
}

bool QvNetQuery::GetPhysicalMatrixFlags(ExceptionAccumulator& errors, std::uint32_t address,
                                        std::uint8_t matrix, std::uint32_t& flags) {
    auto session = OpenSession(address);
    // Matrices count from 1 for the caller and from 0 on the wire: matrix 1 is sent as 0. A matrix
    // of 0 is outside the valid input and would wrap to 255.
    const auto sent = static_cast<std::uint8_t>(matrix - 1);
    std::uint32_t answer = 0;
    const StatusWord status = session->TxGetMatrixFlagsRequest(sent, answer);
    if (status != kStatusSuccess) {
        // Names the matrix as sent, and no address.
        ReportRead(errors, Severity::Warning, status, T::kMatrixFlags + Number(sent) + StatusText(status));
        return false;
    }
    flags = answer;
    return true;
}

bool QvNetQuery::GetKeyMapping(ExceptionAccumulator& errors, std::uint32_t address,
                               LegacyKeyKind kind, std::uint16_t key, std::uint16_t& value) {
    auto session = OpenSession(address);
    std::uint16_t answer = 0;
    // The enum value itself is the kind byte sent, so the numbers of LegacyKeyKind must not be
    // changed. The key goes out as given, without the shift by one that channels and presets get.
    const StatusWord status =
        session->TxGetLevelKeyMappingRequest(static_cast<std::uint8_t>(kind), key, answer);
    if (status == kStatusSuccess) {
        value = answer;
        return true;
    }
    // The kind only selects the opening words of the error. A value outside the enum leaves them
    // empty, and the report still carries address and status.
    std::string words;
    switch (kind) {
        case LegacyKeyKind::Level:
            words = T::kLevelKeyMapping;
            break;
        case LegacyKeyKind::Input:
            words = T::kInputKeyMapping;
            break;
        case LegacyKeyKind::Output:
            words = T::kOutputKeyMapping;
            break;
        default:
            break;
    }
    ReportRead(errors, Severity::Error, status,
           words + T::kKeyMappingFrom + HexIdString(address) + StatusText(status));
    return false;
}

// --- Virtual matrices, channels, presets and signals ------------------------------

bool QvNetQuery::GetVMDefinition(ExceptionAccumulator& errors, std::uint32_t address,
                                 std::uint16_t vm, VMDefinition& definition) {
    auto session = OpenSession(address);
    VMDefinition info;
    // The outcomes are sorted in three steps: the bad-packet text is a silent false, success fills
    // the definition, and of the rest only the request-failed text stays silent. A caller that
    // gets false must therefore not expect an error in the accumulator.
    const StatusWord status = session->TxGetVMInfoRequest(vm, info);
    const std::string text = StatusWordToString(status);
    // A device that does not know the VM answers one of these: no error.
    if (text == StatusWordToString(kStatusFamilyBadPacket)) return false;
    if (status == kStatusSuccess) {
        // The values are given by position, so this list has to follow the member order of
        // QvNetVMInfo. If two counts changed places there, they would be swapped here without
        // notice.
        definition = {
            info.sourceCount, info.destinationCount, info.signalCount, info.participantCount,
            info.flags,       info.priority,         info.master,      info.name};
        return true;
    }
    // The VM number is reported as the caller gave it, which is also how it was sent.
    if (text != StatusWordToString(kStatusFamilyRequestFailed)) {
        ReportRead(errors, Severity::Error, status,
               T::kVMDefinitionBefore + Number(vm) + T::kVMDefinitionAfter + HexIdString(address) +
                   StatusText(status));
    }
    return false;
}

bool QvNetQuery::GetChannelDefinition(ExceptionAccumulator& errors, std::uint32_t address,
                                      bool destination, std::uint16_t vm, std::uint16_t channel,
                                      std::size_t expected,
                                      std::vector<std::uint16_t>& connectors) {
    auto session = OpenSession(address);
    // Sized for the connectors the caller expects, since the session writes into existing places
    // and tells the number in count.
    std::vector<std::uint16_t> values(expected);
    std::uint32_t count = 0;
    // The direction byte is 1 for a destination and 0 for a source. Only the channel is shifted to
    // count from 0; the VM number goes out unchanged.
    const StatusWord status = session->TxGetChannelDefinitionRequest(destination ? 1 : 0, vm,
                                                                     Less1(channel), values, count);
    if (status != kStatusSuccess) {
        // The message names the channel as the caller counts it, not the number that was sent.
        ReportRead(errors, Severity::Error, status,
               (destination ? T::kDestinationDefinition : T::kSourceDefinition) + Number(channel) +
                   T::kInVM + Number(vm) + T::kFromDeviceAt + HexIdString(address) +
                   StatusText(status));
        return false;
    }
    // Cuts the list to what was really read: with 4 expected, a count of 2 gives 2 connectors and
    // a count of 6 gives 4. Without it, unread places would look like connector 0.
    values.resize(std::min<std::size_t>(count, expected));
    connectors = std::move(values);
    return true;
}

namespace {

// One namespace read into a caller's buffer of the capacity.
StatusWord ReadNamespace(IDeviceLinkSession& session, std::uint8_t table, std::uint16_t first,
                         std::uint16_t second, std::string& text, std::size_t capacity) {
    // An entry is addressed by its table and two numbers, whose meaning depends on the table;
    // callers pass 0 for a number their table does not need.
    std::string answer;
    const StatusWord status = session.TxGetNamespaceRequest(table, first, second, answer);
    // Text is written only on success, so callers can pass their own output string straight in and
    // it survives a failed read. TextForBuffer fits the answer to the capacity.
    if (status == kStatusSuccess) text = TextForBuffer(answer, capacity);
    return status;
}

}  // namespace

bool QvNetQuery::GetChannelName(ExceptionAccumulator& errors, std::uint32_t address,
                                bool destination, std::uint16_t vm, std::uint16_t channel,
                                std::string& name, std::size_t capacity) {
    auto session = OpenSession(address);
    // Source and destination names lie in separate tables. Within a table the VM is the first
    // number and the channel, counted from 0, the second.
    const StatusWord status =
        ReadNamespace(*session,
                      destination ? DeviceNamespaceTable_DestinationChannelNames
                                  : DeviceNamespaceTable_SourceChannelNames,
                      vm, Less1(channel), name, capacity);
    if (status == kStatusSuccess) return true;
    ReportRead(errors, Severity::Error, status,
           (destination ? T::kDestinationName : T::kSourceName) + Number(channel) + T::kInVM +
               Number(vm) + T::kFromDeviceAt + HexIdString(address) + StatusText(status));
    return false;
}

bool QvNetQuery::GetAvailableLocalPresets(ExceptionAccumulator& errors, std::uint32_t vmAddress,
                                          std::size_t capacity,
                                          std::vector<std::uint16_t>& presets) {
    auto session = OpenSession(vmAddress);
    std::vector<std::uint16_t> numbers(capacity);
    std::uint32_t count = 0;
    // The numbers are handed on as the session delivers them; no shift to counting from 1 is made
    // here.
    if (!CheckRead(errors, session->TxAvailablePresetsRequest(0, numbers, count), Severity::Error,
               T::kAvailablePresets, vmAddress)) {
        return false;
    }
    // As in GetChannelDefinition, the unused places are cut off and a count beyond the room is
    // limited to it. A count of 0 gives an empty list and still answers true.
    numbers.resize(std::min<std::size_t>(count, capacity));
    presets = std::move(numbers);
    return true;
}

bool QvNetQuery::GetLocalPresetDefinition(ExceptionAccumulator& errors, std::uint32_t address,
                                          std::uint16_t vm, std::uint16_t preset,
                                          std::size_t capacity,
                                          std::vector<QvNetPresetPair>& pairs) {
    auto session = OpenSession(address);
    // Filled in place by the request and cut to the real count after success. The caller's pairs
    // are replaced as a whole or not at all.
    std::vector<QvNetPresetPair> answer(capacity);
    std::uint32_t count = 0;
    const StatusWord status =
        session->TxGetLocalPresetDefinitionRequest(vm, Less1(preset), answer, count);
    if (status != kStatusSuccess) {
        // Names the preset as the caller counts it, although it was sent less one.
        ReportRead(errors, Severity::Error, status,
               T::kPresetDefinition + Number(preset) + T::kInVM + Number(vm) + T::kFromDeviceAt +
                   HexIdString(address) + StatusText(status));
        return false;
    }
    answer.resize(std::min<std::size_t>(count, capacity));
    pairs = std::move(answer);
    return true;
}

bool QvNetQuery::GetLocalPresetName(ExceptionAccumulator& errors, std::uint32_t address,
                                    std::uint16_t vm, std::uint16_t preset, std::string& name,
                                    std::size_t capacity) {
    auto session = OpenSession(address);
    // The same layout as for channel names: the VM first, then the preset counted from 0.
    const StatusWord status = ReadNamespace(*session, DeviceNamespaceTable_LocalPresetNames, vm,
                                            Less1(preset), name, capacity);
    if (status == kStatusSuccess) return true;
    ReportRead(errors, Severity::Error, status,
           T::kPresetName + Number(preset) + T::kInVM + Number(vm) + T::kFromDeviceAt +
               HexIdString(address) + StatusText(status));
    return false;
}

bool QvNetQuery::GetSignalName(ExceptionAccumulator& errors, std::uint32_t address,
                               std::uint16_t vm, std::uint16_t signal, std::string& name,
                               std::size_t capacity) {
    auto session = OpenSession(address);
    // Signal indexes already count from 0, so the index is sent as it is. Running it through Less1
    // would read the neighbour's name.
    const StatusWord status =
        ReadNamespace(*session, DeviceNamespaceTable_SignalNames, vm, signal, name, capacity);
    if (status == kStatusSuccess) return true;
    // Only a warning, and its text names the VM and the device but not the signal.
    ReportRead(
        errors, Severity::Warning, status,
        T::kSignalName + Number(vm) + T::kFromDeviceAt + HexIdString(address) + StatusText(status));
    return false;
}

bool QvNetQuery::GetSignalType(ExceptionAccumulator& errors, std::uint32_t address,
                               std::uint16_t vm, std::uint16_t signal, ConnectorSignalType& type,
                               std::size_t capacity) {
    auto session = OpenSession(address);
    std::string text;
    const StatusWord status =
        ReadNamespace(*session, DeviceNamespaceTable_SignalTypes, vm, signal, text, capacity);
    // Here type stays as the caller had it, in contrast to the unknown text below, which sets it.
    // The two cases differ in the result too: no answer is false, an unknown answer is true.
    if (status != kStatusSuccess) {
        ReportRead(errors, Severity::Warning, status,
               T::kSignalType + Number(vm) + T::kFromDeviceAt + HexIdString(address) +
                   StatusText(status));
        return false;
    }
    // A text that names no type is the device's fault, not the discovery's:
    // the signal is read as Unspecified and the walk goes on.
    try {
        // The conversion throws std::invalid_argument for a text it does not know; other
        // exceptions pass on to the caller.
        type = TextToConnectorSignalType(text);
    } catch (const std::invalid_argument&) {
        type = ConnectorSignalType_Unspecified;
        Report(errors, Severity::Warning,
               T::kUnknownSignalTypeBefore + Printable(text) + T::kUnknownSignalTypeSignal +
                   Number(signal) + T::kInVM + Number(vm) + T::kFromDeviceAt +
                   HexIdString(address) + T::kUnknownSignalTypeAfter);
    }
    // True even after the warning, so a caller that needs to know whether the type was understood
    // must look at the accumulator or at the type.
    return true;
}

bool QvNetQuery::GetVMPartition(ExceptionAccumulator& errors, std::uint32_t address,
                                std::uint16_t vm, std::uint8_t spare, std::uint16_t partition,
                                bool direction, std::size_t memberCapacity,
                                VMPartitionRecord& record) {
    auto session = OpenSession(address);
    QvNetPartitionRead read;
    // The members come into a buffer of the caller's capacity, while the fixed part of the record
    // goes into read.
    std::vector<std::uint8_t> members(memberCapacity);
    std::uint32_t length = 0;
    const StatusWord status =
        session->GetVMPartition(vm, spare, partition, direction, read, members, length);
    // A failed read returns before record is touched. Callers that read partition after partition
    // until a failure can therefore keep using the last good record.
    if (!CheckNetworkRead(errors, status)) return false;
    // The length is limited to the room: with a capacity of 8, a length of 12 gives 8 members.
    members.resize(std::min<std::size_t>(length, memberCapacity));
    record.kind = read.kind;
    record.start = read.e;
    record.end = read.f;
    record.third = read.g;
    record.members = std::move(members);
    return true;
}

// --- Operations that send nothing ---------------------------------------------------

bool QvNetQuery::GetChannelLabel(ExceptionAccumulator&, std::uint32_t, bool, std::uint16_t,
                                 std::uint16_t, std::string& text, std::size_t) {
    // Nothing is asked, so the other parameters have no names. The text is emptied so that a value
    // from an earlier call cannot be taken for this channel's label; the operations below do the
    // same for their texts.
    text.clear();
    return true;
}

bool QvNetQuery::GetLocalPresetLabel(ExceptionAccumulator&, std::uint32_t, std::uint16_t,
                                     std::uint16_t, std::string& text, std::size_t) {
    text.clear();
    return true;
}

bool QvNetQuery::GetSignalDescription(ExceptionAccumulator&, std::uint32_t, std::uint16_t,
                                      std::uint16_t, std::string& text, std::size_t) {
    text.clear();
    return true;
}

bool QvNetQuery::GetVMName(ExceptionAccumulator&, std::uint32_t, std::uint16_t, std::string& text,
                           std::size_t) {
    text.clear();
    return true;
}

bool QvNetQuery::GetDescription(ExceptionAccumulator&, std::uint32_t, std::string& text,
                                std::size_t) {
    text.clear();
    return true;
}

bool QvNetQuery::GetName(ExceptionAccumulator&, std::uint32_t address, std::string&) {
    // The session is opened for its own sake and dropped at the return; no request goes out over
    // it.
    auto session = OpenSession(address);
    return true;
}

// --- Bindings -------------------------------------------------------------------------

bool QvNetQuery::GetMonitorDestination(ExceptionAccumulator& errors, std::uint32_t address,
                                       std::uint16_t& vm, std::uint16_t& channel,
                                       std::uint8_t& index, std::uint8_t monitorKind,
                                       std::uint16_t bindingIndex) {
    // Set before the session is opened, so the defaults hold on every failure, even if opening
    // throws. index has no default and keeps the caller's value when the read fails.
    vm = kNoMonitorVM;
    channel = 0;
    auto session = OpenSession(address);
    QvNetMonitorDestination answer;
    // Monitor kind 0 asks with the data byte 1, kind 1 with 0.
    const StatusWord status = monitorKind == 0
                                  ? session->TxGetMonitorDestination1Request(bindingIndex, answer)
                                  : session->TxGetMonitorDestination0Request(bindingIndex, answer);
    if (!CheckNetworkRead(errors, status)) return false;
    vm = answer.first;
    // Back to counting from 1: an answer of 0 becomes channel 1. The cast keeps 16 bits, so 0xFFFF
    // would become 0, the same value as the default.
    channel = static_cast<std::uint16_t>(answer.second + 1);
    index = answer.third;
    return true;
}

bool QvNetQuery::GetBindings(ExceptionAccumulator& errors, std::uint32_t address,
                             std::vector<std::uint32_t>& ids, std::uint16_t bindingIndex) {
    auto session = OpenSession(address);
    // A fixed room of kBoundNodeRoom IDs for the session to fill. Only the filled part is copied
    // to ids, which replaces the old content; after a failure ids is unchanged.
    std::array<std::uint32_t, kBoundNodeRoom> room{};
    std::uint32_t count = 0;
    if (!CheckNetworkRead(errors, session->TxGetBindingsRequest(room, count, bindingIndex))) {
        return false;
    }
    // The session copies no more than the count byte names and the answer
    // carries; the room bounds it too.
    ids.assign(room.begin(), room.begin() + std::min<std::size_t>(count, room.size()));
    return true;
}

bool QvNetQuery::GetVMBinding(ExceptionAccumulator& errors, std::uint32_t address,
                              std::uint16_t& vm, std::uint8_t& value, std::uint16_t bindingIndex) {
    auto session = OpenSession(address);
    // Both values come from one answer and are handed over together, so the caller never sees a
    // new VM with an old value.
    std::uint16_t answerVM = 0;
    std::uint8_t answerValue = 0;
    if (!CheckNetworkRead(errors, session->TxGetVMBindingRequest(answerVM, answerValue, bindingIndex),
                      T::kVMBinding + HexIdString(address))) {
        return false;
    }
    vm = answerVM;
    value = answerValue;
    return true;
}

bool QvNetQuery::GetButtonBinding(ExceptionAccumulator& errors, std::uint32_t address,
                                  std::uint16_t key, KeyMapping& binding) {
    // Keys count from 0 but are shown from 1: key 0 is reported as button 1. Adding 1u widens the
    // sum, so the highest key does not wrap to 0.
    const std::string button = T::kButton + Number(key + 1u);
    std::vector<std::uint8_t> record;
    StatusWord status = kStatusSuccess;
    try {
        // The session lives only inside the try block and is gone before the record is decoded.
        // Exceptions from opening and from the request are turned into a status, so one unreadable
        // key ends in an ordinary false and the caller can go on with the next key.
        auto session = OpenSession(address);
        status = session->TxGetElementBindingRequest(BindingSelector_KeyFunction, key, record, {});
    } catch (const QvException&) {
        // No status came back: the read counts as an answer that does not fit.
        status = kStatusUnexpectedValue;
    } catch (const std::exception&) {
        status = kStatusUnexpectedValue;
    }
    if (!CheckNetworkRead(errors, status, button)) return false;

    // The record: the binding kind, then its data bytes (numbered from 0 after it).
    const auto need = [&](std::size_t dataBytes) { return record.size() >= 1 + dataBytes; };
    // A key never bound (a factory-fresh panel's) answers an empty record.
    if (record.empty()) {
        // Only the class is set; the other fields of binding keep what they held and mean nothing
        // for a key without a function.
        binding.keyClass = ZoCoreKeyClass_Noop;
        return true;
    }
    // Each case first checks with need() that its data bytes are there, and only then indexes the
    // record. A record that is too short goes through the same check as a failed read, so it is
    // reported with the button's name and binding stays unchanged.
    switch (record[0]) {
        case KeyFunction_None:
            binding.keyClass = ZoCoreKeyClass_Noop;
            return true;
        case KeyFunction_VirtualInput:
            // Six data bytes, thus a record of at least 7 bytes: one for the direction, two for
            // the VM, two for the channel and one for the low byte of extra.
            if (!need(6)) return CheckNetworkRead(errors, kStatusUnexpectedValue, button);
            // One kind covers both directions: the value 1 means destination, everything else
            // source.
            binding.keyClass = record[1] == 1 ? ZoCoreKeyClass_Destination : ZoCoreKeyClass_Source;
            binding.vm = Word(record, 2);
            // The channel counts from 0 in the record. The data bytes 01 00 05 00 02 03 give a
            // destination key for VM 5 and channel 3.
            binding.channel = static_cast<std::uint16_t>(Word(record, 4) + 1);
            // Only the low byte is replaced; the high byte belongs to the caller and survives.
            // With extra at 0x1234 and a record byte of 0x03 the result is 0x1203.
            binding.extra = static_cast<std::uint16_t>((binding.extra & 0xFF00u) | record[6]);
            return true;
        case KeyFunction_LocalPreset:
            if (!need(4)) return CheckNetworkRead(errors, kStatusUnexpectedValue, button);
            binding.keyClass = ZoCoreKeyClass_LocalPreset;
            // Here the preset comes before the VM, the reverse of the channel record. The data
            // bytes 00 04 00 07 give preset 5 in VM 7.
            binding.preset = static_cast<std::uint16_t>(Word(record, 1) + 1);
            binding.vm = Word(record, 3);
            return true;
        case KeyFunction_GlobalPreset:
            if (!need(2)) return CheckNetworkRead(errors, kStatusUnexpectedValue, button);
            binding.keyClass = ZoCoreKeyClass_GlobalPreset;
            // A global preset has no VM, so binding.vm is left alone. The data bytes 00 00 mean
            // preset 1.
            binding.preset = static_cast<std::uint16_t>(Word(record, 1) + 1);
            return true;
        default:
            // A kind that is not known is an error of the key assignment and not of the read,
            // hence the different error type. binding is not touched.
            errors.Add(ControllerError(ControllerError::ErrorType_InvalidKeyAssignment,
                                       QV_LOC(SourceFile::QvNetQuery), ErrorRating_Error));
            return false;
    }
}

bool QvNetQuery::GetBindingRelationships(ExceptionAccumulator& errors, std::uint32_t address,
                                         std::vector<std::string>& relationships) {
    // All reads of this operation go over this one session, one request after the other.
    auto session = OpenSession(address);
    std::string text;
    // Entry 0 of the table holds the number of relationships as text; the relationships themselves
    // follow from entry 1 on.
    StatusWord status = ReadNamespace(*session, DeviceNamespaceTable_PseudoBindings, 0, 0, text,
                                      kNamespaceRecordBuffer);
    if (status != kStatusSuccess) {
        // A device without the table holds no relationships.
        if (StatusNumberOf(status) == kNamespaceMissingStatusNumber) return true;
        ReportRead(errors, Severity::Warning, status, FailureText(T::kBasicBindings, address, status));
        return false;
    }
    std::uint32_t count = ParseNamespaceNumber(text);
    // The number comes from the device, so it is limited before it controls the loop. The
    // relationships up to the limit are still read and the call can still succeed; the warning
    // tells that the rest was left out.
    if (count > kMaxPseudoBindingCount) {
        Report(errors, Severity::Warning,
               T::kTooManyBindingsBefore + HexIdString(address) + T::kTooManyBindingsMiddle +
                   Number(count) + T::kTooManyBindingsAfter);
        count = kMaxPseudoBindingCount;
    }
    // Starts at 1 because entry 0 is the count: a count of 3 reads the entries 1, 2 and 3. A count
    // of 0 reads nothing more and answers true.
    for (std::uint32_t i = 1; i <= count; ++i) {
        status = ReadNamespace(*session, DeviceNamespaceTable_PseudoBindings,
                               static_cast<std::uint16_t>(i), 0, text, kNamespaceRecordBuffer);
        if (status != kStatusSuccess) {
            ReportRead(errors, Severity::Warning, status, FailureText(T::kAllBindings, address, status));
            return false;
        }
        // Appended to what the caller's list already holds. If a later entry fails, those read
        // before it stay in the list although the result is false.
        relationships.push_back(text);
    }
    return true;
}

// --- Namespace records ---------------------------------------------------------------

bool QvNetQuery::GetApplicationDetails(ExceptionAccumulator& errors, std::uint32_t address,
                                       ApplicationDetails& details) {
    auto session = OpenSession(address);
    // One request per entry, in the order that kApplicationDetailsOrder lays down. The switch only
    // picks the field, so the order can change without touching it.
    for (const std::uint16_t entry : kApplicationDetailsOrder) {
        std::string* target = nullptr;
        switch (entry) {
            case ApplicationDetailsEntry_Application:
                target = &details.application;
                break;
            case ApplicationDetailsEntry_Database:
                target = &details.database;
                break;
            case ApplicationDetailsEntry_ConfiguredOn:
                target = &details.configuredOn;
                break;
            case ApplicationDetailsEntry_FileName:
                target = &details.fileName;
                break;
            // Every entry without a case of its own lands in time. A new entry in the order list
            // therefore needs its own case, or it would overwrite the time.
            default:
                target = &details.time;
                break;
        }
        const StatusWord status = ReadNamespace(*session, DeviceNamespaceTable_ApplicationDetails,
                                                entry, 0, *target, kNamespaceRecordBuffer);
        // The first failure ends the walk. Fields read before it already have their new values,
        // and the rest keep the old ones, so details is not a complete record after false.
        if (!CheckRead(errors, status, Severity::Warning, T::kApplicationDetails, address)) {
            return false;
        }
    }
    return true;
}

bool QvNetQuery::GetConstituentVMDetails(ExceptionAccumulator& errors, std::uint32_t address,
                                         std::uint16_t metaVM, std::uint32_t& number,
                                         std::string& name, std::string& abbreviation) {
    auto session = OpenSession(address);
    std::string text;
    // Three reads for one meta VM: its number selects the first index, and the entry selects
    // number, name or abbreviation.
    StatusWord status = ReadNamespace(*session, DeviceNamespaceTable_ConstituentVMs, metaVM,
                                      ConstituentVMEntry_Number, text, kNamespaceRecordBuffer);
    if (!CheckRead(errors, status, Severity::Warning, T::kConstituentDetails, address)) return false;
    // The outputs are filled one by one. If the name cannot be read, number is already new while
    // name and abbreviation are still the caller's, so they must not be used together after false.
    number = ParseNamespaceNumber(text);
    status = ReadNamespace(*session, DeviceNamespaceTable_ConstituentVMs, metaVM,
                           ConstituentVMEntry_Name, name, kNamespaceRecordBuffer);
    if (!CheckRead(errors, status, Severity::Warning, T::kConstituentDetails, address)) return false;
    status = ReadNamespace(*session, DeviceNamespaceTable_ConstituentVMs, metaVM,
                           ConstituentVMEntry_Abbreviation, abbreviation, kNamespaceRecordBuffer);
    // The last read decides the result directly; its failure is reported with the same text as the
    // two before.
    return CheckRead(errors, status, Severity::Warning, T::kConstituentDetails, address);
}

bool QvNetQuery::GetTopologyInNamespace(ExceptionAccumulator& errors, std::uint32_t address,
                                        std::array<std::uint32_t, 3>& numbers) {
    auto session = OpenSession(address);
    // One text entry per number, read in order from 0. kTopologyEntryCount must not exceed the
    // three places of numbers, since the index is not checked.
    for (std::uint16_t i = 0; i < kTopologyEntryCount; ++i) {
        std::string text;
        const StatusWord status = ReadNamespace(*session, DeviceNamespaceTable_Topology, i, 0, text,
                                                kNamespaceRecordBuffer);
        // Numbers read before a failure stay in the array, so it is only complete when the answer
        // is true.
        if (!CheckRead(errors, status, Severity::Warning, T::kTopology, address)) return false;
        numbers[i] = ParseNamespaceNumber(text);
    }
    return true;
}

// --- Other ------------------------------------------------------------------------------

bool QvNetQuery::GetNumberedByteList(ExceptionAccumulator& errors, std::uint32_t address,
                                     std::uint16_t number, std::vector<std::uint8_t>& bytes) {
    auto session = OpenSession(address);
    std::vector<std::uint8_t> answer;
    // Read into a local first, so that a failure leaves the caller's bytes alone; success replaces
    // them entirely.
    if (!CheckNetworkRead(errors, session->GetPartitionList(number, answer))) return false;
    bytes = std::move(answer);
    return true;
}

}  // namespace qv
