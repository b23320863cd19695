/*
 * Draws a controller's key panel as a fixed-size dialog with one button for each key, and opens
 * that dialog for a given controller. Clicks, key presses, focus changes and document hints are
 * passed to the logic object, and Sync() then copies the logic's state back into the widgets. The
 * dialog closes from Sync() once the logic reports an outcome, or directly when it never opened or
 * its controller is gone. Device calls run on a worker thread while the disabled dialog waits and
 * updates its progress bar. The constructor must succeed in initialising the logic before any
 * widget exists, which opened_ records.
 */
#include "ui/dialogs/RemapKeysDialog.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <exception>
#include <thread>

#include "app/DeviceCall.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "modelaccess/ZoModel.h"
#include "model/PushbuttonController.h"
#include "ui/QtPorts.h"
#include "ui/StatusProgressBar.h"
#include "ui/dialogs/ControllerDialogs.h"
#include "ui/dialogs/RemapKeysMenus.h"
#include "ui/AboutDialog.h"
#include "ui/dialogs/logic/HelpTopics.h"
#include "ui/dialogs/logic/UiTexts.h"
#include "foundation/IHelpViewer.h"
#include "ui/dialogs/logic/remap/RemapTexts.h"
#include "ui/framework/ImageRegistry.h"

namespace qv::ui {

using remap::RemapKeysLogic;
using L = RemapKeysLogic;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The key keyboard's code of a Qt key press; 0 for any other key.
int KeyCode(const QKeyEvent& event) {
    const int key = event.key();
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter. Both count here,
    // since the keypad is excluded for digits only.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return remap::KeyEntryState::kEnter;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Only the digits of the main keyboard.
        if (event.modifiers() & Qt::KeypadModifier) return 0;
        return '0' + (key - Qt::Key_0);
    }
    // Qt gives the same key value with or without Shift, so "b" and "B" both become 'B'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    return 0;
}

// A short text for the key's binding: a letter for the class and its number.
QString KeyFace(const RemapButton& key) {
    // A number of zero or less leaves the letter alone: source channel 12 gives "S12", channel 0
    // gives "S".
    auto with = [](const char* letter, std::int32_t number) {
        return number > 0 ? QString::fromLatin1(letter) + QString::number(number)
                          : QString::fromLatin1(letter);
    };
    switch (key.GetKeyClass()) {
        case ZoCoreKeyClass_Source: return with("S", key.GetChannel());
        case ZoCoreKeyClass_Destination: return with("D", key.GetChannel());
        case ZoCoreKeyClass_SourceIndex: return with("s", key.GetChannel());
        case ZoCoreKeyClass_DestinationIndex: return with("d", key.GetChannel());
        case ZoCoreKeyClass_VirtualMatrix:
            return key.GetVM() == RemapButton::kNoVM ? QStringLiteral("V")
                                                     : QStringLiteral("V%1").arg(key.GetVM());
        case ZoCoreKeyClass_Macro:
            // A local preset wins over a global one: local 3 gives "L3", local 0 with global 5
            // gives "G5", and with neither set the face is a bare "G".
            return key.GetLocalPreset() ? with("L", key.GetLocalPreset())
                                        : with("G", key.GetGlobalPreset());
        case ZoCoreKeyClass_Noop: return QStringLiteral("-");
        default: return QStringLiteral("?");
    }
}

// Pixels between the picture and the first row of controls. Unlike the key sizes, these two values
// do not follow the picture's scale.
constexpr int kRowGap = 10;
constexpr int kControlHeight = 26;

}  // namespace

// --- The key button ---------------------------------------------------------------------

WinRemapButton::WinRemapButton(RemapKeysDialog& dialog, int index, QWidget* parent)
    : QAbstractButton(parent), dialog_(dialog), index_(index) {
    // The dedicated key takes focus by mouse only, so Tab passes it by; the other keys are reached
    // by Tab and by click.
    setFocusPolicy(index == L::kDedicatedKey ? Qt::ClickFocus : Qt::StrongFocus);
    // No layout manages the keys, so the button must give itself a size; the dialog only moves it
    // into place.
    resize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] { dialog_.KeyClicked(index_); });
}

