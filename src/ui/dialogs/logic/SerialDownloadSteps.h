#pragma once
// The serial port settings dialog's download over the document: each
// device step is a device call (RunDeviceCall) that takes the model lock
// only while it runs, and the PC's link is the document's.

#include "ui/dialogs/logic/SetSerialDialogLogic.h"

namespace qv {
class ZoDocument;
}

namespace qv::ui {

class DocumentSerialDownload : public ISerialDownloadDevices, public ISerialDownloadLink {
public:
    explicit DocumentSerialDownload(ZoDocument& document) : document_(document) {}

    SerialDownloadFacts ReadFacts(const Enclosure& enclosure) override;
    // A cancelled call counts as a device that did not answer.
    bool CheckResponding(ExceptionAccumulator& errors, const Enclosure& enclosure) override;
    bool ConfigurePort(ExceptionAccumulator& errors, const std::string& enclosureName,
                       std::int32_t port) override;

    // The link layer's settings are those of a serial port.
    bool IsSerial() override;
    // The stored serial-port settings with the new rate, stored as the
    // start-up link and installed; the device of the link in use on the same
    // port and the framing preference are kept.
    void Retune(std::uint32_t baudRate) override;

private:
    ZoDocument& document_;
};

// The dialog's services over the document and the application: its prompt,
// accumulator, error report, progress display and model lock, and the
// download steps given.
SetSerialServices DocumentSerialServices(ZoDocument& document, DocumentSerialDownload& steps);

}  // namespace qv::ui
