/*
 * Carries out the serial download dialog's steps on a document. The two device steps show a wait
 * cursor and run inside RunDeviceCall, taking the model lock within the call, while ReadFacts just
 * copies values under that lock. Retune then moves the PC's own link to the new rate.
 * DocumentSerialServices ties these steps and the document's services together for the dialog.
 */
#include "ui/dialogs/logic/SerialDownloadSteps.h"

#include <mutex>

#include "app/AppPreferences.h"
#include "app/ConfigureCommands.h"
#include "app/DeviceCall.h"
#include "app/DeviceChecks.h"
#include "app/LinkCommands.h"
#include "app/WaitCursor.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "model/Enclosure.h"

namespace qv::ui {

// The values are copied under the lock so that the caller can use them after it is released. Ports
// count from 1 and bauds from 0, so port 1's rate is bauds[0].
SerialDownloadFacts DocumentSerialDownload::ReadFacts(const Enclosure& enclosure) {
    std::lock_guard guard(document_.GetModelLock());
    SerialDownloadFacts facts;
    facts.name = enclosure.GetName();
    facts.qvNetId = enclosure.GetQvNetID();
    facts.portCount = enclosure.GetSerialPortCount();
    for (std::int32_t port = 1; port <= facts.portCount; ++port) {
        facts.bauds.push_back(static_cast<std::uint32_t>(enclosure.GetSerialPortBaud(port)));
    }
    return facts;
}

bool DocumentSerialDownload::CheckResponding(ExceptionAccumulator& errors,
                                             const Enclosure& enclosure) {
    WaitCursor wait(document_.App().Frame());
    ConfigureServices& services = ConfigureServices::Instance();
    bool responding = false;
    const bool ran = RunDeviceCall(document_, [&](QvProgress&) {
        std::lock_guard guard(document_.GetModelLock());
        DeviceChecks checks(services.GetDeviceProbe(), services.GetPingTimeout());
        responding = checks.CheckDeviceResponding(errors, enclosure);
    });
    // Both flags are needed: ran tells whether the call was carried through, and responding holds
    // the device's answer.
    return ran && responding;
}

bool DocumentSerialDownload::ConfigurePort(ExceptionAccumulator& errors,
                                           const std::string& enclosureName, std::int32_t port) {
    ConfigureCommands commands(document_);
    // Declared outside the inner block because the result outlives the device call. The block's
    // end removes the wait cursor, and the model lock taken in the call is released before
    // FinishSerialPortConfigure runs.
    ConfigureCommands::SerialPortOutcome outcome;
    {
        WaitCursor wait(document_.App().Frame());
        const bool ran = RunDeviceCall(document_, [&](QvProgress& progress) {
            std::lock_guard guard(document_.GetModelLock());
            outcome = commands.ConfigureSerialPortOnDevice(enclosureName, port, false, errors,
                                                           progress);
        });
        // A call that did not run through leaves no outcome to finish, so the finishing step is
        // skipped.
        if (!ran) return false;
    }
    return commands.FinishSerialPortConfigure(outcome, errors);
}

bool DocumentSerialDownload::IsSerial() {
    return QvNetQuery::GetCommunicationSettings().GetType() == CommLinkType_Serial;
}

void DocumentSerialDownload::Retune(std::uint32_t baudRate) {
    ZoApp& app = document_.App();
    WaitCursor wait(app.Frame());
    // Port 1 is the starting value before the stored settings are loaded over it. The new baud
    // rate is set last, after loading, so that the stored rate cannot replace it.
    CommunicationSettings settings(CommLinkType_Serial, 1);
    app.LoadCommunicationSettings(settings, Pref::kLinkKindSerial);
    settings.SetUseOldFraming(app.GetBoolPreference(Pref::kUseOldSPFraming, Pref::kUserPreferences));
    // The stored settings name no device: the link in use on the same port
    // keeps the device it opened (a USB adapter's, say).
    const CommunicationSettings current = QvNetQuery::GetCommunicationSettings();
    // Type and port must both match, since a device path belongs to one particular port.
    if (current.GetType() == CommLinkType_Serial && current.GetPort() == settings.GetPort()) {
        settings.SetDevicePath(current.GetDevicePath());
    }
    settings.SetBaudRate(baudRate);
    app.SaveCommunicationSettings(settings, true);
    document_.GetLink().EstablishLink(false, CommLinkType_Serial, settings);
}

// The result holds pointers to the steps and to the document's services, and its callbacks refer
// to the document. Both arguments must therefore outlive the returned services.
SetSerialServices DocumentSerialServices(ZoDocument& document, DocumentSerialDownload& steps) {
    SetSerialServices services;
    ZoApp& app = document.App();
    services.prompt = &app.Prompt();
    services.errors = &app.GetErrorAccumulator();
    services.reportErrors = [&document] {
        // The announcement follows only when ReportErrors returns true.
        if (document.ReportErrors()) document.AnnounceErrors(true);
    };
    services.progress = &document.GetProgress();
    services.modelOperation = [&document](const std::function<void()>& update) {
        WaitCursor wait(document.App().Frame());
        // The lock is held for the whole update, so the update should be short and must not wait
        // for another thread that needs the model.
        std::lock_guard guard(document.GetModelLock());
        update();
    };
    services.devices = &steps;
    services.link = &steps;
    return services;
}

}  // namespace qv::ui
