/*
 * Implements the hub window for connector groupings, one of the method windows it opens, and the
 * handle through which the document holds the hub. The hub's logic decides what happens, and the
 * hub dialog passes itself to that logic as the maker of method windows. A method window works on
 * the same hub logic and calls back when it is done, which makes the hub redraw its signals and
 * channel views. As a rule a user action goes to a logic object first and Render() then copies the
 * state to the widgets. QtDialogs::OpenConnectorGroupings() is the entry point: it builds the hub,
 * shows it and hands the owning handle to the caller.
 */
#include "ui/dialogs/ConnectorGroupingDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include "ui/QtPorts.h"
#include "ui/dialogs/AssignPatternDialog.h"
#include "ui/dialogs/HandlerThen.h"
#include "ui/dialogs/ListRows.h"
#include "ui/dialogs/VMJoinDialogs.h"
#include "ui/dialogs/logic/ConnectorGroupingTexts.h"
#include "ui/dialogs/logic/DialogTexts.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {

namespace T = ui_text;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

QPushButton* Button(const char* text, QWidget* parent) {
    return new QPushButton(Q(text), parent);
}

}  // namespace

// --- Assign Connectors Individually -----------------------------------------------------------

AssignIndividuallyDialog::AssignIndividuallyDialog(AssignConnectorsLogic& hub,
                                                   std::function<void()> hubChanged,
                                                   QWidget* parent)
    : QDialog(parent), hub_(hub), hubChanged_(std::move(hubChanged)), logic_(hub) {
    using L = AssignIndividuallyLogic;
    setWindowTitle(Q(T::kIndividuallyTitle));
    // Modeless, so the hub can still be used while this window is open.
    setModal(false);

    auto* group = new QGroupBox(Q(T::kConnectorAssignmentGroup), this);
    auto* channels = binder_.Bind(L::kChannels, new QComboBox(group));
    auto* create = binder_.Bind(L::kCreateChannel, Button(T::kCreateNewChannel, group));
    auto* kinds = new QGroupBox(Q(T::kSelectChannelType), group);
    // The two buttons share the inner box as parent and keep Qt's automatic exclusivity, so
    // checking one clears the other without help from the logic.
    auto* source = binder_.Bind(L::kSource, new QRadioButton(Q(T::kSourceRadio), kinds));
    auto* destination =
        binder_.Bind(L::kDestination, new QRadioButton(Q(T::kDestinationRadio), kinds));
    auto* kindsLayout = new QHBoxLayout(kinds);
    kindsLayout->addWidget(source);
    kindsLayout->addWidget(destination);
    auto* channelRow = new QHBoxLayout;
    channelRow->addWidget(new QLabel(Q(T::kCurrentChannelLabel), group));
    channelRow->addWidget(channels, 1);
    channelRow->addWidget(create);
    channelRow->addWidget(kinds);

    auto* signalList = binder_.Bind(L::kSignals, new ZoListBox(group));
    auto* signalColumn = new QVBoxLayout;
    signalColumn->addWidget(new QLabel(Q(T::kIndividuallyAvailableSignals), group));
    signalColumn->addWidget(signalList, 1);

    auto* enclosures = binder_.Bind(L::kEnclosures, new QComboBox(group));
    // The texts beside the choices are plain labels that only the binder writes, so no member is
    // kept for them.
    auto* enclosureText = binder_.Bind(L::kEnclosureText, new QLabel(group));
    auto* matrices = binder_.Bind(L::kMatrices, new QComboBox(group));
    auto* matrixText = binder_.Bind(L::kMatrixText, new QLabel(group));
    auto* connectors = binder_.Bind(L::kConnectors, new QComboBox(group));
    auto* assign = binder_.Bind(L::kAssign, Button(T::kAssignConnectorButton, group));
    auto* remove = binder_.Bind(L::kRemove, Button(T::kRemoveConnectorButton, group));
    auto* clearAll = binder_.Bind(L::kClearAll, Button(T::kClearAllChannels, group));
    auto* choiceColumn = new QVBoxLayout;
    choiceColumn->addWidget(new QLabel(Q(T::kEnclosureLabelPlain), group));
    choiceColumn->addWidget(enclosures);
    choiceColumn->addWidget(enclosureText);
    choiceColumn->addWidget(new QLabel(Q(T::kMatrixLabelPlain), group));
    choiceColumn->addWidget(matrices);
    choiceColumn->addWidget(matrixText);
    choiceColumn->addWidget(new QLabel(Q(T::kConnectorLabelPlain), group));
    choiceColumn->addWidget(connectors);
    choiceColumn->addSpacing(12);
    choiceColumn->addWidget(assign);
    choiceColumn->addWidget(remove);
    choiceColumn->addWidget(clearAll);
    choiceColumn->addStretch();

    auto* assignedGroup = new QGroupBox(Q(T::kSignalsWithConnectorAssignments), group);
    // Kept as a member because Render() fills the rows, and the remove handlers read the selection
    // from it.
    assignments_ = Named(new ZoListControl(assignedGroup), L::kAssignments);
    assignments_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    assignments_->setSelectionBehavior(QAbstractItemView::SelectRows);
    int column = 0;
    // Render() must list its cells in this order. Matrix comes before enclosure here, the reverse
    // of the pattern window's list, so row code cannot be copied between the two unchanged.
    for (const char* heading : {T::kAssignmentSignalColumn, T::kAssignmentConnectorColumn,
                                T::kAssignmentMatrixColumn, T::kAssignmentEnclosureColumn,
                                T::kAssignmentNumberColumn}) {
        assignments_->InsertColumn(column++, Q(heading), Qt::AlignCenter, L::kInitialColumnWidth);
    }
    auto* assignedLayout = new QVBoxLayout(assignedGroup);
    assignedLayout->addWidget(assignments_);

    auto* lists = new QHBoxLayout;
    lists->addLayout(signalColumn, 1);
    lists->addLayout(choiceColumn);
    lists->addWidget(assignedGroup, 2);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(channelRow);
    groupLayout->addLayout(lists, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addWidget(MakeOkCancel(*this, T::kOkButton, T::kCancelButton));

    // Wraps each handler so that a redraw follows it. The connections use this dialog as their
    // context, so Qt drops them when it is destroyed.
    const auto on = [this](auto handler) { return HandlerThen(handler, [this] { Render(); }); };
    // The index signals of the combo boxes and the list also fire with -1 when nothing is current,
    // for example after a box has been emptied, so the logic's handlers must cope with a negative
    // entry.
    connect(channels, qOverload<int>(&QComboBox::currentIndexChanged), this,
            on([this](int entry) { logic_.OnChannelChosen(entry); }));
    connect(enclosures, qOverload<int>(&QComboBox::currentIndexChanged), this,
            on([this](int entry) { logic_.OnEnclosureChosen(entry); }));
    connect(matrices, qOverload<int>(&QComboBox::currentIndexChanged), this,
            on([this](int entry) { logic_.OnMatrixChosen(entry); }));
    connect(connectors, qOverload<int>(&QComboBox::currentIndexChanged), this,
            on([this](int entry) { logic_.OnConnectorChosen(entry); }));
    connect(signalList, &QListWidget::currentRowChanged, this,
            on([this](int entry) { logic_.OnSignalChosen(entry); }));
    connect(signalList, &QListWidget::itemDoubleClicked, this,
            on([this](QListWidgetItem*) { logic_.OnAssign(); }));
    // Double-clicking an assignment removes it by the same call as the Remove button. It passes
    // the selected rows and not the item clicked, so the selection decides what goes.
    connect(assignments_, &QTreeWidget::itemDoubleClicked, this,
            on([this](QTreeWidgetItem*, int) { logic_.OnRemove(SelectedRows(*assignments_)); }));
    connect(create, &QPushButton::clicked, this, on([this] { logic_.OnCreateChannel(); }));
    // After the kind is chosen the keyboard focus moves to the channel box, so the user can go on
    // to pick a channel. The captured pointer stays valid because the box is a descendant of this
    // dialog.
    connect(source, &QRadioButton::clicked, this, on([this, channels] {
                logic_.OnSourceClicked();
                channels->setFocus();
            }));
    connect(destination, &QRadioButton::clicked, this, on([this, channels] {
                logic_.OnDestinationClicked();
                channels->setFocus();
            }));
    connect(assign, &QPushButton::clicked, this, on([this] { logic_.OnAssign(); }));
    connect(remove, &QPushButton::clicked, this,
            on([this] { logic_.OnRemove(SelectedRows(*assignments_)); }));
    connect(clearAll, &QPushButton::clicked, this, on([this] { logic_.OnClearAll(); }));
    resize(820, 420);
    // Comes last because the first redraw needs every widget bound and the assignment list with
    // its columns in place.
    Initialise();
}

// Resets the logic to its opening state and draws it. The order matters: drawing first would show
// the state from before the reset.
void AssignIndividuallyDialog::Initialise() {
    logic_.OnInitDialog();
    Render();
}

// Only brings the window to the front; it neither resets the logic nor redraws.
void AssignIndividuallyDialog::Show() {
    show();
    raise();
    activateWindow();
}

// Draws the bound controls, refills the assignments and then restores the marked row. The mark has
// to come last because it points into the rows just filled in.
void AssignIndividuallyDialog::Render() {
    binder_.Render(logic_.State());
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : logic_.Assignments()) {
        rows.push_back({row.signal, row.connector, row.matrix, row.enclosure, row.number});
    }
    ShowRows(*assignments_, rows);
    const ControlState* mark = logic_.State().Find(AssignIndividuallyLogic::kAssignments);
    // The mark is used only if it names an existing row. With 3 rows, 0 to 2 are accepted, while
    // -1 or 3 leaves the current row alone.
    if (mark != nullptr && mark->selection >= 0 && mark->selection < assignments_->RowCount()) {
        // Keeps the list from announcing this as a change of current row made by the user.
        const QSignalBlocker block(assignments_);
        assignments_->setCurrentItem(assignments_->topLevelItem(mark->selection));
    }
}

