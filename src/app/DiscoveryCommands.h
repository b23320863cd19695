#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/WorkerMessages.h"

namespace qv {

class CommandRegistry;
class CriticalSection;
class ExceptionAccumulator;
class IModelDiscovery;
class ZoDocument;
class ZoModel;

namespace CommandId {
inline constexpr std::uint32_t kDiscoverSystem = 32787;
inline constexpr std::uint32_t kDiscoverHardwareOnly = 33473;
}  // namespace CommandId

// The discovery commands of one document: a discovery of the live system
// into a model runs on the document's one worker and returns at once; the
// main window ends the operation when the worker reports.
class DiscoveryCommands {
public:
    // How a model is discovered; the default discovers through the model.
    using DiscoveryFactory = std::function<std::unique_ptr<IModelDiscovery>(ZoModel&)>;

    explicit DiscoveryCommands(ZoDocument& document);
    ~DiscoveryCommands();
    DiscoveryCommands(const DiscoveryCommands&) = delete;
    DiscoveryCommands& operator=(const DiscoveryCommands&) = delete;

    // "Discover System" (network-only false) and "Discover Hardware only".
    void OnDiscover(bool networkOnly);

    // Into the document's own model, under its model lock.
    bool StartDiscovery(ExceptionAccumulator& errors, bool networkOnly);
    // The link kind and busy checks, the start, and the document loses its
    // file name.
    bool StartDiscoveryInto(ExceptionAccumulator& errors, bool networkOnly, ZoModel& model,
                            CriticalSection& lock);
    // The whole discovery into the document's own model, waited for here
    // (automation): the same checks and ends as the worker's; true only when
    // devices were found and everything they hold was read.
    bool DiscoverAndWait(ExceptionAccumulator& errors);
    // The start alone, for any model and lock and start message; the callers
    // check busy themselves.
    bool LaunchDiscovery(ExceptionAccumulator& errors, bool networkOnly, ZoModel& model,
                         CriticalSection& lock, WorkerMessage startMessage);

    void SetDiscoveryFactory(DiscoveryFactory factory) { factory_ = std::move(factory); }

    // The two commands with their rule (an empty model, no worker).
    void Register(CommandRegistry& registry, const std::shared_ptr<DiscoveryCommands>& owner);

private:
    // "Current Communication Settings - " and the link, read inside a link
    // scope (RunInLinkScope); a failure answers false.
    // A link is chosen and comes up, and no worker holds the model; the
    // link's status text for the status bar.
    bool ReadyToDiscover(ExceptionAccumulator& errors, std::string& status);
    bool LinkStatus(ExceptionAccumulator& errors, std::string& status);
    bool Launch(ExceptionAccumulator& errors, bool networkOnly, ZoModel& model,
                CriticalSection& lock, WorkerMessage startMessage, const std::string& status);

    ZoDocument& document_;
    DiscoveryFactory factory_;
    // What the running worker discovers through; replaced at each start.
    std::unique_ptr<IModelDiscovery> discovery_;
};

// Registers the discovery commands of the document; answers them so that
// tests can set their seams.
std::shared_ptr<DiscoveryCommands> RegisterDiscoveryCommands(ZoDocument& document,
                                                             CommandRegistry& registry);

}  // namespace qv