QSize WinRemapButton::sizeHint() const {
    const int edge = static_cast<int>(static_cast<float>(remap::kKeyEdge) *
                                      dialog_.Logic().Scale().picture);
    return {edge, edge};
}

// Picks the image for the key's present state, or nothing when there is no key to show. The
// buttons are created once in the dialog's constructor, so the index is checked against the
// current key count before the logic is asked for a bitmap.
std::optional<int> WinRemapButton::PaintedImage() const {
    RemapKeysLogic& logic = dialog_.Logic();
    if (logic.ControllerGone()) return std::nullopt;
    if (index_ != L::kDedicatedKey && index_ >= logic.KeyCount()) return std::nullopt;
    const std::optional<int> base = logic.KeyBitmap(index_);
    if (!base) return std::nullopt;
    // Normal, pressed, focused.
    if (isDown()) return *base + 1;
    // Tested after isDown(), because a key being clicked usually has the focus too and the pressed
    // picture must win. With a base of 100, pressed is 101, focused 102 and normal 100.
    if (hasFocus()) return *base + 2;
    return *base;
}

void WinRemapButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const std::optional<int> image = PaintedImage();
    if (image) {
        painter.drawPixmap(rect(), ImageRegistry::Image(*image, size()));
        // What the key does, written on the key's top.
        const QRectF face = ImageRegistry::KeyLegendArea(*image, size());
        // Key() is asked for only when PaintedImage() found an image, so a vanished controller or
        // an index past the key count never gets here.
        const QString legend = KeyFace(dialog_.Logic().Key(index_));
        QFont font = painter.font();
        font.setBold(true);
        // As large as the top allows, smaller for a long binding.
        int pixels = std::max(static_cast<int>(face.height() * 0.45), 6);
        font.setPixelSize(pixels);
        // A face 40 pixels high starts at 18 and loses one pixel per turn until the text fits with
        // 2 pixels to spare. It stops at 6 even if the text is still too wide, so the loop always
        // ends.
        while (pixels > 6 && QFontMetrics(font).horizontalAdvance(legend) > face.width() - 2) {
            font.setPixelSize(--pixels);
        }
        painter.setFont(font);
        painter.setPen(QColor(20, 24, 30));
        painter.drawText(face, Qt::AlignCenter, legend);
    } else {
        painter.fillRect(rect(), palette().button());
        // With a one-pixel pen drawRect() paints one pixel beyond the given width and height, so
        // the rectangle is reduced to keep the right and bottom edges inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void WinRemapButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    dialog_.KeyFocused(index_);
}

