// The catalogue before any Qt header: it names things Qt defines as macros.
#include "hwdb/SignalCatalogue.h"

#include "ui/dialogs/SignalNamesDialogs.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/AppPorts.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "ui/QtPorts.h"
#include "ui/dialogs/logic/DialogTexts.h"
#include "ui/dialogs/logic/SignalNamesTexts.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {

namespace T = ui_text;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Scans from the top and returns the first selected row, or nothing when no row is marked. The
// lists it is used on allow a single selection, so the first hit is the only one.
std::optional<int> SelectedRow(const ZoListControl& list) {
    for (int row = 0; row < list.RowCount(); ++row) {
        if (list.topLevelItem(row)->isSelected()) return row;
    }
    return std::nullopt;
}

// Replaces the whole content of a list, which also drops its selection, so a caller that needs the
// marked row must read it first. Each row needs at least one cell: the first creates the item and
// the rest fill columns 1 onwards, so {a, b, c} puts b in column 1 and c in column 2. The list's
// own signals stay blocked until the refill is done.
void ShowCells(ZoListControl& list, const std::vector<std::vector<std::string>>& rows) {
    const QSignalBlocker block(&list);
    list.clear();
    for (const std::vector<std::string>& cells : rows) {
        const int at = list.InsertItem(list.RowCount(), Q(cells.front()));
        for (std::size_t column = 1; column < cells.size(); ++column) {
            list.SetItemText(at, static_cast<int>(column), Q(cells[column]));
        }
    }
}

// The area a window may take on the screen it shows on.
DialogSize AvailableArea(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    // A widget without a screen falls back to the primary one; with no screen at all the result is
    // a value-initialised size.
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QRect area = screen->availableGeometry();
    return {area.width(), area.height()};
}

// Works with the frame rectangle because move() places the frame's corner, not that of the client
// area. On an available area of 1920 by 1040 at the origin, a frame of 800 by 600 goes to 560,
// 220. With no screen the window stays where it is.
void CentreOnScreen(QWidget& widget) {
    const QScreen* screen = widget.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    QRect frame = widget.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    widget.move(frame.topLeft());
}

}  // namespace

// --- Convert Signal Names ---------------------------------------------------------------------

