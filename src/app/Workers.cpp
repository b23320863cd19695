/*
 * Carries out discovery and configuration of a model on worker threads and reduces each run to an
 * exit code. Both Run bodies follow one path: refuse a missing progress sink, wrap the sink in a
 * proxy tied to the worker, take the shared lock, then call the model interface. The lock is held
 * until Run returns, so runs that share it take turns. Cancellation has its own exit code and adds
 * no error here; other exceptions become entries in the shared accumulator and end as a failed
 * run.
 */
#include "app/Workers.h"

#include <mutex>
#include <string>

#include "app/AppPreferences.h"
#include "app/OperationTexts.h"
#include "app/ProgressProxy.h"
#include "app/ZoApp.h"
#include "foundation/CriticalSection.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"
#include "modelaccess/ZoModel.h"

namespace qv {

bool ZoModelDiscovery::Discover(QvProgress& progress, ExceptionAccumulator& errors) {
    return model_.Discover(progress, errors);
}

bool ZoModelDiscovery::DiscoverNetwork(QvProgress& progress, ExceptionAccumulator& errors) {
    return model_.DiscoverNetwork(progress, errors);
}

// Both reads go to the advanced group and throw a coding error when the key is absent, so that
// group has to be registered before this is called.
FragmentationOptions FragmentationOptions::FromPreferences(const ZoApp& app) {
    if (!app.GetBoolPreference(Pref::kConfigureFragmentation)) return {};
    return {true, app.GetBoolPreference(Pref::kFragmentationEnabled)};
}

WkDiscoverThread::WkDiscoverThread(WorkerMessage startMessage, IModelDiscovery& model,
                                   CriticalSection& lock, ExceptionAccumulator& errors,
                                   bool networkOnly, IProgressSink* progress)
    : WorkerThread(startMessage, [this] { return Run(); }),
      model_(model),
      lock_(lock),
      errors_(errors),
      networkOnly_(networkOnly),
      progress_(progress) {}

std::uint32_t WkDiscoverThread::Run() {
    // Checked before the lock is taken, so a run without a sink returns at once even while another
    // worker holds the model.
    if (progress_ == nullptr) return kWorkerExitNoProgress;
    ProgressProxy proxy(*progress_, this);
    // Starts as failed so that a discovery answering false and one that throws leave by the same
    // return; only a true answer changes it.
    std::uint32_t result = kWorkerExitFailed;
    // Taken outside the try block, so the lock is still held while the handlers below add to the
    // accumulator.
    std::lock_guard guard(lock_);
    try {
        const bool found = networkOnly_ ? model_.DiscoverNetwork(proxy, errors_)
                                        : model_.Discover(proxy, errors_);
        if (found) result = kWorkerExitDone;
    } catch (const OperationCancelled&) {
        return kWorkerExitCancelled;
    } catch (QvException& error) {
        errors_.Add(std::move(error));
    } catch (...) {
        errors_.Add(QvError(OperationText::kUnexpectedDiscoveryError, ErrorRating_Error));
    }
    return result;
}

WkConfigureThread::WkConfigureThread(std::unique_ptr<IModelConfigurator> configurator,
                                     ConfigNode* node, CriticalSection& lock, ConfigureKind kind,
                                     ExceptionAccumulator& errors, bool rebootAfterwards,
                                     IProgressSink* progress, FragmentationOptions fragmentation)
    : WorkerThread(WorkerMessage::ConfigureStarted, [this] { return Run(); }),
      configurator_(std::move(configurator)),
      node_(node),
      lock_(lock),
      kind_(kind),
      errors_(errors),
      rebootAfterwards_(rebootAfterwards),
      progress_(progress) {
    // A null configurator is accepted here; Run later answers it with the failed exit code.
    if (configurator_) {
        configurator_->SetFragmentationOptions(fragmentation.configure, fragmentation.enabled);
    }
}

// Namespace shows the difference: for the whole model it gives true, for one node false. Kinds not
// listed, Communication among them, give false in both cases.
bool WkConfigureThread::RebootFollows(ConfigureKind kind, bool singleNode) {
    switch (kind) {
        case ConfigureKind::Full:
        case ConfigureKind::VirtualMatrix: return true;
        case ConfigureKind::Namespace:
        case ConfigureKind::LocalPreset: return !singleNode;
        default: return false;
    }
}

std::uint32_t WkConfigureThread::Run() {
    if (progress_ == nullptr) return kWorkerExitNoProgress;
    ProgressProxy proxy(*progress_, this);
    std::lock_guard guard(lock_);
    if (!configurator_) return kWorkerExitFailed;
    try {
        // With a node set, only the requested kind runs on it; the extra serial port pass below
        // belongs to whole-model runs.
        if (node_ != nullptr) {
            configurator_->ConfigureItem(errors_, proxy, node_, kind_);
        } else {
            configurator_->Configure(errors_, proxy, kind_);
            // A full configuration sets the serial ports too, as the
            // configuration on the calling thread does: otherwise a
            // verification right after it finds their settings differ.
            if (kind_ == ConfigureKind::Full) {
                configurator_->Configure(errors_, proxy, ConfigureKind::Communication);
            }
        }
        // Reached only when the passes above returned without throwing. Device failures that the
        // configurator merely adds to the accumulator do not hold the reboot back, since errors_
        // is not consulted here.
        if (rebootAfterwards_ && RebootFollows(kind_, node_ != nullptr)) {
            configurator_->Configure(errors_, proxy, ConfigureKind::Reboot);
        }
        return kWorkerExitDone;
    } catch (const OperationCancelled&) {
        return kWorkerExitCancelled;
    } catch (QvException& error) {
        // The caught error is replaced by a new one whose text starts with the general
        // configuration message, followed by the original text.
        const std::string text = std::string(OperationText::kUnableToConfigure) + error.GetText();
        errors_.Add(QvError(text.c_str(), ErrorRating_Error));
    } catch (...) {
        errors_.Add(QvError(OperationText::kUnableToConfigureAnomalous, ErrorRating_Error));
    }
    return kWorkerExitFailed;
}

}  // namespace qv