// The hub's logic rebuilds its channel tabs before the callback runs, because the callback only
// draws what that logic holds; the other way round, the hub would show the old tabs. No logic call
// can refuse here, so OK always closes the window.
void AssignIndividuallyDialog::accept() {
    hub_.RefreshChannelTabs();
    if (hubChanged_) hubChanged_();
    QDialog::accept();
}

// --- Manage Virtual Matrix Groupings ----------------------------------------------------------

AssignConnectorsDialog::AssignConnectorsDialog(ConnectorGroupingsAccess& access, QWidget* parent)
    : QDialog(parent), logic_(access, *this) {
    using H = AssignConnectorsLogic;
    setWindowTitle(Q(T::kGroupingsTitle));
    setModal(false);

    vmName_ = binder_.Bind(H::kVMName, new QLineEdit(this));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(Q(T::kGroupingsVMNameLabel), this));
    nameRow->addWidget(vmName_, 1);

    auto* signalGroup = new QGroupBox(Q(T::kGroupingsSignalsGroup), this);
    // The signal list has two columns, name and type, and Render() supplies exactly two cells for
    // each row.
    signals_ = binder_.Bind(H::kSignals, new ZoListControl(signalGroup));
    signals_->InsertColumn(0, Q(T::kGroupingsSignalNameColumn), Qt::AlignLeft, H::kColumnWidth);
    signals_->InsertColumn(1, Q(T::kGroupingsSignalTypeColumn), Qt::AlignLeft, H::kColumnWidth);
    auto* signalLayout = new QVBoxLayout(signalGroup);
    signalLayout->addWidget(signals_);

    auto* methods = new QGroupBox(Q(T::kSelectAMethod), this);
    auto* pattern = binder_.Bind(H::kGroupByPattern, Button(T::kGroupByPattern, methods));
    auto* individually =
        binder_.Bind(H::kAssignIndividually, Button(T::kAssignIndividually, methods));
    auto* devices =
        binder_.Bind(H::kAssignFromSignalDevices, Button(T::kAssignFromSignalDevices, methods));
    auto* methodLayout = new QVBoxLayout(methods);
    methodLayout->addWidget(pattern);
    methodLayout->addWidget(individually);
    methodLayout->addWidget(devices);
    methodLayout->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(signalGroup, 1);
    top->addWidget(methods);

    auto* grouped = new QGroupBox(Q(T::kGroupedConnectors), this);
    kinds_ = Named(new QTabBar(grouped), H::kKindTab);
    // The tab order carries meaning: index 0 is sources and index 1 destinations, and Render()
    // picks the visible list by these numbers.
    for (const char* tab : {T::kSourceChannelsTab, T::kDestinationChannelsTab}) kinds_->addTab(Q(tab));
    const std::vector<QString> headings{Q(T::kChannelSignalColumn), Q(T::kChannelConnectorColumn)};
    // Both lists sit in the same layout and exist all the time; Render() shows the one that
    // belongs to the current tab and hides the other.
    sources_ = new ZoTabListControl(headings, grouped);
    destinations_ = new ZoTabListControl(headings, grouped);
    sources_->setObjectName(QStringLiteral("sourceChannels"));
    destinations_->setObjectName(QStringLiteral("destinationChannels"));
    auto* groupedLayout = new QVBoxLayout(grouped);
    groupedLayout->addWidget(kinds_);
    groupedLayout->addWidget(sources_, 1);
    groupedLayout->addWidget(destinations_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addLayout(top);
    layout->addWidget(grouped, 1);
    layout->addWidget(MakeOkCancel(*this, T::kAcceptAssignments, T::kCancelButton));

    // Connected only after the tabs were added, since adding the first tab to an empty bar makes
    // it current and emits this signal. The logic would otherwise get a tab change before
    // OnInitDialog().
    connect(kinds_, &QTabBar::currentChanged, this, [this](int tab) {
        logic_.OnKindTabChanged(tab);
        Render();
    });
    // Both channel bars share one handler. The direction is captured by value, so each connection
    // tells the logic which side its tab index belongs to.
    for (const ChannelDirection direction :
         {ChannelDirection::Source, ChannelDirection::Destination}) {
        connect(&ChannelView(direction).Tabs(), &QTabBar::currentChanged, this,
                [this, direction](int tab) {
                    logic_.OnChannelTabChosen(direction, tab);
                    Render();
                });
    }
    // The method buttons go through the logic, which can call back into MakePattern() or
    // MakeIndividual() for the window. The redraw then shows whatever state the logic is left in.
    connect(pattern, &QPushButton::clicked, this, [this] {
        logic_.OnGroupByPattern();
        Render();
    });
    connect(individually, &QPushButton::clicked, this, [this] {
        logic_.OnAssignIndividually();
        Render();
    });
    // The logic starts only now that all widgets exist, because Render() touches the name field,
    // the signal list and both channel views.
    logic_.OnInitDialog();
    Render();
    resize(560, 520);
}

