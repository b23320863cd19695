/*
 * Lets tests drive a live session and compare what it did as plain text. Packets go in through
 * ZoSessionRig::Feed, the session's decoders call a recording handler, and the handler's CallLog
 * base turns each call into one line that the test reads back. Packets sent by the session take
 * the other way, into a recorder read through Sent. The log and the sent packets both accumulate,
 * so a test clears the log or notes SentCount before the step it wants to look at alone.
 */
#pragma once
// Helpers of the product-family answer, event and request-decoding tests: a
// session whose socket sends into a recorder and takes packets given as
// bytes, and handlers that write every call they get as one line of text.

#include <cstdint>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "net/IQvNetRequestHandler.h"
#include "net/IQvNetSessionActivator.h"
#include "net/IQvNetZoEventHandler.h"
#include "net/IQvNetZoRequestHandler.h"
#include "net/QvNetRavelleSession.h"
#include "net/QvNetSocket.h"
#include "net/SessionTestSupport.h"

namespace qv::test {

// Writes the calls as "Name(arg,arg,...)": numbers in decimal, lists as
// [a b c], texts in quotes.
class CallLog {
public:
    // Returns a copy made under the lock, so a test can compare it while further calls are being
    // logged.
    std::vector<std::string> Calls() const {
        std::lock_guard guard(mutex_);
        return calls_;
    }
    // Forgets the calls so far, letting a test check the next packet by itself.
    void Clear() {
        std::lock_guard guard(mutex_);
        calls_.clear();
    }

protected:
    // Formats one call and appends it. Arguments are written out during the call, so views into a
    // packet need to stay valid only until the handler returns. The text is built before the lock
    // is taken, which keeps the locked part to the append.
    template <typename... Args>
    void Log(const char* name, const Args&... args) {
        std::ostringstream out;
        out << name << '(';
        // Empty before the first argument and a comma from then on. The fold over the comma
        // operator runs strictly left to right, so arguments keep their order: Log("F", 1, 2)
        // gives F(1,2), and no arguments give F().
        const char* sep = "";
        ((out << sep, Put(out, args), sep = ","), ...);
        (void)sep;  // no arguments
        out << ')';
        std::lock_guard guard(mutex_);
        calls_.push_back(out.str());
    }

private:
    // A stream would print an 8-bit value as a character. Being no template, this overload wins
    // over the general one below for std::uint8_t.
    static void Put(std::ostream& out, std::uint8_t v) { out << unsigned{v}; }
    // Writes a word instead of 1 or 0. A const char* argument would also end up here, since
    // pointer to bool is a standard conversion and beats the one to std::string_view; texts must
    // therefore be passed as std::string_view.
    static void Put(std::ostream& out, bool v) { out << (v ? "true" : "false"); }
    // Takes the remaining integer types. The constraint keeps other types out, so a new kind of
    // argument needs a Put of its own.
    template <typename T>
    static void Put(std::ostream& out, const T& v)
        requires std::is_integral_v<T>
    {
        out << v;
    }
    // The quotes make an empty text visible as "". Nothing is escaped, so a quote or zero inside
    // the text is written as it is.
    static void Put(std::ostream& out, std::string_view v) { out << '"' << v << '"'; }
    // The element type is deduced only from a std::span<const T>; a vector or array has to be
    // turned into one first.
    template <typename T>
    static void Put(std::ostream& out, std::span<const T> v) {
        out << '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Elements are parted by spaces and arguments by commas, so the end of a list cannot
            // be confused with the next argument. An empty list gives [].
            if (i != 0) out << ' ';
            // Goes through the overloads again, so byte lists come out as numbers too.
            Put(out, v[i]);
        }
        out << ']';
    }
    // Made a span of 16-bit values first, so the metrics print in brackets like other lists.
    static void Put(std::ostream& out, const QvNetBraidwayMetrics& m) {
        Put(out, std::span<const std::uint16_t>(m.m));
    }
    // The four values form one argument, parted by spaces and without brackets.
    static void Put(std::ostream& out, const QvNetReplication& r) {
        out << r.level << ' ' << r.startNode << ' ' << r.startCenter << ' ' << r.fourth;
    }
    // Writes the whole record as one argument. The fields wrapped in unsigned would otherwise risk
    // being printed as characters. In the decoding test, port 2, 0x102, 3, 4, 12 and 0xABCDEF give
    // "2 258 3 4 12 11259375".
    static void Put(std::ostream& out, const QvNetSerialPortSettings& s) {
        out << unsigned{s.port} << ' ' << s.controlClass << ' ' << unsigned{s.flowControl} << ' '
            << unsigned{s.modeFlags} << ' ' << s.baud << ' ' << s.address;
    }
    // Records just that a time was passed; its value does not show in the text.
    static void Put(std::ostream& out, const QvNetTime&) { out << "time"; }

