#pragma once
// The Qt form of "Modify Serial Port Settings" over SetSerialDialogLogic.

#include <QDialog>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/HardwareDialogs.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/SetSerialDialogLogic.h"

namespace qv {
class IPrompt;
}

namespace qv::ui {

class SetSerialDialog : public QDialog {
    Q_OBJECT
public:
    // services: what "&OK" and "&Download" reach (see SetSerialServices);
    // the prompt also warns about copies at construction.
    SetSerialDialog(std::vector<Enclosure*> nodes, std::int32_t initialPort,
                    SetSerialServices services, QWidget* parent = nullptr);
    ~SetSerialDialog() override;

    // How the dialog ended: Cancel, Changed (OK, or Cancel after the model
    // was written) or DownloadStopped.
    SerialPortDialogResult Result() const {
        return result_ == SerialPortDialogResult::Cancel ? logic_->CancelResult() : result_;
    }
    const SetSerialDialogLogic& Logic() const { return *logic_; }

private:
    void Render();
    void OnOk();
    void OnDownload();
    void End(SetSerialDialogLogic::Ending ending);

    SetSerialServices services_;
    std::unique_ptr<SetSerialDialogLogic> logic_;
    DialogBinder binder_;
    SerialPortDialogResult result_ = SerialPortDialogResult::Cancel;
};

}  // namespace qv::ui