AssignConnectorsDialog::~AssignConnectorsDialog() = default;

// Gives the individual-assignment window, or null when another method is current. The cast also
// yields null if there is no window or it is of another type, so callers must test the result.
AssignIndividuallyDialog* AssignConnectorsDialog::Individual() const {
    if (logic_.CurrentMethod() != AssignConnectorsLogic::Method::Individual) return nullptr;
    return dynamic_cast<AssignIndividuallyDialog*>(logic_.MethodWindow());
}

// The returned pointer owns the window, although this dialog is also its Qt parent. Deleting the
// window takes it off the parent's child list, so it is freed once, provided the owner lets go
// before this dialog's widget base deletes its remaining children. The callback captures this
// dialog and must not be called after it is gone.
std::unique_ptr<IGroupingMethod> AssignConnectorsDialog::MakePattern(AssignConnectorsLogic& hub) {
    return std::make_unique<AssignPatternDialog>(hub, [this] { Render(); }, this);
}

// Ownership and the redraw callback work as in MakePattern().
std::unique_ptr<IGroupingMethod> AssignConnectorsDialog::MakeIndividual(AssignConnectorsLogic& hub) {
    return std::make_unique<AssignIndividuallyDialog>(hub, [this] { Render(); }, this);
}

// Brings one channel view in line with the logic: its tabs, the current tab and the rows below.
// Tabs are rebuilt only if the channel numbers differ, so an ordinary redraw leaves the bar
// untouched.
void AssignConnectorsDialog::RenderView(ZoTabListControl& view,
                                        const AssignConnectorsLogic::ChannelView& state) {
    QTabBar& tabs = view.Tabs();
    // Removing, adding and selecting tabs all emit currentChanged, whose handler calls the logic
    // and Render() again. The block stops the redraw from choosing channels and calling itself.
    const QSignalBlocker block(&tabs);
    bool same = tabs.count() == static_cast<int>(state.channels.size());
    // Runs only while everything matches, so the index stays inside both lists. For tabs 1, 2, 3
    // and channels 1, 2, 5 the counts agree, the third text differs, and the bar is rebuilt.
    for (int i = 0; same && i < tabs.count(); ++i) {
        same = tabs.tabText(i) == QString::number(state.channels[static_cast<std::size_t>(i)]);
    }
    if (!same) {
        while (tabs.count() > 0) tabs.removeTab(0);
        for (const std::uint16_t number : state.channels) tabs.addTab(QString::number(number));
    }
    // Set after any rebuild, when the index fits the new tabs. Qt ignores an index that has no
    // tab.
    tabs.setCurrentIndex(state.tab);
    std::vector<std::vector<std::string>> rows;
    // The two cells follow the signal and connector headings given to both views in the
    // constructor.
    for (const auto& row : state.rows) rows.push_back({row[0], row[1]});
    ShowRows(view.List(), rows);
}