// Offers digits, letters and Enter to the logic first. Whatever has no code, such as Space or
// Escape, and whatever the logic does not handle goes to the base class, which keeps the usual
// button behaviour.
void WinRemapButton::keyPressEvent(QKeyEvent* event) {
    const int code = KeyCode(*event);
    if (code != 0 && dialog_.KeyDown(index_, code)) {
        event->accept();
        update();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// --- The dialog's host and device-call runner -------------------------------------------

// The application's host, with the progress bar in the dialog's own status bar.
class RemapKeysDialog::DialogHost : public remap::IRemapKeysHost {
public:
    DialogHost(RemapKeysDialog& dialog, remap::IRemapKeysHost& app) : dialog_(dialog), app_(app) {}
    ExceptionAccumulator& Errors() override { return app_.Errors(); }
    void ReportErrors() override { app_.ReportErrors(); }
    void ShowErrorDialog(bool show) override { app_.ShowErrorDialog(show); }
    bool GetBoolPreference(const std::string& name) override {
        return app_.GetBoolPreference(name);
    }
    // The old bar is destroyed before a new one is made, so two never share the message pane. The
    // application's host is told afterwards in either case.
    void ShowProgressBar(bool shown) override {
        dialog_.progress_.reset();
        if (shown) {
            dialog_.progress_ = std::make_unique<StatusProgressBar>(QString(), 100, 100, true,
                                                                    L::kPaneMessage, &dialog_);
            dialog_.progress_->Show(true);
        }
        app_.ShowProgressBar(shown);
    }

private:
    RemapKeysDialog& dialog_;
    remap::IRemapKeysHost& app_;
};

// Each device call on a thread of its own while the dialog, disabled, waits
// through the program's device-call waiter and feeds the progress bar.
class RemapKeysDialog::CallRunner : public IDeviceCallRunner {
public:
    explicit CallRunner(RemapKeysDialog& dialog) : dialog_(dialog) {}
    // Returns only when the call has finished, and throws in the caller's thread whatever the call
    // threw. The logic can therefore use it like a plain function call.
    void Run(const std::function<void()>& call) override {
        // What the panes say about the call shows while it runs.
        const auto& panes = dialog_.logic_.Panes();
        // Written directly because Sync() runs only after the logic's method has returned; until
        // then the panes would keep their old text.
        for (int pane = 0; pane < L::kPaneCount && pane < dialog_.statusBar_->PaneCount(); ++pane) {
            dialog_.statusBar_->SetPaneText(pane, Q(panes[static_cast<std::size_t>(pane)]));
        }
        // Keeps clicks and key presses from starting another command while the worker is still
        // busy with this one.
        dialog_.setEnabled(false);
        std::atomic<bool> done{false};
        std::exception_ptr failure;
        // The worker uses this function's locals by reference, so it must be joined before they go
        // out of scope. An exception leaving a thread function would end the program, hence the
        // catch of everything.
        std::thread worker([&] {
            try {
                call();
            } catch (...) {
                failure = std::current_exception();
            }
            // Set last and on both paths; after a failure without it the wait below would never
            // end.
            done = true;
        });
        // The bar is updated here and not in the worker, because Qt widgets may be touched only
        // from the GUI thread. The bar is optional, so it is tested each time.
        WaitModally([&] {
            if (dialog_.progress_) dialog_.progress_->UpdatePercent(dialog_.logic_.Relay().Percent());
            return done.load();
        });
        // After the join the worker's write to failure is complete and visible here.
        worker.join();
        // Done before the rethrow, so that a failed call does not leave the dialog disabled.
        dialog_.setEnabled(true);
        if (failure) std::rethrow_exception(failure);
    }

private:
    RemapKeysDialog& dialog_;
};

// --- The dialog ---------------------------------------------------------------------------

RemapKeysDialog::RemapKeysDialog(AbstractZoModel& model, PushbuttonController& controller,
                                 IPrompt& prompt, ISingleBusModeDialog& singleBus,
                                 remap::IKeyPanelDevice& device, remap::IRemapKeysHost& host,
                                 bool realTime, QWidget* parent, ZoDocument* document)
    : ZoDialogView(parent),
      dialogHost_(std::make_unique<DialogHost>(*this, host)),
      runner_(std::make_unique<CallRunner>(*this)),
      logic_(model, controller,
             remap::RemapKeysServices{prompt, singleBus, device, *runner_, *dialogHost_}, realTime),
      document_(document) {
    setWindowTitle(QString::fromLatin1(remap_text::kCaption));
    setWindowIcon(ImageRegistry::Icon(image_id::kApplicationIcon));
    // On failure the dialog stays without child widgets. Sync(), exec(), reject(), SetMenuBar()
    // and paintEvent() test opened_ for this reason, and any new method that touches the widgets
    // must do the same.
    opened_ = logic_.OnInitDialog(remap::IsRemapImage, fontMetrics().height());
    if (!opened_) return;

    const remap::PanelGeometry& g = logic_.Geometry();
    setFixedSize(g.window.width, g.window.height);
    const auto& positions = logic_.KeyPositions();
    // Key i gets the control id kFirstKey + i, which KeyClicked() relies on when it turns an index
    // into a command. The keys are appended in index order so that KeyButton() can look them up by
    // position.
    for (int i = 0; i < logic_.KeyCount(); ++i) {
        auto* key = binder_.Bind(L::kFirstKey + i, new WinRemapButton(*this, i, this));
        key->move(positions[static_cast<std::size_t>(i)].x, positions[static_cast<std::size_t>(i)].y);
        keys_.push_back(key);
    }

    const float s = logic_.Scale().picture;
    // Converts picture coordinates to window pixels, cutting fractions: 25 at scale 0.5 becomes
    // 12. Only the label's rectangle needs it; the key positions are used as the logic gives them.
    auto scaled = [s](int v) { return static_cast<int>(static_cast<float>(v) * s); };
    if (const auto at = logic_.DedicatedPosition()) {
        const remap::Rect& label = logic_.Variant().dedicatedLabel;
        auto* dedicated = binder_.Bind(L::kDedicatedLabel, new QLabel(this));
        dedicated->setGeometry(scaled(label.x), scaled(label.y), scaled(label.width),
                               scaled(label.height));
        auto* channel = binder_.Bind(L::kChannelLabel, new QLabel(this));
        channel->setGeometry(scaled(label.x), scaled(label.Bottom()), scaled(label.width) + 16,
                             scaled(label.height));
        dedicatedButton_ =
            binder_.Bind(L::kDedicatedButton, new WinRemapButton(*this, L::kDedicatedKey, this));
        dedicatedButton_->move(at->x, at->y);
    }

    // The first control row starts below the picture. With a top margin of 10 and a picture 400
    // high, y0 is 420 and y1 is 420 + 26 + 6 = 452.
    const int y0 = g.my + g.picture.height + kRowGap;
    const int y1 = y0 + kControlHeight + 6;
    auto* vmLabel = binder_.Bind(L::kVMLabel, new QLabel(this));
    vmLabel->setGeometry(g.mx, y0, 140, kControlHeight);
    combo_ = binder_.Bind(L::kVMCombo, new QComboBox(this));
    combo_->setGeometry(g.mx + 145, y0, 160, kControlHeight);
    // Qt emits this signal for changes made by code as well as by the user, and with -1 when the
    // list becomes empty, so OnSelectVM() can be reached without a user's choice.
    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int entry) {
        logic_.OnSelectVM(entry);
        Sync();
    });

    auto* finish = binder_.Bind(L::kFinish, new QPushButton(this));
    auto* cancel = binder_.Bind(L::kCancel, new QPushButton(this));
    // Both buttons are placed from the right edge. In a window 800 wide with a margin of 10,
    // Finish covers 610 to 695 and Cancel 700 to 785.
    finish->setGeometry(g.window.width - g.mx - 180, y0, 85, kControlHeight);
    cancel->setGeometry(g.window.width - g.mx - 90, y0, 85, kControlHeight);
    // Enter on a focused key goes to that key first and can reach this default button only when
    // the logic leaves it unhandled.
    finish->setDefault(true);
    connect(finish, &QPushButton::clicked, this, &RemapKeysDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &RemapKeysDialog::reject);

    // These two pictures are not bound to the binder, so Sync() sets the status image and the
    // password picture's visibility by hand.
    statusBitmap_ = Named(new QLabel(this), L::kStatusBitmap);
    statusBitmap_->setGeometry(g.mx, y1, kControlHeight, kControlHeight);
    passwordPicture_ = Named(new QLabel(this), L::kPasswordPicture);
    passwordPicture_->setGeometry(g.mx + 32, y1, kControlHeight, kControlHeight);
    passwordPicture_->setPixmap(
        ImageRegistry::Image(L::kPasswordBitmap, {kControlHeight, kControlHeight}));
    auto* passwordOk = binder_.Bind(L::kPasswordOk, new QPushButton(this));
    passwordOk->setGeometry(g.mx + 64, y1, 50, kControlHeight);
    auto* passwordEsc = binder_.Bind(L::kPasswordEsc, new QPushButton(this));
    passwordEsc->setGeometry(g.mx + 118, y1, 50, kControlHeight);
    for (auto* button : {passwordOk, passwordEsc}) {
        const int id = button == passwordOk ? L::kPasswordOk : L::kPasswordEsc;
        // The id is captured by value because the loop's variables are gone by the time the button
        // is clicked.
        connect(button, &QPushButton::clicked, this, [this, id] {
            logic_.OnCommand(id);
            Sync();
        });
    }

    statusBar_ = new MessageBar({QString(), QString(), QString(), QString(), QString()}, this);
    statusBar_->setObjectName(QStringLiteral("c%1").arg(L::kStatusBar));
    statusBar_->setSizeGripEnabled(false);
    statusBar_->setGeometry(0, g.window.height - 24, g.window.width, 24);
    // Panes 0 to 3 end at fixed edges, pane 4 125 pixels before the dialog's
    // width, pane 5 takes the rest. The label pane is never narrower than its
    // text; the fixed edges after it move by what it needed more.
    int left = 0;
    // Example: a label pane from 0 to 60 has 56 usable pixels. If its text needs 70, moved becomes
    // 14, the pane ends at 74, and a following fixed edge of 120 becomes 134. Edges measured from
    // the window's width do not shift.
    int moved = 0;
    for (int pane = 0; pane < L::kPaneCount; ++pane) {
        const bool fixedEdge = pane < static_cast<int>(L::kPaneEdges.size());
        int right = fixedEdge ? L::kPaneEdges[static_cast<std::size_t>(pane)] + moved
                              : (pane == L::kPaneMessage ? g.window.width - 125 : g.window.width);
        if (auto* label = statusBar_->findChild<QLabel*>(QStringLiteral("pane%1").arg(pane))) {
            int width = std::max(right - left - 4, 8);
            if (pane == L::kPaneLabel) {
                label->setFrameStyle(QFrame::NoFrame);
                const int needed = label->fontMetrics().horizontalAdvance(
                                       QString::fromLatin1(remap_text::kKeyStatus)) +
                                   8;
                if (width < needed) {
                    moved += needed - width;
                    right += needed - width;
                    width = needed;
                }
            }
            label->setFixedWidth(width);
        }
        // Advanced even when the pane has no label, so that the panes after it keep their places.
        left = right;
    }

    // Moves from key to key are left to KeyFocused(). A null widget means the application lost the
    // focus, and other windows are ignored too, so switching away does not count as leaving the
    // keys. Passing this as context ends the connection with the dialog.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* /*old*/, QWidget* now) {
        if (now != nullptr && now->window() == this && dynamic_cast<WinRemapButton*>(now) == nullptr)
            logic_.OnFocusElsewhere();
    });
    // Registered only now, because a document update leads to Sync(), which needs all the widgets
    // above.
    if (document_) document_->AddListener(*this);
    Sync();
    // The dialog itself is not shown yet, so isVisible() would be false; isVisibleTo() tells
    // whether the combo will appear along with it.
    if (combo_->isVisibleTo(this)) combo_->setFocus();
}