    // Mutable because the const Calls has to lock it as well. It guards calls_.
    mutable std::mutex mutex_;
    // In the order in which the calls were logged.
    std::vector<std::string> calls_;
};

// Writes down each event it receives and does nothing else. A line carries the method's own name
// and the arguments in declared order; since the name is a literal, it must be changed along with
// the method, or tests would compare against the old text.
class RecordingZoEvents : public IQvNetZoEventHandler, public CallLog {
public:
    void OnAcknowledge() override { Log("OnAcknowledge"); }
    void OnVMHeartbeat(IQvNetZoEventHandler::Values a0, IQvNetZoEventHandler::Bytes a1, std::uint8_t a2) override { Log("OnVMHeartbeat", a0, a1, a2); }
    void OnMasterStatus(std::uint16_t a0, std::uint16_t a1) override { Log("OnMasterStatus", a0, a1); }
    // Has a 32-bit value ahead of the two that OnMasterStatus takes, so the two differ in the
    // number of arguments as well as in name.
    void OnSlaveStatus(std::uint32_t a0, std::uint16_t a1, std::uint16_t a2) override { Log("OnSlaveStatus", a0, a1, a2); }
    // Eight numbers and a quoted text; the widths of the numbers do not show, as all are printed
    // in decimal.
    void OnMatrixInfo(std::uint16_t a0, std::uint16_t a1, std::uint16_t a2, std::uint16_t a3, std::uint16_t a4, std::uint16_t a5, std::uint8_t a6, std::uint32_t a7, std::string_view a8) override { Log("OnMatrixInfo", a0, a1, a2, a3, a4, a5, a6, a7, a8); }
    void OnMasterInputStatus(std::uint16_t a0, IQvNetZoEventHandler::Values a1) override { Log("OnMasterInputStatus", a0, a1); }
    void OnSlaveInputStatus(std::uint32_t a0, std::uint16_t a1, IQvNetZoEventHandler::Values a2) override { Log("OnSlaveInputStatus", a0, a1, a2); }
    void OnSlots(std::uint8_t a0, std::uint8_t a1, IQvNetZoEventHandler::Values a2) override { Log("OnSlots", a0, a1, a2); }
    void OnKeyMapping(std::uint16_t a0, std::uint16_t a1, std::uint16_t a2) override { Log("OnKeyMapping", a0, a1, a2); }
    void OnLinkTable(std::uint8_t a0, std::uint16_t a1, IQvNetZoEventHandler::Values a2) override { Log("OnLinkTable", a0, a1, a2); }
    void OnBraidwayNodeState(std::uint8_t a0, std::uint8_t a1, std::uint16_t a2, std::uint16_t a3, IQvNetZoEventHandler::Values a4) override { Log("OnBraidwayNodeState", a0, a1, a2, a3, a4); }
    // The metrics appear as a bracketed list after the first number.
    void OnBraidwayMetrics(std::uint8_t a0, const QvNetBraidwayMetrics& a1) override { Log("OnBraidwayMetrics", a0, a1); }
    void OnNamespaceElement(std::uint8_t a0, std::uint16_t a1, std::uint16_t a2, std::string_view a3) override { Log("OnNamespaceElement", a0, a1, a2, a3); }
    void OnGainStatus(std::uint16_t a0, std::uint8_t a1, std::uint16_t a2) override { Log("OnGainStatus", a0, a1, a2); }
    void OnVMChannel(std::uint8_t a0, std::uint16_t a1, std::uint16_t a2, IQvNetZoEventHandler::Values a3) override { Log("OnVMChannel", a0, a1, a2, a3); }
    // Shows a single argument with spaces inside, not one argument per setting.
    void OnSerialPortSettings(const QvNetSerialPortSettings& a0) override { Log("OnSerialPortSettings", a0); }
    void OnAvailablePresets(std::uint8_t a0, IQvNetZoEventHandler::Values a1) override { Log("OnAvailablePresets", a0, a1); }
    void OnLocalPreset(std::uint16_t a0, std::uint16_t a1, IQvNetZoEventHandler::Values a2) override { Log("OnLocalPreset", a0, a1, a2); }
    void OnReplication(const QvNetReplication& a0) override { Log("OnReplication", a0); }
    void OnElementBinding(std::uint16_t a0, std::uint16_t a1, IQvNetZoEventHandler::Bytes a2) override { Log("OnElementBinding", a0, a1, a2); }
    void OnClearAllRoutes() override { Log("OnClearAllRoutes"); }
    void OnChangeToAll(std::uint16_t a0) override { Log("OnChangeToAll", a0); }
    void OnSignalProcessing(std::uint8_t a0, std::uint16_t a1, std::uint16_t a2, std::uint16_t a3, std::uint8_t a4, IQvNetZoEventHandler::Bytes a5) override { Log("OnSignalProcessing", a0, a1, a2, a3, a4, a5); }
    // One list of bytes and one of 16-bit values, which look the same in the log.
    void OnEqStatus(std::uint8_t a0, std::uint16_t a1, IQvNetZoEventHandler::Bytes a2, IQvNetZoEventHandler::Values a3) override { Log("OnEqStatus", a0, a1, a2, a3); }
    void OnBalanceStatus(std::uint8_t a0, std::uint16_t a1, IQvNetZoEventHandler::Bytes a2) override { Log("OnBalanceStatus", a0, a1, a2); }
    void OnSystemAttribute(std::uint8_t a0, std::uint16_t a1, IQvNetZoEventHandler::Values a2) override { Log("OnSystemAttribute", a0, a1, a2); }
    void OnMatrixFlags(std::uint8_t a0, std::uint32_t a1) override { Log("OnMatrixFlags", a0, a1); }
    void OnSlotEeprom(std::uint8_t a0, std::uint16_t a1, IQvNetZoEventHandler::Bytes a2) override { Log("OnSlotEeprom", a0, a1, a2); }
    void OnAspiConversionFactor(std::uint8_t a0) override { Log("OnAspiConversionFactor", a0); }
    // The data arrives as bytes and not as text, so it is logged as numbers: the characters of
    // "Hi" would read [72 105].
    void OnStringData(std::uint8_t a0, std::uint8_t a1, std::uint16_t a2, std::uint16_t a3, std::uint16_t a4, IQvNetZoEventHandler::Bytes a5) override { Log("OnStringData", a0, a1, a2, a3, a4, a5); }
    void OnOverrideVMFlags(std::uint16_t a0) override { Log("OnOverrideVMFlags", a0); }
    void OnInfo41(std::uint8_t a0, std::uint16_t a1, std::uint8_t a2, std::uint16_t a3, std::uint16_t a4, std::uint8_t a5, IQvNetZoEventHandler::Bytes a6) override { Log("OnInfo41", a0, a1, a2, a3, a4, a5, a6); }
    // The warnings and errors from here down to OnStatus carry no arguments, so the name is all a
    // test can tell them apart by.
    void OnNoSocketWarning() override { Log("OnNoSocketWarning"); }
    void OnBadCableWarning() override { Log("OnBadCableWarning"); }
    void OnBadCableCountWarning() override { Log("OnBadCableCountWarning"); }
    void OnObsoleteWarning() override { Log("OnObsoleteWarning"); }
    void OnSyncTimeoutWarning() override { Log("OnSyncTimeoutWarning"); }
    void OnTimeoutError() override { Log("OnTimeoutError"); }
    void OnRequestFailedError() override { Log("OnRequestFailedError"); }
    void OnDeviceMismatchError() override { Log("OnDeviceMismatchError"); }
    void OnUnknownRequestError() override { Log("OnUnknownRequestError"); }
    void OnBadPacketError() override { Log("OnBadPacketError"); }
    void OnInvalidNamespaceError() override { Log("OnInvalidNamespaceError"); }
    void OnUnsupportedRequestError() override { Log("OnUnsupportedRequestError"); }
    void OnResourceAllocatedError() override { Log("OnResourceAllocatedError"); }
    void OnSyncTimeoutError() override { Log("OnSyncTimeoutError"); }
    void OnSlaveTimeoutError() override { Log("OnSlaveTimeoutError"); }
    void OnBufferOverflowError() override { Log("OnBufferOverflowError"); }
    void OnConfigurationError() override { Log("OnConfigurationError"); }
    void OnUnnamedElementError() override { Log("OnUnnamedElementError"); }
    void OnNetworkTimeoutError() override { Log("OnNetworkTimeoutError"); }
    // Keeps both numbers it is given, so a test can see which status was reported.
    void OnStatus(std::uint8_t a0, std::uint16_t a1) override { Log("OnStatus", a0, a1); }
};

