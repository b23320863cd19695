#pragma once
// Base of every layer of the device-link stack (frames, authenticator, router,
// sockets): a lower and an upper link, the layer's own work on a packet
// (OnSend, OnReceive) and a list of interceptors around that work.
//
// Receive: interceptors (1) → OnReceive → interceptors (2) → upper link.
// Send:    interceptors (4) → OnSend    → interceptors (8) → lower link.
// The neighbour is called while the link's lock is held, so a detach waits
// until a packet in flight has been delivered. An element never holds two of
// its own locks at once; interceptor handlers must not add or remove
// interceptors of the element that calls them. Where these locks stand among
// the other locks of the link stack: the lock order in PlatformCommMediator.h.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "foundation/CriticalSection.h"
#include "net/IPktHandler.h"
#include "net/PktInterceptor.h"

namespace qv {

class PktHandlerChain : public IPktHandler {
public:
    PktHandlerChain() = default;
    PktHandlerChain(const PktHandlerChain&) = delete;
    PktHandlerChain& operator=(const PktHandlerChain&) = delete;
    // Never touches the linked layers: whoever built the stack detaches first.
    ~PktHandlerChain() override;

    PktResult Receive(const PacketBuffer* packet) override;
    PktResult Send(const PacketBuffer* packet) override;

    virtual LinkResult SetLower(IPktHandler* handler);
    virtual LinkResult SetUpper(IPktHandler* handler);
    virtual IPktHandler* DetachLower();
    virtual IPktHandler* DetachUpper();
    // Read without taking the link locks.
    virtual IPktHandler* GetLower() const;
    virtual IPktHandler* GetUpper() const;
    // The same entry may be added twice and then runs twice.
    virtual void AddInterceptor(PktInterceptor* entry);
    // Removes every list element equal to the entry.
    virtual void RemoveInterceptor(PktInterceptor* entry);
    std::size_t InterceptorCount() const;

protected:
    virtual PktResult OnSend(const PacketBuffer* packet);
    virtual PktResult OnReceive(const PacketBuffer* packet);

private:
    PktResult RunInterceptors(std::uint32_t direction, const PacketBuffer* packet);

    using Lock = CriticalSection;
    mutable Lock lowerLock_;
    mutable Lock upperLock_;
    mutable Lock interceptorLock_;
    // Atomic so that GetLower and GetUpper can read them without a lock.
    std::atomic<IPktHandler*> lower_ = nullptr;
    std::atomic<IPktHandler*> upper_ = nullptr;
    std::vector<PktInterceptor*> interceptors_;
};

}  // namespace qv