RemapKeysDialog::~RemapKeysDialog() {
    // The document can outlive the dialog, so it must not keep it as a listener.
    if (document_) document_->RemoveListener(*this);
}

// Gives null for an index out of range. The dedicated key is kept in dedicatedButton_ and is not
// part of this list.
WinRemapButton* RemapKeysDialog::KeyButton(int index) const {
    if (index < 0 || index >= static_cast<int>(keys_.size())) return nullptr;
    return keys_[static_cast<std::size_t>(index)];
}

// Brings every widget in line with the logic and then closes the dialog if the logic has an
// outcome. Call it after any logic call that may change what is shown; without it neither the
// change nor the closing takes effect.
void RemapKeysDialog::Sync() {
    if (!opened_) return;
    setWindowTitle(Q(logic_.Title()));
    binder_.Render(logic_.State());
    if (const ControlState* bitmap = logic_.State().Find(L::kStatusBitmap)) {
        // The control's text carries the image number. An empty text is read as 0, because
        // std::stoi throws when it finds no digits.
        statusBitmap_->setPixmap(ImageRegistry::Image(std::stoi(bitmap->text.empty() ? "0" : bitmap->text),
                                                      {kControlHeight, kControlHeight}));
    }
    if (const ControlState* picture = logic_.State().Find(L::kPasswordPicture)) {
        passwordPicture_->setVisible(picture->visible);
    }
    const auto& panes = logic_.Panes();
    for (int pane = 0; pane < L::kPaneCount && pane < statusBar_->PaneCount(); ++pane) {
        statusBar_->SetPaneText(pane, Q(panes[static_cast<std::size_t>(pane)]));
    }
    if (progress_) progress_->Place();
    for (auto* key : keys_) key->update();
    if (dedicatedButton_) dedicatedButton_->update();
    if (syncListener_) syncListener_();
    // The outcome stays set in the logic, so a Sync() that comes while the dialog is closing would
    // otherwise end it a second time.
    if (ending_) return;
    if (logic_.Result() == L::Outcome::Ok) {
        ending_ = true;
        // Calls done() and not accept(), which would send Finish to the logic again.
        QDialog::done(QDialog::Accepted);
    } else if (logic_.Result() == L::Outcome::Cancel) {
        ending_ = true;
        QDialog::done(QDialog::Rejected);
    }
}

