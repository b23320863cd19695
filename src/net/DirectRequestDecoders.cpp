/*
 * Turns the payload of a request addressed to this node into typed arguments and one call of a
 * request handler. RxRequest passes through Route, which drops requests for another device class
 * and picks the core or the product-family decoding by the message's domain. The decoding reads
 * the fields in wire order and calls the handler only when they were all present. Codes it does
 * not know are answered through the core answers; short product-family requests are answered
 * through the product-family answers, while short core requests are dropped. Handlers and answer
 * interfaces are borrowed pointers, so they must outlive their use here.
 */
#include "net/DirectRequestDecoders.h"

#include <array>
#include <string_view>

#include "net/ByteCursor.h"
#include "net/ZoFields.h"
#include "net/QvNetPacketHeader.h"
#include "net/QvNetRavelleProtocol.h"

namespace qv {
namespace {

using Values = IQvNetZoRequestHandler::Values;

}  // namespace

// The first handler stays, whether it came from here or from the constructor, and a later one is
// refused with false. Passing null while none is set answers true but leaves the place open for a
// later call.
bool ZoDirectRequestDecoderBase::SetCoreRequestHandler(IQvNetRequestHandler* handler) {
    if (coreHandler_ != nullptr) return false;
    coreHandler_ = handler;
    return true;
}

// Follows the same first-one-stays rule as the core handler, but independently of it: one can be
// set while the other is still null.
bool ZoDirectRequestDecoderBase::SetZoRequestHandler(IQvNetZoRequestHandler* handler) {
    if (zoHandler_ != nullptr) return false;
    zoHandler_ = handler;
    return true;
}

void ZoDirectRequestDecoderBase::Route(std::uint8_t ownClass, const QvNetMessage& message,
                                       std::uint8_t requestCode, std::uint8_t deviceClass,
                                       QvNetPayload payload) {
    // A request for another class ends here without an answer. It is not reported as unknown,
    // since this decoder speaks only for its own class.
    if (deviceClass != ownClass) return;
    if (message.domain == kPacketDomainCore) {
        DecodeCoreRequest(message, requestCode, payload);
    } else {
        // Every domain other than the core one is decoded as product-family; the domain's value is
        // not checked any further here.
        DecodeZoRequest(message, requestCode, payload);
    }
}

// The requester's address and transaction id are sent back with the error, so that it can be
// matched to the request. Without an answer interface the request ends silently.
void ZoDirectRequestDecoderBase::UnknownRequest(const QvNetMessage& message) {
    if (answers_ != nullptr) answers_->TxUnknownRequestAnswer(message.source, message.transactionId);
}

// Uses the product-family interface, not the core one, so the two kinds of error can be available
// independently. A decoder may be able to report unknown codes and still stay silent about short
// packets.
void ZoDirectRequestDecoderBase::BadPacket(const QvNetMessage& message) {
    if (zoAnswers_ != nullptr) zoAnswers_->TxBadPacketError(message.source, message.transactionId);
}

// ---------------------------------------------------------------------------
// Device class 0.

void DeviceClassAnyRequestDecoder::RxRequest(const QvNetMessage& message, std::uint8_t requestCode,
                                             std::uint8_t deviceClass, QvNetPayload payload) {
    // Compares with the class given at construction, which lets one decoding serve several device
    // classes. An instance built for class 64 ignores requests for class 0.
    Route(deviceClass_, message, requestCode, deviceClass, payload);
}

void DeviceClassAnyRequestDecoder::DecodeCoreRequest(const QvNetMessage& message,
                                                     std::uint8_t requestCode,
                                                     QvNetPayload payload) {
    // Without a core handler nothing is answered, not even a ping or an unknown code, because the
    // answers below are sent only after this check.
    if (coreHandler_ == nullptr) return;
    IQvNetRequestHandler& h = *coreHandler_;
    const std::uint32_t src = message.source;
    const std::uint32_t tid = message.transactionId;
    // The reader moves forward with each successful read, so the order of the calls below is the
    // order of the fields on the wire. The || chains stop at the first field that is missing,
    // before the handler is called.
    ByteReader r(payload);
    std::uint8_t b0 = 0;
    std::uint8_t b1 = 0;
    std::uint16_t w0 = 0;
    std::uint32_t d0 = 0;
    std::uint32_t d1 = 0;
    // A request shorter than its fields is dropped: the core domain has no
    // error the requester would read as such.
    switch (requestCode) {
        case 0: h.OnDeviceInfoRequest(src, tid); return;
        case 1: h.OnGetDateTimeRequest(src, tid); return;
        case 2:
            // The time is decoded from the whole payload; when that gives no value, the request is
            // dropped like any other short core request.
            if (const auto time = QvNetTime::Decode(payload)) h.OnSetDateTimeRequest(src, tid, *time);
            return;
        case 3: h.OnCode3Request(src, tid); return;
        case 4:
            // The acknowledgement goes out before the handler runs, so the requester's answer does
            // not wait for the handler's work. The handler is told even when there is no interface
            // to answer with.
            if (answers_ != nullptr) answers_->TxAcknowledgeAnswer(src, tid);
            h.OnPingRequest(src, tid);
            return;
        case 5:
        case 6:
        case 7:
            if (answers_ != nullptr) {
                // Codes 5 and 6 get two answers, first that the request is obsolete and then the
                // protocol support; code 7 gets only the second. All three then reach the same
                // handler method, which cannot tell them apart.
                if (requestCode != 7) answers_->TxObsoleteRequestAnswer(src, tid);
                answers_->TxProtocolSupportAnswer(src, tid);
            }
            h.OnProtocolSupportRequest(src, tid);
            return;
        case 8: h.OnRebootRequest(src, tid); return;
        case 9:
        case 11:
            if (!r.U16BE(w0)) return;
            if (requestCode == 9) {
                h.OnCode9Request(src, tid, w0);
            } else {
                h.OnCode11Request(src, tid, w0);
            }
            return;
        case 10: {
            std::uint8_t length = 0;
            QvNetPayload bytes;
            // The third byte gives the number of bytes that follow. The payload 1, 2, 3, 65, 66,
            // 67 gives b0 = 1, b1 = 2 and the three bytes 65, 66, 67; with one byte fewer the
            // request is dropped. Bytes after the announced ones are ignored.
            if (!r.U8(b0) || !r.U8(b1) || !r.U8(length) || !r.Bytes(length, bytes)) return;
            h.OnSetPasswordRequest(src, tid, b0, b1, bytes);
            return;
        }
        case 12: h.OnCode12Request(src, tid); return;
        case 13: h.OnCode13Request(src, tid); return;
        // There is no length field here: the whole payload is the text.
        case 14: h.OnSetNameRequest(src, tid, ZoText(payload)); return;
        case 15:
            if (!r.U16BE(w0)) return;
            h.OnPublishRequest(src, tid, w0);
            return;
        case 16: h.OnCode16Request(src, tid); return;
        case 18:
            if (!r.U16BE(w0) || !r.U8(b0)) return;
            h.OnPublishLeaseRequest(src, tid, w0, b0);
            return;
        case 19:
            if (!r.U32BE(d0) || !r.U16BE(w0)) return;
            h.OnRenewPublishLeaseRequest(src, tid, d0, w0);
            return;
        case 20:
            if (!r.U32BE(d0)) return;
            h.OnReleasePublishLeaseRequest(src, tid, d0);
            return;
        case 21:
            // The fields take 4 + 2 + 1 + 4 = 11 bytes, so a payload of 10 is dropped although its
            // first three fields could be read.
            if (!r.U32BE(d0) || !r.U16BE(w0) || !r.U8(b0) || !r.U32BE(d1)) return;
            h.OnResourceIdRequest(src, tid, d0, w0, b0, d1);
            return;
        case 22:
            if (!r.U32BE(d0) || !r.U16BE(w0)) return;
            h.OnReleaseResourceIdRequest(src, tid, d0, w0);
            return;
        case 23:
            if (!r.U16BE(w0) || !r.U8(b0)) return;
            h.OnPublishDiagnosticRequest(src, tid, w0, b0);
            return;
        default:
            // Code 17 and the codes above 23 end here.
            UnknownRequest(message);
            return;
    }
}

void DeviceClassAnyRequestDecoder::DecodeZoRequest(const QvNetMessage& message,
                                                   std::uint8_t requestCode,
                                                   QvNetPayload payload) {
    // Without a product-family handler the request is ignored before any field is read, so neither
    // an unknown code nor a short payload is answered.
    if (zoHandler_ == nullptr) return;
    IQvNetZoRequestHandler& h = *zoHandler_;
    const std::uint32_t src = message.source;
    const std::uint32_t tid = message.transactionId;
    ByteReader r(payload);
    std::uint8_t b0 = 0;
    std::uint8_t b1 = 0;
    std::uint16_t w0 = 0;
    std::uint16_t w1 = 0;
    std::uint16_t w2 = 0;
    // In this switch a case that succeeds returns, and a break means that a field was missing. A
    // new case must therefore return after its handler call, or the requester would get an error
    // for a request that was carried out.
    bool ok = true;
    switch (requestCode) {
        case DeviceRequest_SetElementBinding:
        case DeviceRequest_GetElementBinding:
            ok = r.U16BE(w0) && r.U16BE(w1);
            if (!ok) break;
            if (requestCode == DeviceRequest_SetElementBinding) {
                // Everything after the two words goes to the handler unparsed, and nothing here
                // checks its length or content.
                h.OnSetElementBindingRequest(src, tid, w0, w1, r.Rest());
            } else {
                h.OnGetElementBindingRequest(src, tid, w0, w1, r.Rest());
            }
            return;
        case DeviceRequest_MonitorDisplayString:
            ok = r.U8(b0) && r.U8(b1) && r.U16BE(w0) && r.U16BE(w1) && r.U16BE(w2);
            if (!ok) break;
            // The text comes last on the wire, after 1 + 1 + 2 + 2 + 2 = 8 bytes of fields, but is
            // the first argument after the ids.
            h.OnSetMonitorDisplayStringRequest(src, tid, ZoText(r.Rest()), b0, b1, w0, w1, w2);
            return;
        case DeviceRequest_ClearCache:
            // The payload 1, 0, 10 gives b0 = 1 and w0 = 10, high byte first. With only two bytes
            // the word cannot be read and the request is answered as a bad packet.
            ok = r.U8(b0) && r.U16BE(w0);
            if (!ok) break;
            h.OnClearCacheRequest(src, tid, b0, w0);
            return;
        case DeviceRequest_WriteDataBlock: {
            std::uint8_t length = 0;
            QvNetPayload data;
            // Nine bytes of fixed fields come first, the last of them the length of the data. A
            // length greater than what is left fails the chain, so the handler gets exactly the
            // announced bytes.
            ok = r.U8(b0) && r.U16BE(w0) && r.U8(b1) && r.U16BE(w1) && r.U16BE(w2) &&
                 r.U8(length) && r.Bytes(length, data);
            if (!ok) break;
            h.OnWriteDataBlockRequest(src, tid, b0, w0, b1, w1, w2, data);
            return;
        }
        case DeviceRequest_ReadDataBlock:
            ok = r.U8(b0) && r.U16BE(w0) && r.U8(b1);
            if (!ok) break;
            // The handler gets b1 both as sent and as a flag that is true only for the value 1; 0
            // and 2 both give false.
            h.OnReadDataBlockRequest(src, tid, b0, w0, b1, b1 == 1, r.Rest());
            return;
        default:
            UnknownRequest(message);
            return;
    }
    // Reached only through a break, that is, when a field was missing and no handler was called.
    BadPacket(message);
}

// ---------------------------------------------------------------------------
// Device class 1.

void DeviceClassMatrixRequestDecoder::RxRequest(const QvNetMessage& message,
                                                std::uint8_t requestCode,
                                                std::uint8_t deviceClass, QvNetPayload payload) {
    Route(kDeviceClassMatrix, message, requestCode, deviceClass, payload);
}

void DeviceClassMatrixRequestDecoder::DecodeCoreRequest(const QvNetMessage& message, std::uint8_t,
                                                        QvNetPayload) {
    // The handler only decides whether to answer here; none of its methods is called for this
    // class.
    if (coreHandler_ != nullptr) UnknownRequest(message);
}

void DeviceClassMatrixRequestDecoder::DecodeZoRequest(const QvNetMessage& message,
                                                      std::uint8_t requestCode,
                                                      QvNetPayload payload) {
    if (zoHandler_ == nullptr) return;
    IQvNetZoRequestHandler& h = *zoHandler_;
    const std::uint32_t src = message.source;
    const std::uint32_t tid = message.transactionId;
    ByteReader r(payload);
    ZoValueList list;
    std::uint8_t b0 = 0;
    std::uint8_t b1 = 0;
    std::uint8_t b2 = 0;
    std::uint16_t w0 = 0;
    std::uint16_t w1 = 0;
    std::uint16_t w2 = 0;
    std::uint16_t w3 = 0;
    QvNetPayload bytes;
    // Unlike the decoding for class 0, the cases here break after success as well, and ok alone
    // decides on the error at the end. It starts as false, so each case has to set it.
    bool ok = false;
    switch (requestCode) {
        case MatrixRequest_SetVMAttributes:
            // The assignment inside the condition is intended: ok keeps the result for the check
            // after the switch. Bytes beyond kLength are ignored.
            if ((ok = r.Bytes(QvNetVMAttributes::kLength, bytes))) {
                h.OnSetVMAttributesRequest(src, tid, bytes);
            }
            break;
        case MatrixRequest_DefineSourceChannel:
        case MatrixRequest_DefineDestinationChannel:
            // Bytes 0 to 3 are the two words, byte 4 is skipped and byte 5 counts the values that
            // start at byte 6. What follows the values goes to the handler as it is.
            ok = r.U16BE(w0) && r.U16BE(w1) && r.Skip(1) && r.U8(b0) && ReadZoValues(r, b0, list);
            if (!ok) break;
            if (requestCode == MatrixRequest_DefineSourceChannel) {
                h.OnDefineSourceChannelRequest(src, tid, w0, w1, list.View(), r.Rest());
            } else {
                h.OnDefineDestinationChannelRequest(src, tid, w0, w1, list.View(), r.Rest());
            }
            break;
        // A request without fields cannot be short, so ok is set by hand. Otherwise the handler
        // would run and the requester would still get a bad packet error.
        case MatrixRequest_ClearVMTables: ok = true; h.OnClearVMTablesRequest(src, tid); break;
        case MatrixRequest_ConfigureSerialPort:
            if (const auto settings = QvNetSerialPortSettings::Decode(payload)) {
                ok = true;
                h.OnConfigureSerialPortRequest(src, tid, *settings);
            }
            break;
        case MatrixRequest_ClearLinkTable: ok = true; h.OnClearLinkTableRequest(src, tid); break;
        case MatrixRequest_Code6: ok = true; h.OnMatrixCode6Request(src, tid); break;
        case MatrixRequest_SetLinkTable:
            // The count b1 comes before the word w0, while the values it counts come after it. The
            // values are read before the selector is looked at, so a short list is an error
            // whatever the selector.
            ok = r.U8(b0) && r.U8(b1) && r.U16BE(w0) && ReadZoValues(r, b1, list);
            if (!ok) break;
            switch (b0) {
                case LinkTableSelector_Front: h.OnSetFrontLinkTableRequest(src, tid, w0, list.View()); break;
                case LinkTableSelector_Back: h.OnSetBackLinkTableRequest(src, tid, w0, list.View()); break;
                case LinkTableSelector_Table2: h.OnSetLinkTable2Request(src, tid, w0, list.View()); break;
                case LinkTableSelector_Table3: h.OnSetLinkTable3Request(src, tid, w0, list.View()); break;
                // ok is already true, so an unlisted selector ends with neither a handler call nor
                // an error.
                default: break;
            }
            break;
        case MatrixRequest_DefineLocalPreset:
            // w2 counts pairs, so twice as many values are read: w2 = 3 asks for 6. The unsigned
            // factor keeps the product from wrapping at 16 bits, up to 2 * 65535 = 131070. The
            // handler gets the list instead of the count.
            ok = r.U16BE(w0) && r.U16BE(w1) && r.U16BE(w2) && ReadZoValues(r, 2u * w2, list);
            if (ok) h.OnDefineLocalPresetRequest(src, tid, w0, w1, list.View());
            break;
        case MatrixRequest_BoardInfo:
            if ((ok = r.U8(b0) && r.U8(b1))) h.OnBoardInfoRequest(src, tid, b0, b1);
            break;
        case MatrixRequest_Code10: ok = true; h.OnMatrixCode10Request(src, tid); break;
        case MatrixRequest_Code11: ok = true; h.OnMatrixCode11Request(src, tid); break;
        case MatrixRequest_Code12:
        case MatrixRequest_Code13:
        case MatrixRequest_Code14:
        case MatrixRequest_SetMatrixDimensions:
            // These four requests have the same three words; at most one of the tests below
            // matches, so one handler method is called.
            ok = r.U16BE(w0) && r.U16BE(w1) && r.U16BE(w2);
            if (!ok) break;
            if (requestCode == MatrixRequest_Code12) h.OnMatrixCode12Request(src, tid, w0, w1, w2);
            if (requestCode == MatrixRequest_Code13) h.OnMatrixCode13Request(src, tid, w0, w1, w2);
            if (requestCode == MatrixRequest_Code14) h.OnMatrixCode14Request(src, tid, w0, w1, w2);
            if (requestCode == MatrixRequest_SetMatrixDimensions) {
                h.OnSetMatrixDimensionsRequest(src, tid, w0, w1, w2);
            }
            break;
        case MatrixRequest_GetLinkTable:
            // As with setting a link table, the first byte selects the table, and a value above 3
            // gives neither a call nor an error.
            ok = r.U8(b0) && r.U16BE(w0);
            if (!ok) break;
            switch (b0) {
                case 0: h.OnGetLinkTable0Request(src, tid, w0); break;
                case 1: h.OnGetLinkTable1Request(src, tid, w0); break;
                case 2: h.OnGetLinkTable2Request(src, tid, w0); break;
                case 3: h.OnGetLinkTable3Request(src, tid, w0); break;
                default: break;
            }
            break;
        case MatrixRequest_GetBraidwayNodeState:
            ok = r.U8(b0) && r.U8(b1) && r.U16BE(w0) && r.U16BE(w1);
            if (!ok) break;
            if (b0 == 0) h.OnGetBraidwayNodeState0Request(src, tid, b1, w0, w1);
            if (b0 == 1) h.OnGetBraidwayNodeState1Request(src, tid, b1, w0, w1);
            break;
        case MatrixRequest_GetBraidwayMetrics:
            if (!(ok = r.U8(b0))) break;
            if (b0 == 0) h.OnGetBraidwayMetrics0Request(src, tid);
            if (b0 == 1) h.OnGetBraidwayMetrics1Request(src, tid);
            break;
        case MatrixRequest_DefineLargeLocalPreset:
            // Here the pair count is the single byte b0, and w3 stands between it and the values.
            // With b0 = 4, eight values are read after 9 bytes of fields. In contrast to the
            // smaller preset request, w2 is no count here and is passed on.
            ok = r.U16BE(w0) && r.U16BE(w1) && r.U16BE(w2) && r.U8(b0) && r.U16BE(w3) &&
                 ReadZoValues(r, 2u * b0, list);
            if (ok) h.OnDefineLargeLocalPresetRequest(src, tid, w0, w1, w2, w3, list.View());
            break;
        case MatrixRequest_SetNamespace:
            ok = r.U8(b0) && r.U16BE(w0) && r.U16BE(w1);
            // The text has no length of its own: it is what remains after the 5 bytes of fields.
            if (ok) h.OnSetNamespaceRequest(src, tid, b0, w0, w1, ZoText(r.Rest()));
            break;
        case MatrixRequest_GetNamespace:
            ok = r.U8(b0) && r.U16BE(w0) && r.U16BE(w1);
            if (ok) h.OnGetNamespaceRequest(src, tid, b0, w0, w1);
            break;
        case MatrixRequest_Heartbeat: ok = true; h.OnHeartbeatRequest(src, tid); break;
        case MatrixRequest_GetVMInfo:
            if ((ok = r.U16BE(w0))) h.OnGetVMInfoRequest(w0, tid);
            break;
        case MatrixRequest_GetChannelDefinition:
            ok = r.U8(b0) && r.U16BE(w0) && r.U16BE(w1);
            if (!ok) break;
            if (b0 == 0) h.OnGetSourceChannelDefinitionRequest(src, tid, w0, w1);
            if (b0 == 1) h.OnGetDestinationChannelDefinitionRequest(src, tid, w0, w1);
            break;
        case MatrixRequest_GetSerialPortSettings:
            if ((ok = r.U8(b0))) h.OnGetSerialPortSettingsRequest(src, tid, b0);
            break;
        case MatrixRequest_GetLocalPresetDefinition:
            ok = r.U16BE(w0) && r.U16BE(w1) && r.U16BE(w2);
            if (ok) h.OnGetLocalPresetDefinitionRequest(src, tid, w0, w1, w2);
            break;
        case MatrixRequest_ClearNamespace: ok = true; h.OnClearNamespaceRequest(src, tid); break;
        case MatrixRequest_ClearLocalPresets: ok = true; h.OnClearLocalPresetsRequest(src, tid); break;
        case MatrixRequest_SetMatrixFlags: {
            std::uint32_t flags = 0;
            // The first byte must be present but is not passed on; the handler gets the second
            // byte and the flags.
            ok = r.U8(b0) && r.U8(b1) && r.U32BE(flags);
            if (ok) h.OnSetMatrixFlagsRequest(src, tid, b1, flags);
            break;
        }
        case MatrixRequest_GetMatrixFlags:
            if ((ok = r.U8(b0) && r.U8(b1))) h.OnGetMatrixFlagsRequest(src, tid, b1);
            break;
        case MatrixRequest_SetSlotEeprom:
            // b1 is the length of the bytes that follow, and the handler gets only those bytes. In
            // the matching get request below, no data follows and b1 itself is passed on.
            ok = r.U8(b0) && r.U16BE(w0) && r.U8(b1) && r.Bytes(b1, bytes);
            if (ok) h.OnSetSlotEepromRequest(src, tid, b0, w0, bytes);
            break;
        case MatrixRequest_GetSlotEeprom:
            ok = r.U8(b0) && r.U16BE(w0) && r.U8(b1);
            if (ok) h.OnGetSlotEepromRequest(src, tid, b0, w0, b1);
            break;
        case MatrixRequest_SetFragmentationReporting:
            // Any value but 0 switches the reporting on, so 1 and 2 have the same effect.
            if ((ok = r.U8(b0))) h.OnSetFragmentationReportingRequest(src, tid, b0 != 0);
            break;
        case MatrixRequest_Code37:
            if ((ok = r.U8(b0))) h.OnMatrixCode37Request(src, tid, b0);
            break;
        case MatrixRequest_GetAspiConversionFactor:
            ok = true;
            h.OnGetAspiConversionFactorRequest(src, tid);
            break;
        case MatrixRequest_GetPartitionList:
            if ((ok = r.U16BE(w0))) h.OnGetPartitionListRequest(src, tid, w0);
            break;
        case MatrixRequest_SetSignalProcessing:
        case MatrixRequest_GetSignalProcessing:
            // Setting and getting share these nine bytes. Only setting passes on what follows
            // them; for getting, extra bytes are ignored.
            ok = r.U8(b0) && r.U16BE(w0) && r.U16BE(w1) && r.U16BE(w2) && r.U8(b2);
            if (!ok) break;
            if (requestCode == MatrixRequest_SetSignalProcessing) {
                h.OnSetSignalProcessingRequest(src, tid, b0, w0, w1, w2, b2, r.Rest());
            } else {
                h.OnGetSignalProcessingRequest(src, tid, b0, w0, w1, w2, b2);
            }
            break;
        case MatrixRequest_GetStringData:
            ok = r.U8(b0) && r.U8(b1) && r.U16BE(w0);
            if (ok) h.OnGetStringDataRequest(src, tid, b0, b1, w0);
            break;
        case MatrixRequest_SetDynamicDiscovery:
            // Two bytes and four words make 10 bytes, and the rest is the text.
            ok = r.U8(b0) && r.U8(b1) && r.U16BE(w0) && r.U16BE(w1) && r.U16BE(w2) &&
                 r.U16BE(w3);
            if (ok) h.OnSetDynamicDiscoveryRequest(src, tid, b0, b1, w0, w1, w2, w3, ZoText(r.Rest()));
            break;
        default:  // 27-29 and above 43
            UnknownRequest(message);
            // Returns instead of breaking because ok is still false here: a break would send a bad
            // packet error after the unknown request answer.
            return;
    }
    // The one place where this decoding reports missing fields; a case that called its handler
    // arrives with ok true and sends nothing from here.
    if (!ok) BadPacket(message);
}

}  // namespace qv