// Records the product-family requests in the same way. Id and Tid come first in each call: in the
// decoding test a direct request shows its sender, 4660, as the Id, while a group request usually
// shows 5, the group without its top bit.
class RecordingZoRequests : public IQvNetZoRequestHandler, public CallLog {
public:
    void OnRouteRequest(Id a0, Tid a1, std::uint16_t a2, Values a3) override { Log("OnRouteRequest", a0, a1, a2, a3); }
    // Two lists in one call; the brackets keep them apart even if one is empty.
    void OnSwitchRequest(Id a0, Tid a1, Values a2, Values a3) override { Log("OnSwitchRequest", a0, a1, a2, a3); }
    void OnOutputStatusRequest(Id a0, Tid a1, std::uint16_t a2) override { Log("OnOutputStatusRequest", a0, a1, a2); }
    void OnOutputListStatusRequest(Id a0, Tid a1, Values a2) override { Log("OnOutputListStatusRequest", a0, a1, a2); }
    void OnAllOutputStatusRequest(Id a0, Tid a1, std::uint16_t a2) override { Log("OnAllOutputStatusRequest", a0, a1, a2); }
    // Inputs and outputs to release share one group code but arrive through separate methods. The
    // counts 2 and 0 followed by 3 and 4 end here as [3 4]; the counts 0 and 1 followed by 6 end
    // in the next method as [6].
    void OnReleaseInputsRequest(Id a0, Tid a1, Values a2) override { Log("OnReleaseInputsRequest", a0, a1, a2); }
    void OnReleaseOutputsRequest(Id a0, Tid a1, Values a2) override { Log("OnReleaseOutputsRequest", a0, a1, a2); }
    void OnRecallLocalPresetsRequest(Id a0, Tid a1, Values a2) override { Log("OnRecallLocalPresetsRequest", a0, a1, a2); }
    void OnRouteToAllRequest(Id a0, Tid a1, std::uint16_t a2) override { Log("OnRouteToAllRequest", a0, a1, a2); }
    // The level is unsigned here: 0xFFF6 from the payload is logged as 65526, not as a negative
    // number.
    void OnSetInputVolumeRequest(Id a0, Tid a1, std::uint8_t a2, std::uint16_t a3, Values a4) override { Log("OnSetInputVolumeRequest", a0, a1, a2, a3, a4); }
    void OnSetOutputVolumeRequest(Id a0, Tid a1, std::uint8_t a2, std::uint16_t a3, Values a4) override { Log("OnSetOutputVolumeRequest", a0, a1, a2, a3, a4); }
    void OnGetInputVolumeRequest(Id a0, Tid a1, std::uint16_t a2) override { Log("OnGetInputVolumeRequest", a0, a1, a2); }
    void OnGetOutputVolumeRequest(Id a0, Tid a1, std::uint16_t a2) override { Log("OnGetOutputVolumeRequest", a0, a1, a2); }
    void OnClearAllRoutesRequest(Id a0, Tid a1) override { Log("OnClearAllRoutesRequest", a0, a1); }
    void OnInputStatusRequest(Id a0, Tid a1, std::uint16_t a2, std::uint16_t a3) override { Log("OnInputStatusRequest", a0, a1, a2, a3); }
    void OnAvailablePresetsRequest(Id a0, Tid a1, std::uint16_t a2) override { Log("OnAvailablePresetsRequest", a0, a1, a2); }
    void OnReserved17Request(Id a0, Tid a1) override { Log("OnReserved17Request", a0, a1); }
    void OnReserved18Request(Id a0, Tid a1) override { Log("OnReserved18Request", a0, a1); }
    // Reached from two sides, group code 15 and class-1 code 21; with equal fields only the Id, 5
    // or 4660, tells them apart.
    void OnGetNamespaceRequest(Id a0, Tid a1, std::uint8_t a2, std::uint16_t a3, std::uint16_t a4) override { Log("OnGetNamespaceRequest", a0, a1, a2, a3, a4); }
    void OnReserved20Request(Id a0, Tid a1) override { Log("OnReserved20Request", a0, a1); }
    void OnReserved21Request(Id a0, Tid a1) override { Log("OnReserved21Request", a0, a1); }
    // For class-1 code 23 the Id is the 5 read from the payload and not the sender, so that
    // request and the group request of code 6 log the same line in the decoding test.
    void OnGetVMInfoRequest(Id a0, Tid a1) override { Log("OnGetVMInfoRequest", a0, a1); }
    // Here the Id of a group request keeps its top bit: 0x80000005 is logged as 2147483653.
    void OnRecallPresetRequest(Id a0, Tid a1, std::uint16_t a2) override { Log("OnRecallPresetRequest", a0, a1, a2); }
    void OnGroupCode9Request(Id a0, Tid a1, Values a2, Values a3) override { Log("OnGroupCode9Request", a0, a1, a2, a3); }
    // Group code 11 carries two lists. With both filled, this call comes first and the one for the
    // second list after it.
    void OnGroupCode11FirstRequest(Id a0, Tid a1, Values a2) override { Log("OnGroupCode11FirstRequest", a0, a1, a2); }
    void OnGroupCode11SecondRequest(Id a0, Tid a1, Values a2) override { Log("OnGroupCode11SecondRequest", a0, a1, a2); }
    void OnGroupCode18Request(Id a0, Tid a1, std::uint16_t a2) override { Log("OnGroupCode18Request", a0, a1, a2); }
    // One count serves both lists: a count of 2 followed by 3, 4 as bytes and 5, 6 as 16-bit
    // values gives [3 4] and [5 6].
    void OnVMCode24Request(Id a0, Tid a1, std::uint8_t a2, std::uint16_t a3, Bytes a4, Values a5) override { Log("OnVMCode24Request", a0, a1, a2, a3, a4, a5); }
    void OnReserved29Request(Id a0, Tid a1) override { Log("OnReserved29Request", a0, a1); }
    void OnEqStatusRequest(Id a0, Tid a1, std::uint8_t a2, std::uint16_t a3, Bytes a4) override { Log("OnEqStatusRequest", a0, a1, a2, a3, a4); }
    void OnReserved31Request(Id a0, Tid a1) override { Log("OnReserved31Request", a0, a1); }
    void OnVMCode26Request(Id a0, Tid a1, std::uint8_t a2, std::uint8_t a3, std::uint16_t a4, Bytes a5) override { Log("OnVMCode26Request", a0, a1, a2, a3, a4, a5); }
    void OnBalanceStatusRequest(Id a0, Tid a1, std::uint8_t a2, std::uint16_t a3) override { Log("OnBalanceStatusRequest", a0, a1, a2, a3); }
    // The selector byte 0, 1 or 2 decides which of these three methods is called and is not passed
    // on; just the 16-bit value follows the ids.
    void OnGetSystemAttribute0Request(Id a0, Tid a1, std::uint16_t a2) override { Log("OnGetSystemAttribute0Request", a0, a1, a2); }
    void OnGetSystemAttribute1Request(Id a0, Tid a1, std::uint16_t a2) override { Log("OnGetSystemAttribute1Request", a0, a1, a2); }
    void OnGetSystemAttribute2Request(Id a0, Tid a1, std::uint16_t a2) override { Log("OnGetSystemAttribute2Request", a0, a1, a2); }
    void OnSetElementBindingRequest(Id a0, Tid a1, std::uint16_t a2, std::uint16_t a3, Bytes a4) override { Log("OnSetElementBindingRequest", a0, a1, a2, a3, a4); }
    // Has a byte list like the set request, though its payload of two 16-bit fields leaves the
    // list empty, logged as [].
    void OnGetElementBindingRequest(Id a0, Tid a1, std::uint16_t a2, std::uint16_t a3, Bytes a4) override { Log("OnGetElementBindingRequest", a0, a1, a2, a3, a4); }
    // The text is the first argument after the ids although it is last in the payload, so the log
    // does not follow the order of the wire.
    void OnSetMonitorDisplayStringRequest(Id a0, Tid a1, std::string_view a2, std::uint8_t a3, std::uint8_t a4, std::uint16_t a5, std::uint16_t a6, std::uint16_t a7) override { Log("OnSetMonitorDisplayStringRequest", a0, a1, a2, a3, a4, a5, a6, a7); }
    void OnClearCacheRequest(Id a0, Tid a1, std::uint8_t a2, std::uint16_t a3) override { Log("OnClearCacheRequest", a0, a1, a2, a3); }
    // The decoding test sends 47 bytes and expects them all in one list.
    void OnSetVMAttributesRequest(Id a0, Tid a1, Bytes a2) override { Log("OnSetVMAttributesRequest", a0, a1, a2); }
    // The last argument holds raw bytes, so a text shows up with its terminating zero: "S" is
    // logged as [83 0]. Without any text in the payload the list is empty, as the destination
    // channel case shows.
    void OnDefineSourceChannelRequest(Id a0, Tid a1, std::uint16_t a2, std::uint16_t a3, Values a4, Bytes a5) override { Log("OnDefineSourceChannelRequest", a0, a1, a2, a3, a4, a5); }
    void OnDefineDestinationChannelRequest(Id a0, Tid a1, std::uint16_t a2, std::uint16_t a3, Values a4, Bytes a5) override { Log("OnDefineDestinationChannelRequest", a0, a1, a2, a3, a4, a5); }
    void OnClearVMTablesRequest(Id a0, Tid a1) override { Log("OnClearVMTablesRequest", a0, a1); }
    // The whole port setup comes as one record, so the log shows one argument after the ids.
    void OnConfigureSerialPortRequest(Id a0, Tid a1, const QvNetSerialPortSettings& a2) override { Log("OnConfigureSerialPortRequest", a0, a1, a2); }
    void OnClearLinkTableRequest(Id a0, Tid a1) override { Log("OnClearLinkTableRequest", a0, a1); }
    void OnMatrixCode6Request(Id a0, Tid a1) override { Log("OnMatrixCode6Request", a0, a1); }
    // The first payload byte, 0 to 3, selects one of the four link table methods. A count byte and
    // a 16-bit value follow: 0, 2, 32, 1, 2 is logged here as 32 and [1 2], with selector and
    // count left out.
    void OnSetFrontLinkTableRequest(Id a0, Tid a1, std::uint16_t a2, Values a3) override { Log("OnSetFrontLinkTableRequest", a0, a1, a2, a3); }
    void OnSetBackLinkTableRequest(Id a0, Tid a1, std::uint16_t a2, Values a3) override { Log("OnSetBackLinkTableRequest", a0, a1, a2, a3); }
    void OnSetLinkTable2Request(Id a0, Tid a1, std::uint16_t a2, Values a3) override { Log("OnSetLinkTable2Request", a0, a1, a2, a3); }
    void OnSetLinkTable3Request(Id a0, Tid a1, std::uint16_t a2, Values a3) override { Log("OnSetLinkTable3Request", a0, a1, a2, a3); }
    void OnBoardInfoRequest(Id a0, Tid a1, std::uint8_t a2, std::uint8_t a3) override { Log("OnBoardInfoRequest", a0, a1, a2, a3); }
    // The count in the payload stands for pairs: 1 followed by 7 and 8 gives the list [7 8].
    void OnDefineLocalPresetRequest(Id a0, Tid a1, std::uint16_t a2, std::uint16_t a3, Values a4) override { Log("OnDefineLocalPresetRequest", a0, a1, a2, a3, a4); }
    void OnMatrixCode11Request(Id a0, Tid a1) override { Log("OnMatrixCode11Request", a0, a1); }
    void OnMatrixCode12Request(Id a0, Tid a1, std::uint16_t a2, std::uint16_t a3, std::uint16_t a4) override { Log("OnMatrixCode12Request", a0, a1, a2, a3, a4); }
    void OnMatrixCode13Request(Id a0, Tid a1, std::uint16_t a2, std::uint16_t a3, std::uint16_t a4) override { Log("OnMatrixCode13Request", a0, a1, a2, a3, a4); }
    void OnMatrixCode14Request(Id a0, Tid a1, std::uint16_t a2, std::uint16_t a3, std::uint16_t a4) override { Log("OnMatrixCode14Request", a0, a1, a2, a3, a4); }
    // As with setting the tables, the selector byte picks the method; the rest of the payload is
    // one 16-bit value.
    void OnGetLinkTable0Request(Id a0, Tid a1, std::uint16_t a2) override { Log("OnGetLinkTable0Request", a0, a1, a2); }
    void OnGetLinkTable1Request(Id a0, Tid a1, std::uint16_t a2) override { Log("OnGetLinkTable1Request", a0, a1, a2); }
    void OnGetLinkTable2Request(Id a0, Tid a1, std::uint16_t a2) override { Log("OnGetLinkTable2Request", a0, a1, a2); }
    void OnGetLinkTable3Request(Id a0, Tid a1, std::uint16_t a2) override { Log("OnGetLinkTable3Request", a0, a1, a2); }
    void OnGetBraidwayNodeState0Request(Id a0, Tid a1, std::uint8_t a2, std::uint16_t a3, std::uint16_t a4) override { Log("OnGetBraidwayNodeState0Request", a0, a1, a2, a3, a4); }
    // A leading 1 in the payload leads here, and the bytes after it become the arguments: 1, 2, 3,
    // 4 is logged with 2, 3 and 4.
    void OnGetBraidwayNodeState1Request(Id a0, Tid a1, std::uint8_t a2, std::uint16_t a3, std::uint16_t a4) override { Log("OnGetBraidwayNodeState1Request", a0, a1, a2, a3, a4); }
    void OnGetBraidwayMetrics0Request(Id a0, Tid a1) override { Log("OnGetBraidwayMetrics0Request", a0, a1); }
    void OnGetBraidwayMetrics1Request(Id a0, Tid a1) override { Log("OnGetBraidwayMetrics1Request", a0, a1); }
    void OnSetMatrixDimensionsRequest(Id a0, Tid a1, std::uint16_t a2, std::uint16_t a3, std::uint16_t a4) override { Log("OnSetMatrixDimensionsRequest", a0, a1, a2, a3, a4); }
    void OnMatrixCode10Request(Id a0, Tid a1) override { Log("OnMatrixCode10Request", a0, a1); }
    // Passes two more numbers than OnDefineLocalPresetRequest. The count stands between them in
    // the payload and is left out: 5, 6, 20, 1, 15, 7, 8 becomes 5, 6, 20, 15 and [7 8].
    void OnDefineLargeLocalPresetRequest(Id a0, Tid a1, std::uint16_t a2, std::uint16_t a3, std::uint16_t a4, std::uint16_t a5, Values a6) override { Log("OnDefineLargeLocalPresetRequest", a0, a1, a2, a3, a4, a5, a6); }
    // The name is a text, so it is quoted and its spaces are kept, as in "In 1"; the closing zero
    // is not part of it.
    void OnSetNamespaceRequest(Id a0, Tid a1, std::uint8_t a2, std::uint16_t a3, std::uint16_t a4, std::string_view a5) override { Log("OnSetNamespaceRequest", a0, a1, a2, a3, a4, a5); }
    void OnHeartbeatRequest(Id a0, Tid a1) override { Log("OnHeartbeatRequest", a0, a1); }
    void OnReserved71Request(Id a0, Tid a1) override { Log("OnReserved71Request", a0, a1); }
    void OnGetSourceChannelDefinitionRequest(Id a0, Tid a1, std::uint16_t a2, std::uint16_t a3) override { Log("OnGetSourceChannelDefinitionRequest", a0, a1, a2, a3); }
    // The first payload byte selects this method when it is 1; the two numbers after it are passed
    // on.
    void OnGetDestinationChannelDefinitionRequest(Id a0, Tid a1, std::uint16_t a2, std::uint16_t a3) override { Log("OnGetDestinationChannelDefinitionRequest", a0, a1, a2, a3); }
    void OnGetSerialPortSettingsRequest(Id a0, Tid a1, std::uint8_t a2) override { Log("OnGetSerialPortSettingsRequest", a0, a1, a2); }
    void OnGetLocalPresetDefinitionRequest(Id a0, Tid a1, std::uint16_t a2, std::uint16_t a3, std::uint16_t a4) override { Log("OnGetLocalPresetDefinitionRequest", a0, a1, a2, a3, a4); }
    void OnClearNamespaceRequest(Id a0, Tid a1) override { Log("OnClearNamespaceRequest", a0, a1); }
    void OnClearLocalPresetsRequest(Id a0, Tid a1) override { Log("OnClearLocalPresetsRequest", a0, a1); }
    void OnGetSignalProcessingRequest(Id a0, Tid a1, std::uint8_t a2, std::uint16_t a3, std::uint16_t a4, std::uint16_t a5, std::uint8_t a6) override { Log("OnGetSignalProcessingRequest", a0, a1, a2, a3, a4, a5, a6); }
    // The trailing bytes follow the same five fields that the get request has. The byte 0x21 is
    // logged as 33.
    void OnSetSignalProcessingRequest(Id a0, Tid a1, std::uint8_t a2, std::uint16_t a3, std::uint16_t a4, std::uint16_t a5, std::uint8_t a6, Bytes a7) override { Log("OnSetSignalProcessingRequest", a0, a1, a2, a3, a4, a5, a6, a7); }
    void OnGetStringDataRequest(Id a0, Tid a1, std::uint8_t a2, std::uint8_t a3, std::uint16_t a4) override { Log("OnGetStringDataRequest", a0, a1, a2, a3, a4); }
    // All six numbers come before the text, in the order of the payload.
    void OnSetDynamicDiscoveryRequest(Id a0, Tid a1, std::uint8_t a2, std::uint8_t a3, std::uint16_t a4, std::uint16_t a5, std::uint16_t a6, std::uint16_t a7, std::string_view a8) override { Log("OnSetDynamicDiscoveryRequest", a0, a1, a2, a3, a4, a5, a6, a7, a8); }
    void OnOverrideVMFlagsRequest(Id a0, Tid a1, std::uint16_t a2, std::uint16_t a3, std::uint16_t a4, std::uint16_t a5) override { Log("OnOverrideVMFlagsRequest", a0, a1, a2, a3, a4, a5); }
    // The 32-bit value keeps its upper half: 0x10000 is logged as 65536. The payload starts with a
    // byte that is not among the arguments, so 1, 2, 0x10000 gives 2 and 65536.
    void OnSetMatrixFlagsRequest(Id a0, Tid a1, std::uint8_t a2, std::uint32_t a3) override { Log("OnSetMatrixFlagsRequest", a0, a1, a2, a3); }
    void OnGetMatrixFlagsRequest(Id a0, Tid a1, std::uint8_t a2) override { Log("OnGetMatrixFlagsRequest", a0, a1, a2); }
    // The length byte is used to size the list and is not passed: 1, 2, 1, 9 gives 1, 2 and [9].
    void OnSetSlotEepromRequest(Id a0, Tid a1, std::uint8_t a2, std::uint16_t a3, Bytes a4) override { Log("OnSetSlotEepromRequest", a0, a1, a2, a3, a4); }
    void OnGetSlotEepromRequest(Id a0, Tid a1, std::uint8_t a2, std::uint16_t a3, std::uint8_t a4) override { Log("OnGetSlotEepromRequest", a0, a1, a2, a3, a4); }
    // Arrives as a bool, so the payload byte 1 is logged as true.
    void OnSetFragmentationReportingRequest(Id a0, Tid a1, bool a2) override { Log("OnSetFragmentationReportingRequest", a0, a1, a2); }
    void OnMatrixCode37Request(Id a0, Tid a1, std::uint8_t a2) override { Log("OnMatrixCode37Request", a0, a1, a2); }
    void OnGetAspiConversionFactorRequest(Id a0, Tid a1) override { Log("OnGetAspiConversionFactorRequest", a0, a1); }
    void OnGetPartitionListRequest(Id a0, Tid a1, std::uint16_t a2) override { Log("OnGetPartitionListRequest", a0, a1, a2); }
    // The byte count ahead of the data is not an argument; it shows only as the length of the
    // list.
    void OnWriteDataBlockRequest(Id a0, Tid a1, std::uint8_t a2, std::uint16_t a3, std::uint8_t a4, std::uint16_t a5, std::uint16_t a6, Bytes a7) override { Log("OnWriteDataBlockRequest", a0, a1, a2, a3, a4, a5, a6, a7); }
    // Mixes numbers with a bool, which is logged as a word between them.
    void OnReadDataBlockRequest(Id a0, Tid a1, std::uint8_t a2, std::uint16_t a3, std::uint8_t a4, bool a5, Bytes a6) override { Log("OnReadDataBlockRequest", a0, a1, a2, a3, a4, a5, a6); }
};