void RemapKeysDialog::KeyFocused(int index) {
    logic_.OnKeyFocus(index);
    Sync();
}

void RemapKeysDialog::KeyClicked(int index) {
    // Translates the index back to the id given in the constructor: key 3 becomes kFirstKey + 3,
    // while the dedicated key has an id of its own.
    logic_.OnCommand(index == L::kDedicatedKey ? L::kDedicatedButton : L::kFirstKey + index);
    Sync();
}

// The result tells the button whether to accept the key press or pass it to its base class. The
// logic's state is shown in both cases.
bool RemapKeysDialog::KeyDown(int index, int key) {
    const bool handled = logic_.OnKeyDown(index, key).handled;
    Sync();
    return handled;
}

int RemapKeysDialog::exec() {
    // A dialog that failed to open has nothing to show, so the caller gets the same answer as for
    // a cancel.
    if (!opened_) return QDialog::Rejected;
    return ZoDialogView::exec();
}

// Only asks the logic to finish. The dialog stays open unless the logic sets an outcome, which
// Sync() then acts on.
void RemapKeysDialog::accept() {
    logic_.OnCommand(L::kFinish);
    Sync();
}

void RemapKeysDialog::reject() {
    // With no opened panel or no controller left there is nothing to ask the logic, so the dialog
    // closes at once. Otherwise Cancel, Escape and the close box all go through the logic's Cancel
    // command.
    if (!opened_ || logic_.ControllerGone()) {
        QDialog::reject();
        return;
    }
    logic_.OnCommand(L::kCancel);
    Sync();
}