// Draws the hub from its logic. Besides the handlers here, the method windows call it through
// their callback, so it must not depend on which action came before.
void AssignConnectorsDialog::Render() {
    binder_.Render(logic_.State());
    vmName_->setText(Q(logic_.State().Find(AssignConnectorsLogic::kVMName)->text));
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : logic_.SignalRows()) rows.push_back({row[0], row[1]});
    ShowRows(*signals_, rows);
    {
        // Setting the tab in code would otherwise call OnKindTabChanged() and start a second
        // redraw inside this one.
        const QSignalBlocker block(kinds_);
        kinds_->setCurrentIndex(logic_.KindTab());
    }
    RenderView(*sources_, logic_.View(ChannelDirection::Source));
    RenderView(*destinations_, logic_.View(ChannelDirection::Destination));
    sources_->setVisible(logic_.KindTab() == 0);
    destinations_->setVisible(logic_.KindTab() == 1);
}

// Disabling the form stops input from the user but not calls made to the logic in code, so the
// logic is told as well.
void AssignConnectorsDialog::SetModelAvailable(bool available) {
    setEnabled(available);
    logic_.SetModelAvailable(available);
}

// The logic has the last word: if it refuses, the dialog stays open and nothing is redrawn here.
void AssignConnectorsDialog::accept() {
    if (logic_.OnAccept()) QDialog::accept();
}