// The core requests that reach a handler (a few are enough to see the
// decoding route them).
class RecordingCoreRequests : public IQvNetRequestHandler, public CallLog {
public:
    // Here and below the two leading numbers are the sender and the transaction id, as in the
    // product-family calls.
    void OnProtocolSupportRequest(std::uint32_t s, std::uint32_t t) override {
        Log("OnProtocolSupportRequest", s, t);
    }
    void OnPingRequest(std::uint32_t s, std::uint32_t t) override { Log("OnPingRequest", s, t); }
    void OnSetNameRequest(std::uint32_t s, std::uint32_t t, std::string_view n) override {
        Log("OnSetNameRequest", s, t, n);
    }
    // The password is taken as bytes and logged as a list of numbers. Its length byte is not an
    // argument: 1, 2, 3, 7, 8, 9 gives 1, 2 and [7 8 9].
    void OnSetPasswordRequest(std::uint32_t s, std::uint32_t t, std::uint8_t a, std::uint8_t b,
                              std::span<const std::uint8_t> p) override {
        Log("OnSetPasswordRequest", s, t, a, b, p);
    }
    // The four values keep the order and widths of the payload: 32, 16, 8 and 32 bits.
    void OnResourceIdRequest(std::uint32_t s, std::uint32_t t, std::uint32_t r, std::uint16_t i,
                             std::uint8_t v, std::uint32_t n) override {
        Log("OnResourceIdRequest", s, t, r, i, v, n);
    }
};