void RemapKeysDialog::UpdateFromHint(int hint, const ZoViewHint* /*detail*/) {
    logic_.UpdateFromHint(hint);
    Sync();
}

void RemapKeysDialog::OnDocumentUpdate(const ZoViewHint* hint) {
    // An update without a hint says nothing about what changed, so it is treated as a full
    // rebuild.
    UpdateFromHint(hint ? static_cast<int>(hint->kind) : L::kHintRebuild, hint);
}

// Makes room for a menu bar by moving the content down and enlarging the window. Each call with a
// bar shifts everything again, so it is meant to be called once. The listener is stored even when
// there is no bar, and Sync() calls it before any closing.
void RemapKeysDialog::SetMenuBar(QWidget* bar, std::function<void()> syncListener) {
    syncListener_ = std::move(syncListener);
    if (bar == nullptr || !opened_) return;
    const int height = bar->sizeHint().height();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Children that are windows of their own, such as popups, have screen positions and must
        // not move with the content.
        if (child != bar && !child->isWindow()) child->move(child->x(), child->y() + height);
    }
    // The background is painted and not a child widget, so paintEvent() needs this offset to stay
    // under the moved keys. With a margin of 10 and a bar 22 high it is drawn at 32.
    top_ += height;
    setFixedSize(width(), height + this->height());
    bar->setGeometry(0, 0, width(), height);
    update();
}

void RemapKeysDialog::paintEvent(QPaintEvent* /*event*/) {
    if (!opened_) return;
    const remap::PanelGeometry& g = logic_.Geometry();
    const int background = logic_.Variant().backgroundId;
    if (!remap::IsRemapImage(background)) return;
    QPainter painter(this);
    painter.drawPixmap(g.mx, g.my + top_,
                       ImageRegistry::Image(background, {g.picture.width, g.picture.height}));
}

