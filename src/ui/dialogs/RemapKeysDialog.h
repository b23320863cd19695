#pragma once
// "Remap Keys": the panel picture with one key button per key, the VM combo,
// the dedicated-channel button and a six-pane status bar. The logic
// (RemapKeysLogic) does the work; this form draws it and passes events on.

#include <QAbstractButton>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/ViewHint.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/remap/RemapKeysLogic.h"
#include "ui/framework/MessageBar.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace qv {
class ZoDocument;
}

namespace qv::ui {

class StatusProgressBar;
class RemapKeysDialog;

// One key of the panel: paints its class's bitmap (normal, pressed or
// focused) from the image registry, selects its key when it gets the focus,
// and takes the key keyboard (digits, D S N G L V, Enter).
class WinRemapButton : public QAbstractButton {
public:
    // index: the key's position, or RemapKeysLogic::kDedicatedKey.
    WinRemapButton(RemapKeysDialog& dialog, int index, QWidget* parent);
    int Index() const { return index_; }
    // The image id painted now.
    std::optional<int> PaintedImage() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    RemapKeysDialog& dialog_;
    int index_;
};

class RemapKeysDialog : public ZoDialogView, public IDocumentListener {
public:
    // The dialog initialises at once; Opened() says whether it may show.
    // With a document, the dialog follows its hints while it lives.
    RemapKeysDialog(AbstractZoModel& model, PushbuttonController& controller, IPrompt& prompt,
                    ISingleBusModeDialog& singleBus, remap::IKeyPanelDevice& device,
                    remap::IRemapKeysHost& host, bool realTime, QWidget* parent = nullptr,
                    ZoDocument* document = nullptr);
    ~RemapKeysDialog() override;

    bool Opened() const { return opened_; }
    remap::RemapKeysLogic& Logic() { return logic_; }
    WinRemapButton* KeyButton(int index) const;
    WinRemapButton* DedicatedButton() const { return dedicatedButton_; }

    // Shows again what the logic holds, and ends the dialog when it says so.
    void Sync();
    void KeyFocused(int index);
    void KeyClicked(int index);
    bool KeyDown(int index, int key);

    int exec() override;
    void accept() override;
    void reject() override;
    MessageBar* GetMessageBar() override { return statusBar_; }
    void UpdateFromHint(int hint, const ZoViewHint* detail) override;
    void OnDocumentUpdate(const ZoViewHint* hint) override;

    // The menu bar on top: the panel and the controls move down by its
    // height. The listener runs at the end of every Sync.
    void SetMenuBar(QWidget* bar, std::function<void()> syncListener);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class DialogHost;
    class CallRunner;

    std::unique_ptr<DialogHost> dialogHost_;
    std::unique_ptr<CallRunner> runner_;
    remap::RemapKeysLogic logic_;
    DialogBinder binder_;
    std::vector<WinRemapButton*> keys_;
    WinRemapButton* dedicatedButton_ = nullptr;
    QComboBox* combo_ = nullptr;
    QLabel* statusBitmap_ = nullptr;
    QLabel* passwordPicture_ = nullptr;
    MessageBar* statusBar_ = nullptr;
    std::unique_ptr<StatusProgressBar> progress_;
    ZoDocument* document_ = nullptr;
    bool opened_ = false;
    bool ending_ = false;
    int top_ = 0;
    std::function<void()> syncListener_;

    friend class DialogHost;
    friend class CallRunner;
};

// The panel's requests through the model's device operations and the query
// layer (reboot).
class ModelKeyPanelDevice : public remap::IKeyPanelDevice {
public:
    bool SendKey(RemapButton& key, ExceptionAccumulator& errors, std::uint32_t qvNetId) override;
    bool ConfigureAllButtons(PushbuttonController& panel, ExceptionAccumulator& errors,
                             QvProgress& progress) override;
    bool ConfigureMonitorDestination(PushbuttonController& panel, ExceptionAccumulator& errors,
                                     QvProgress& progress) override;
    bool ConfigurePassword(AbstractController& panel, ExceptionAccumulator& errors,
                           QvProgress& progress) override;
    bool Reboot(ExceptionAccumulator& errors, std::uint32_t qvNetId) override;
};

}  // namespace qv::ui