// A session to peer whose socket sends into a recorder and receives the
// packets given to Feed, on the caller's thread.
class ZoSessionRig : public IQvNetSessionActivator {
public:
    // Given to the session on activation. It differs from the 9 in the decoding test's requests,
    // so an answer carrying 9 must have taken it from the request.
    static constexpr std::uint32_t kTid = 0x00010007;
    // The peer is given to both the socket and the session, so the two agree on whom they talk to.
    explicit ZoSessionRig(std::uint32_t peer);
    ~ZoSessionRig() override;

    // Called by the session, which gets the rig as its activator; connects it to the rig's own
    // socket.
    bool ActivateSession(QvNetSession& session) override;
    // Reports success and leaves the session on the same socket, as the rig has only one.
    bool MoveSession(QvNetSession&, std::uint32_t) override { return true; }
    bool DeactivateSession(QvNetSession& session) override;

    // The packet is handed to the socket directly, so its calls can be read from the log right
    // after the return.
    void Feed(const Bytes& packet);
    // What the session sent, decoded by the simulator; the count seen before
    // is left out.
    std::vector<sim::SimPacket> Sent(std::size_t from = 0) const;
    // Counts the recorded packets without decoding them, which makes it a cheap mark to pass to
    // Sent later.
    std::size_t SentCount() const { return below.Packets().size(); }

    // The order of these members matters. The session is built last and destroyed first, so the
    // socket it is bound to, and the recorder below that socket, outlive it.
    SentPackets below;
    QvNetSocket socket;
    LiveSession<QvNetRavelleSession> session;
};

}  // namespace qv::test