// --- The panel's device requests ---------------------------------------------------------

bool ModelKeyPanelDevice::SendKey(RemapButton& key, ExceptionAccumulator& errors,
                                  std::uint32_t qvNetId) {
    return key.Configure(errors, qvNetId);
}

// Like the other requests here, this hands the work to the model object and returns its result
// unchanged, so the logic depends on the device interface alone.
bool ModelKeyPanelDevice::ConfigureAllButtons(PushbuttonController& panel,
                                              ExceptionAccumulator& errors, QvProgress& progress) {
    return panel.ConfigureAllButtons(errors, progress);
}

bool ModelKeyPanelDevice::ConfigureMonitorDestination(PushbuttonController& panel,
                                                      ExceptionAccumulator& errors,
                                                      QvProgress& progress) {
    return panel.ConfigureMonitorDestination(errors, progress);
}

bool ModelKeyPanelDevice::ConfigurePassword(AbstractController& panel,
                                            ExceptionAccumulator& errors, QvProgress& progress) {
    return panel.ConfigurePassword(errors, progress);
}

bool ModelKeyPanelDevice::Reboot(ExceptionAccumulator& errors, std::uint32_t qvNetId) {
    QvNetQuery query;
    return query.Reboot(errors, qvNetId);
}

// --- The port ------------------------------------------------------------------------------

namespace {

// The running application as the dialog's host.
class ZoAppRemapHost : public remap::IRemapKeysHost {
public:
    explicit ZoAppRemapHost(ZoApp& app) : app_(app) {}
    ExceptionAccumulator& Errors() override { return app_.GetErrorAccumulator(); }
    void ReportErrors() override { app_.GetErrorAccumulator().Report(); }
    void ShowErrorDialog(bool show) override { app_.ShowErrorDialog(show); }
    bool GetBoolPreference(const std::string& name) override {
        return app_.GetBoolPreference(name);
    }
    // Empty because DialogHost shows the bar in the dialog's own status bar and merely passes the
    // call on to this host.
    void ShowProgressBar(bool /*shown*/) override {}

private:
    ZoApp& app_;
};

}  // namespace

// Returns true only when the dialog ended with an accepted outcome. A controller that is not a
// pushbutton panel gives false without opening anything, and so do a failed start and a cancel.
bool QtDialogs::RemapControllerKeys(AbstractZoModel& model, AbstractController& controller,
                                    bool vmView) {
    auto* panel = dynamic_cast<PushbuttonController*>(&controller);
    if (panel == nullptr) return false;
    ZoApp& app = GetZoApp();
    // The dialog keeps references to the host and the objects that follow, so they are declared
    // before it and are destroyed after it.
    ZoAppRemapHost host(app);
    QtSingleBusModeDialog singleBus(parent_);
    ModelKeyPanelDevice device;
    // The desktop's document, when the model is its own, so that the dialog
    // follows its hints.
    ZoDocument* document =
        document_ != nullptr &&
                static_cast<AbstractZoModel*>(&document_->GetModel()) == &model
            ? document_
            : nullptr;
    ModelRealTimeDevice realTime;
    RemapKeysDialog dialog(model, *panel, app.Prompt(), singleBus, device, host, false, parent_,
                           document);
    // The menu bar's help commands are the application's.
    new RemapKeysMenus(dialog, realTime, [&app, &dialog](int id) {
        // An id that is neither the About command nor a known help command does nothing, and
        // neither does a help command when there is no viewer.
        if (id == kAboutCommand) {
            AboutDialog::Run(app, &dialog);
        } else if (const HelpCommand* help = FindHelpCommand(id); help && app.HelpViewer()) {
            app.HelpViewer()->ShowTopic(ui_text::kHelpFile, help->topic);
        }
    });
    // The constructor has already synchronised once, before this mode was set, so a second Sync()
    // is needed for the dialog to appear in the requested view.
    dialog.Logic().SetViewMode(vmView);
    dialog.Sync();
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace qv::ui