MergeSignalDialog::MergeSignalDialog(SignalCatalogue& catalogue, std::string givenName,
                                     ZoDocument& document, QWidget* parent)
    : QDialog(parent), document_(document), logic_(catalogue, std::move(givenName)) {
    using L = MergeSignalDialogLogic;
    setWindowTitle(Q(T::kConvertSignalsTitle));

    auto* standardGroup = new QGroupBox(Q(T::kPossibleStandardSignals), this);
    standard_ = Named(new ZoListControl(standardGroup), L::kStandardList);
    // Single selection here and in the temporary list, because a rename pairs exactly one row of
    // each.
    standard_->setSelectionMode(QAbstractItemView::SingleSelection);
    standard_->InsertColumn(0, Q(T::kNameColumn), Qt::AlignLeft, L::kColumnWidth);
    standard_->InsertColumn(1, Q(T::kTypeColumn), Qt::AlignLeft, L::kColumnWidth);
    standard_->InsertColumn(2, Q(T::kDescriptionColumn), Qt::AlignLeft, L::kColumnWidth);
    auto* standardLayout = new QVBoxLayout(standardGroup);
    standardLayout->addWidget(standard_);

    auto* temporaryGroup = new QGroupBox(Q(T::kTemporarySignalsLabel), this);
    vms_ = binder_.Bind(L::kVMCombo, new QComboBox(temporaryGroup));
    temporary_ = Named(new ZoListControl(temporaryGroup), L::kTemporaryList);
    temporary_->setSelectionMode(QAbstractItemView::SingleSelection);
    temporary_->InsertColumn(0, Q(T::kPaddedNameColumn), Qt::AlignLeft, L::kColumnWidth);
    auto* rename = binder_.Bind(L::kRename, new QPushButton(Q(T::kRenamePairButton), this));
    auto* vmRow = new QHBoxLayout;
    vmRow->addWidget(new QLabel(Q(T::kAggregateLabel), temporaryGroup));
    vmRow->addWidget(vms_, 1);
    auto* temporaryLayout = new QVBoxLayout(temporaryGroup);
    temporaryLayout->addLayout(vmRow);
    temporaryLayout->addWidget(temporary_);
    temporaryLayout->addWidget(rename);

    auto* finalGroup = new QGroupBox(Q(T::kFinalStandardSignals), this);
    final_ = Named(new ZoListControl(finalGroup), L::kFinalList);
    final_->InsertColumn(0, Q(T::kNewNameColumn), Qt::AlignLeft, L::kColumnWidth);
    final_->InsertColumn(1, Q(T::kOldNameColumn), Qt::AlignLeft, L::kColumnWidth);
    auto* finalLayout = new QVBoxLayout(finalGroup);
    finalLayout->addWidget(final_);

    // Spare width is shared 3 to 2 to 2, so 700 pixels come to 300, 200 and 200 unless a group's
    // minimum asks for more.
    auto* lists = new QHBoxLayout;
    lists->addWidget(standardGroup, 3);
    lists->addWidget(temporaryGroup, 2);
    lists->addWidget(finalGroup, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addWidget(MakeOkCancel(*this, T::kOkButton, T::kCancelButton));

    connect(vms_, &QComboBox::currentIndexChanged, this, [this](int index) {
        logic_.OnVMSelected(index);
        Render();
    });
    connect(rename, &QPushButton::clicked, this, [this] { OnRename(); });
    Render();
    // The standard signals' three columns show whole.
    standard_->FitWidthToColumns();
    // Taken after the columns are fitted so that the size hint can reflect them. The width is at
    // least 760: a hint of 700 gives 760, a hint of 900 gives 900.
    resize(std::max(760, sizeHint().width()), 360);
}

// Draws the bound controls and rebuilds all three lists from the logic. The marks in the lists are
// lost each time.
void MergeSignalDialog::Render() {
    binder_.Render(logic_.State());
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : logic_.StandardRows()) rows.push_back({row.name, row.type, row.description});
    ShowCells(*standard_, rows);
    rows.clear();
    for (const std::string& name : logic_.TemporaryRows()) rows.push_back({name});
    ShowCells(*temporary_, rows);
    rows.clear();
    for (const auto& pair : logic_.Pairs()) rows.push_back({pair.standard, pair.temporary});
    ShowCells(*final_, rows);
}

void MergeSignalDialog::OnRename() {
    // Both marked rows are read before Render, which rebuilds the lists and clears their
    // selection.
    const std::optional<std::string> message =
        logic_.OnRename(SelectedRow(*standard_), SelectedRow(*temporary_));
    Render();
    if (!message) return;
    // The logic returns only a text, so the icon is chosen by comparing it: the request to select
    // from both lists is a warning, and every other message counts as information. Changing how
    // the logic words that refusal would change the icon too.
    const bool refused = *message == T::kSelectFromBothLists;
    document_.App().Prompt().Message(*message,
                                     refused ? PromptIcon::Warning : PromptIcon::Information);
}

void MergeSignalDialog::accept() {
    // The outcome is stored before closing because the dialog is accepted even when Apply returns
    // false; NamedSignalWindow::OnRename checks both.
    applied_ = logic_.Apply(document_);
    QDialog::accept();
}

// --- View Signal Names ------------------------------------------------------------------------