// Also the path for Escape and the window's close button, so closing the hub that way needs the
// logic's consent too.
void AssignConnectorsDialog::reject() {
    if (logic_.OnCancel()) QDialog::reject();
}

// --- The document's handle --------------------------------------------------------------------

ConnectorGroupingsWindow::ConnectorGroupingsWindow(std::unique_ptr<AssignConnectorsDialog> dialog)
    : dialog_(std::move(dialog)) {}

// The handle is the sole owner of the dialog, so destroying it removes the hub window together
// with its logic.
ConnectorGroupingsWindow::~ConnectorGroupingsWindow() = default;

// Serves both the first showing and a later request while the hub is already open, when it may be
// hidden or behind other windows.
void ConnectorGroupingsWindow::Raise() {
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

void ConnectorGroupingsWindow::SetModelAvailable(bool available) {
    dialog_->SetModelAvailable(available);
}

// --- The dialog port --------------------------------------------------------------------------

std::unique_ptr<IModelessWindow> QtDialogs::OpenConnectorGroupings(
    ConnectorGroupingsAccess& access) {
    // The hub has no parent window: it stays beside the main window.
    auto window = std::make_unique<ConnectorGroupingsWindow>(
        std::make_unique<AssignConnectorsDialog>(access, nullptr));
    // The window is on screen before the caller gets the handle. With no Qt parent to delete it,
    // the hub lives exactly as long as the caller keeps that handle.
    window->Raise();
    return window;
}

}  // namespace qv::ui
