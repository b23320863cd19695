#pragma once
// Decoders of requests addressed to the program's node when it plays a
// device: registered on a session per device class, they turn each request
// into one call of a request handler. The decoders own neither their
// handlers nor the answer interfaces they are given.

#include <cstdint>

#include "net/IQvNetEventRefinement.h"
#include "net/IQvNetRequestHandler.h"
#include "net/IQvNetRxProtocol.h"
#include "net/IQvNetZoEventRefinement.h"
#include "net/IQvNetZoRequestHandler.h"
#include "net/QvNetCoreProtocol.h"

namespace qv {

class IQvNetDirectRequestDecoder : public IQvNetRxProtocol {
public:
    void RxAcknowledge(const QvNetMessage&, std::uint8_t, std::uint16_t, QvNetPayload) override {}
    void RxAnswer(const QvNetMessage&, std::uint8_t, std::uint16_t, QvNetPayload) override {}
    void RxGroupRequest(const QvNetMessage&, std::uint8_t, QvNetPayload) override {}
    // Stores the handler only when none is set; answers whether it did.
    virtual bool SetCoreRequestHandler(IQvNetRequestHandler* handler) = 0;
};

class IQvNetZoDirectRequestDecoder : public IQvNetDirectRequestDecoder {
public:
    virtual bool SetZoRequestHandler(IQvNetZoRequestHandler* handler) = 0;
};

// What both decoders hold: the owning session's core answers (used to answer
// requests it does not know), the core request handler, the session's
// product-family answers (used to answer requests that do not hold what they
// announce) and the product-family request handler. Any of them may be null.
class ZoDirectRequestDecoderBase : public IQvNetZoDirectRequestDecoder {
public:
    ZoDirectRequestDecoderBase() = default;
    ZoDirectRequestDecoderBase(IQvNetEventRefinement* answers, IQvNetRequestHandler* coreHandler,
                               IQvNetZoEventRefinement* zoAnswers,
                               IQvNetZoRequestHandler* zoHandler)
        : answers_(answers), coreHandler_(coreHandler), zoAnswers_(zoAnswers),
          zoHandler_(zoHandler) {}

    bool SetCoreRequestHandler(IQvNetRequestHandler* handler) override;
    bool SetZoRequestHandler(IQvNetZoRequestHandler* handler) override;

protected:
    // The request's class must be this decoder's; domain 0 goes to the core
    // decoding, others to the product-family decoding.
    void Route(std::uint8_t ownClass, const QvNetMessage& message, std::uint8_t requestCode,
               std::uint8_t deviceClass, QvNetPayload payload);
    virtual void DecodeCoreRequest(const QvNetMessage& message, std::uint8_t requestCode,
                                   QvNetPayload payload) = 0;
    virtual void DecodeZoRequest(const QvNetMessage& message, std::uint8_t requestCode,
                                 QvNetPayload payload) = 0;
    // Core error (2, 4) to the requester.
    void UnknownRequest(const QvNetMessage& message);
    // Product-family error (2, 5) to the requester, when there is an
    // interface to send it.
    void BadPacket(const QvNetMessage& message);

    IQvNetEventRefinement* answers_ = nullptr;
    IQvNetRequestHandler* coreHandler_ = nullptr;
    IQvNetZoEventRefinement* zoAnswers_ = nullptr;
    IQvNetZoRequestHandler* zoHandler_ = nullptr;
};

// Device class 0: the core requests and the requests any device takes. The
// same decoding serves the device classes 64-81 when built for one of them.
class DeviceClassAnyRequestDecoder : public ZoDirectRequestDecoderBase {
public:
    DeviceClassAnyRequestDecoder() = default;
    DeviceClassAnyRequestDecoder(IQvNetEventRefinement* answers,
                                 IQvNetRequestHandler* coreHandler,
                                 IQvNetZoEventRefinement* zoAnswers,
                                 IQvNetZoRequestHandler* zoHandler,
                                 std::uint8_t deviceClass = kDeviceClassAny)
        : ZoDirectRequestDecoderBase(answers, coreHandler, zoAnswers, zoHandler),
          deviceClass_(deviceClass) {}
    std::uint8_t DeviceClass() const { return deviceClass_; }
    void RxRequest(const QvNetMessage& message, std::uint8_t requestCode, std::uint8_t deviceClass,
                   QvNetPayload payload) override;

protected:
    void DecodeCoreRequest(const QvNetMessage& message, std::uint8_t requestCode,
                           QvNetPayload payload) override;
    void DecodeZoRequest(const QvNetMessage& message, std::uint8_t requestCode,
                         QvNetPayload payload) override;

private:
    std::uint8_t deviceClass_ = kDeviceClassAny;
};

// Device class 1: the requests to matrix enclosures.
class DeviceClassMatrixRequestDecoder : public ZoDirectRequestDecoderBase {
public:
    using ZoDirectRequestDecoderBase::ZoDirectRequestDecoderBase;
    void RxRequest(const QvNetMessage& message, std::uint8_t requestCode, std::uint8_t deviceClass,
                   QvNetPayload payload) override;

protected:
    // Every core request is answered as unknown (when there is a core
    // handler and an answer interface).
    void DecodeCoreRequest(const QvNetMessage& message, std::uint8_t requestCode,
                           QvNetPayload payload) override;
    void DecodeZoRequest(const QvNetMessage& message, std::uint8_t requestCode,
                         QvNetPayload payload) override;
};

}  // namespace qv