NamedSignalWindow::NamedSignalWindow(SignalCatalogue& catalogue, ZoDocument& document)
    : QWidget(nullptr), catalogue_(catalogue), document_(document), logic_(catalogue) {
    using L = SignalNamesWindowLogic;
    setWindowTitle(Q(T::kSignalNamesTitle));
    // Left open, it does not keep the program running once the main window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumSize(L::kMinimumSize.width, L::kMinimumSize.height);

    tabs_ = Named(new QTabBar(this), L::kTabs);
    // The captions come from the logic's state, which must already contain the tab control at this
    // point, as the result of Find is used without a null check.
    for (const std::string& caption : logic_.State().Find(L::kTabs)->rows) {
        tabs_->addTab(Q(caption));
    }
    list_ = Named(new ZoListControl(this), L::kList);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->InsertColumn(0, Q(T::kNameColumn), Qt::AlignLeft, L::kColumnWidth);
    list_->InsertColumn(1, Q(T::kTypeColumn), Qt::AlignLeft, L::kColumnWidth);
    list_->InsertColumn(2, Q(T::kDescriptionColumn), Qt::AlignLeft, L::kColumnWidth);
    auto* close = binder_.Bind(L::kClose, new QPushButton(this));
    auto* rename = binder_.Bind(L::kRename, new QPushButton(this));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(rename);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(tabs_);
    layout->addWidget(list_, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Connected only after the tabs are added, because a QTabBar changes its current index when it
    // gets its first tab, and that would run Render before the list exists.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
        logic_.SelectTab(tab);
        Render();
    });
    // Close only hides the window; the object lives on with its owner and Raise can show it again.
    connect(close, &QPushButton::clicked, this, [this] { hide(); });
    connect(rename, &QPushButton::clicked, this, [this] { OnRename(); });
    Render();

    // The size the user gave the window last time, when it fits.
    DialogGeometryStore store(document_.App().GetPreferenceFile());
    if (const auto size = DialogGeometryStore::FitStoredSize(store.ReadSize(L::kGeometryName),
                                                             AvailableArea(*this))) {
        resize(size->width, size->height);
    } else {
        adjustSize();
    }
    // Centring comes after the size is settled, since the position is worked out from the frame's
    // width and height.
    CentreOnScreen(*this);
    // Set before show(), so that the show event this call causes is passed on to the logic.
    initialised_ = true;
    show();
}

// Stores the current size under the name the constructor reads it from. The document and its
// application must still be alive here.
NamedSignalWindow::~NamedSignalWindow() {
    DialogGeometryStore store(document_.App().GetPreferenceFile());
    store.WriteSize(SignalNamesWindowLogic::kGeometryName, {width(), height()});
}

void NamedSignalWindow::Render() {
    binder_.Render(logic_.State());
    {
        // Without the block, moving the tab bar to the logic's tab would emit currentChanged and
        // enter SelectTab and Render again from inside this drawing.
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(logic_.Tab());
    }
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : logic_.Rows()) rows.push_back({row.name, row.type, row.description});
    ShowCells(*list_, rows);
    // Each tab's columns show whole: the list asks for their width and the
    // window grows to it (never shrinks below the size the person gave it).
    list_->FitWidthToColumns();
    // Read after the list has been fitted. If 620 is needed, a window 500 wide grows to 620 and
    // one 800 wide keeps its width; the height is left alone.
    const int needed = minimumSizeHint().width();
    if (width() < needed) resize(needed, height());
}

std::optional<int> NamedSignalWindow::MarkedRow() const { return SelectedRow(*list_); }

// Shows the window first, because it may have been hidden by Close, then puts it on top and asks
// for the keyboard focus.
void NamedSignalWindow::Raise() {
    show();
    raise();
    activateWindow();
}

void NamedSignalWindow::SetModelAvailable(bool available) {
    logic_.SetModelAvailable(available);
    Render();
}

// Goes through the logic rather than the tab bar; Render then moves the bar with its signals
// blocked, so the logic hears of the change once.
void NamedSignalWindow::SelectTab(int tab) {
    logic_.SelectTab(tab);
    Render();
}

// The logic gets the marked row and a callback that runs the modal conversion dialog for a given
// name. The final Render picks up whatever the logic and the dialog changed.
void NamedSignalWindow::OnRename() {
    logic_.OnRename(document_, MarkedRow(), [this](const std::string& name) {
        MergeSignalDialog dialog(catalogue_, name, document_, this);
        const bool ok = dialog.exec() == QDialog::Accepted;
        // An OK that applied nothing is reported as a cancel, so the logic sees kModalOk only when
        // Apply returned true.
        return ok && dialog.Applied() ? ZoDocument::kModalOk : ZoDocument::kModalCancel;
    });
    Render();
}

void NamedSignalWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Events that arrive before the constructor has finished its setup are ignored.
    if (!initialised_) return;
    logic_.OnShowChanged();
    Render();
}

void NamedSignalWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The logic gets the same call for showing and hiding, with no argument to say which of the
    // two happened.
    logic_.OnShowChanged();
    Render();
}

// --- The dialog port --------------------------------------------------------------------------

std::unique_ptr<INamedSignalWindow> QtDialogs::OpenNamedSignals(ZoDocument& document) {
    // The constructor already shows the window, so the caller receives a visible one and owns it:
    // dropping the handle closes it and stores its size.
    return std::make_unique<NamedSignalWindow>(SignalCatalogue::Instance(), document);
}

}  // namespace qv::ui
