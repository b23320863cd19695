#pragma once
// The device link of the program: sessions of the device network over the
// program's mediator and socket manager (or the ones given).

#include <memory>

#include "devices/requests/DeviceLinkSession.h"
#include "net/SessionTiming.h"

namespace qv {

class PlatformCommMediator;
class QvNetSocketManager;

class DeviceLinkPlatform final : public IDeviceLink {
public:
    // The program's mediator and socket manager.
    DeviceLinkPlatform();
    // Others (tests): both must outlive this link and its sessions.
    DeviceLinkPlatform(PlatformCommMediator& mediator, QvNetSocketManager& manager,
                       const SessionTiming& timing = {});

    std::unique_ptr<IDeviceLinkSession> OpenSession(std::uint32_t destination) override;
    bool IsLinkKeptOpen() override;
    CommunicationSettings GetLinkSettings() override;
    CommunicationSettings GetConfiguredSettings() override;
    void SetCommunicationSettings(const CommunicationSettings& settings) override;
    AuthenticationSettings GetAuthenticationSettings() override;
    void SetAuthenticationSettings(const AuthenticationSettings& settings) override;
    std::string GetLastErrorText() override;
    bool CloseLink() override;
    // The open link's system drops and the replies that sessions dropped untaken.
    std::uint64_t GetReceiveLossCount() override;
    bool GetPortNames(CommLinkType type, std::span<std::string> names) override;

private:
    PlatformCommMediator& Mediator();
    QvNetSocketManager& Manager();

    PlatformCommMediator* mediator_ = nullptr;  // null: the program's
    QvNetSocketManager* manager_ = nullptr;
    SessionTiming timing_;
};

}  // namespace qv
