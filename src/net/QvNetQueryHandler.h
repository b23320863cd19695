#pragma once
// The receiver of device-information answers (the discovery walk; a link
// dialog that takes any answer as proof that the link works). Dispatch turns
// one answer into one call by device type. Every operation does nothing
// unless overridden.

#include <cstdint>
#include <span>

#include "net/QvNetDeviceInfo.h"

namespace qv {

// Why an answer could not be dispatched.
enum QueryErrorCode : std::uint32_t {
    QueryError_NotAGroup = 0,  // a query on a session for a node address
    QueryError_UnknownCategory = 1,
    QueryError_NotOfTheFamily = 2,  // the family byte is not 1
    QueryError_ShortRecord = 3,     // fewer than 36 bytes of device information
};

struct QvNetQueryError {
    QueryErrorCode code = QueryError_NotAGroup;
    std::uint32_t source = 0;
    std::uint8_t category = 0;
};

// Model codes of the product family.
enum ProductTypeCode : std::uint8_t {
    ProductTypeCode_Torvane = 64,
    ProductTypeCode_FrontPanel = 65,
    ProductTypeCode_FourWTR = 66,
    ProductTypeCode_StatusPanel = 67,
    ProductTypeCode_Quillet = 69,
    ProductTypeCode_QRD = 70,
    ProductTypeCode_Halvex = 71,
    ProductTypeCode_KeyedFrontPanel = 72,
    ProductTypeCode_8W3000 = 73,
    ProductTypeCode_StatusDisplayUnit = 74,
    ProductTypeCode_Saberin = 75,
    ProductTypeCode_TorvaneQJ = 76,
    ProductTypeCode_Enclosure77 = 77,
    ProductTypeCode_Enclosure78 = 78,
    ProductTypeCode_RTV = 79,
    ProductTypeCode_Enclosure80 = 80,
    ProductTypeCode_Enclosure81 = 81,
};

// A keyed-front-panel model whose product type 13 is a plain front panel.
inline constexpr std::uint32_t kPlainFrontPanelProductType = 13;

class QvNetQueryHandler {
public:
    virtual ~QvNetQueryHandler() = default;

    // One device-information answer from source.
    void Dispatch(std::uint32_t source, std::span<const std::uint8_t> record);

    virtual void HandleUnknownEnclosure(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void HandleTorvane(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void HandleFourWTR(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void HandleQuillet(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void HandleHalvex(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void Handle8W3000(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void HandleSaberin(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void HandleTorvaneQJ(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void HandleEnclosure77(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void HandleEnclosure78(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void HandleRTV(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void HandleEnclosure80(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void HandleUnknownController(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void HandleFrontPanel(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void HandleKeyedFrontPanel(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void HandleQRD(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void HandleStatusPanel(std::uint32_t, const QvNetDeviceInfo&) {}
    // The record's 16-bit fields at tail offsets 1 and 3 are its TailField(1)
    // and TailField(3).
    virtual void HandleStatusDisplayUnit(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void HandlePowerSupply(std::uint32_t, const QvNetDeviceInfo&) {}
    virtual void HandleUnexpectedAnswer(const QvNetQueryError&) {}

    // A handler that may end a broadcast query's listening window early
    // answers true here; it is then asked StopListening at short intervals
    // (from the thread that listens) and true ends the window.
    virtual bool CanStopListening() const { return false; }
    virtual bool StopListening() const { return false; }

private:
    void DispatchEnclosure(std::uint32_t source, const QvNetDeviceInfo& info);
    void DispatchController(std::uint32_t source, const QvNetDeviceInfo& info);
    void DispatchDisplay(std::uint32_t source, const QvNetDeviceInfo& info);
};

}  // namespace qv
