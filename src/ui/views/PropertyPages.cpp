/*
 * Turns page descriptors into Qt widgets: the tabbed pages below the form, and the splash picture.
 * QvPropertySheet::Render compares the given PageSheet and its revision with what it last drew,
 * and on a difference deletes the old pages and builds new ones by PageKind. The pages take their
 * texts in their constructors, so new data reaches the screen through a rebuild. Two things flow
 * back: the person's tab change goes to PageSheet::SetActivePage, and a failed board report climbs
 * from BoardDetailsPage::onError to the sheet's onBoardError.
 */
#include "ui/views/PropertyPages.h"

#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include "ui/dialogs/logic/ViewTexts.h"
#include "ui/framework/ControlIds.h"
#include "ui/framework/ImageRegistry.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {

namespace {

namespace vt = view_text;

QString Q(const std::string& text) { return QString::fromStdString(text); }
QString Q(const char* text) { return QString::fromLatin1(text); }

QLabel* Static(const std::string& text, int id, QWidget* parent) {
    auto* label = Named(new QLabel(Q(text), parent), id);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLineEdit* ReadOnlyEdit(const std::string& text, int id, bool disabled, QWidget* parent) {
    auto* edit = Named(new QLineEdit(Q(text), parent), id);
    edit->setReadOnly(true);
    edit->setEnabled(!disabled);
    return edit;
}

}  // namespace

QvPropertyPage::QvPropertyPage(const PageDescriptor& page, QWidget* parent)
    : QWidget(parent), title_(Q(page.title)), caption_(Q(page.caption)) {}

ListboxPage::ListboxPage(const PageDescriptor& page, QWidget* parent)
    : QvPropertyPage(page, parent), list_(Named(new ZoListControl(this), page_id::kList)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(list_);
    int column = 0;
    for (const std::string& heading : page.columns) {
        list_->InsertColumn(column++, Q(heading), Qt::AlignCenter, ZoListControl::kTextMargin);
    }
    // The rows are already in their order (signals by the catalogue); a
    // long list (connectors, channels, slots) joins the list in one pass.
    std::vector<QStringList> rows;
    rows.reserve(page.rows.size());
    for (const ListRow& row : page.rows) {
        // A row needs one cell for each heading: with three columns a row of two cells is left
        // out. The empty test matters for a page without columns, where 0 == 0 would let an empty
        // row through.
        if (row.size() != page.columns.size() || row.empty()) continue;
        QStringList& texts = rows.emplace_back();
        texts.reserve(static_cast<qsizetype>(row.size()));
        for (const std::string& cell : row) texts.append(Q(cell));
    }
    list_->AppendRows(rows);
}

// Accepting the event ends it here; an ignored one would go on to the parent widgets, which could
// open a menu of their own.
void ListboxPage::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

NetworkPage::NetworkPage(const PageDescriptor& page, QWidget* parent) : QvPropertyPage(page, parent) {
    auto* form = new QFormLayout(this);
    // The flags differ: the product type stays enabled, so its text can be marked and copied,
    // while the other two fields are greyed.
    form->addRow(Q(vt::kDeviceQvNetID),
                 ReadOnlyEdit(page.network.qvNetId, page_id::kNetworkQvNetId, true, this));
    form->addRow(Q(vt::kDeviceProductType),
                 ReadOnlyEdit(page.network.productType, page_id::kNetworkProductType, false, this));
    form->addRow(Q(vt::kDeviceFirmware),
                 ReadOnlyEdit(page.network.firmware, page_id::kNetworkFirmware, true, this));
}

BoardDetailsPage::BoardDetailsPage(const PageDescriptor& page, QWidget* parent)
    : QvPropertyPage(page, parent),
      details_(page.board),
      paths_(Named(new QListWidget(this), page_id::kBoardPaths)),
      allowed_(Named(new QListWidget(this), page_id::kBoardAllowed)),
      shownPath_(Static({}, page_id::kBoardShownPath, this)) {
    auto* layout = new QVBoxLayout(this);
    auto* windowText = new QLabel(Q(details_.windowText), this);
    windowText->setObjectName(QStringLiteral("BoardWindowText"));
    QFont bold = windowText->font();
    bold.setBold(true);
    windowText->setFont(bold);
    layout->addWidget(windowText);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Q(vt::kAssemblyLabel), this), 0, 0);
    grid->addWidget(Static(details_.assembly, page_id::kBoardAssembly, this), 0, 1);
    grid->addWidget(new QLabel(Q(vt::kBoardDescriptionLabel), this), 1, 0);
    grid->addWidget(Static(details_.description, page_id::kBoardDescription, this), 1, 1);
    grid->addWidget(new QLabel(Q(vt::kPcbLabel), this), 2, 0);
    grid->addWidget(Static(details_.pcb, page_id::kBoardPcb, this), 2, 1);
    grid->addWidget(Static(details_.fourthLabel, page_id::kBoardFourthLabel, this), 3, 0);
    grid->addWidget(Static(details_.fourthValue, page_id::kBoardFourthValue, this), 3, 1);
    grid->addWidget(Static(details_.fifthLabel, page_id::kBoardFifthLabel, this), 4, 0);
    grid->addWidget(Static(details_.fifthValue, page_id::kBoardFifthValue, this), 4, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    auto* lists = new QGridLayout;
    lists->addWidget(Static(details_.pathHeading, page_id::kBoardPathHeading, this), 0, 0);
    auto* allowedHeading = new QHBoxLayout;
    allowedHeading->addWidget(Static(details_.allowedHeading, page_id::kBoardAllowedHeading, this));
    allowedHeading->addWidget(shownPath_);
    allowedHeading->addStretch(1);
    lists->addLayout(allowedHeading, 0, 1);
    lists->addWidget(paths_, 1, 0);
    lists->addWidget(allowed_, 1, 1);
    lists->setColumnStretch(1, 2);
    lists->setColumnStretch(0, 1);
    layout->addLayout(lists, 1);
    for (const std::string& path : details_.paths) paths_->addItem(Q(path));
    // The first path becomes current before the signals are connected, so OnPathSelChange does not
    // run for it. The Render at the end draws the shownPath and shownAllowed that came with the
    // descriptor.
    if (!details_.paths.empty()) paths_->setCurrentRow(0);
    paths_->setVisible(details_.showLists);
    allowed_->setVisible(details_.showLists);
    connect(paths_, &QListWidget::itemSelectionChanged, this, [this] { OnPathSelChange(); });
    // A double click on the path already selected changes no selection, so it needs its own
    // connection to choose that path again.
    connect(paths_, &QListWidget::itemDoubleClicked, this, [this] { OnPathSelChange(); });
    Render();
}

void BoardDetailsPage::OnPathSelChange() {
    const QListWidgetItem* item = paths_->currentItem();
    details_.SelectPath(item != nullptr ? item->text().toStdString() : std::string{});
    Render();
}

void BoardDetailsPage::Render() {
    shownPath_->setText(Q(details_.shownPath));
    allowed_->clear();
    for (const std::string& text : details_.shownAllowed) allowed_->addItem(Q(text));
}

void BoardDetailsPage::showEvent(QShowEvent* event) {
    QvPropertyPage::showEvent(event);
    // A show event comes again when the person returns to this tab, hence the flag. It is set
    // before the call, because a handler that opens a modal dialog runs an event loop in which the
    // page may be shown again. While onError is empty the flag stays false, so a later show can
    // still report.
    if (details_.failed && !errorShown_ && onError) {
        errorShown_ = true;
        onError(Q(vt::kBoardDetailError));
    }
}

SerialPage::SerialPage(const PageDescriptor& page, QWidget* parent) : QvPropertyPage(page, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Q(vt::kSerialIntro), this));
    auto* form = new QFormLayout;
    const SerialTexts& texts = page.serial;
    form->addRow(Q(vt::kBaudRateLabel), Static(texts.baud, page_id::kSerialBaud, this));
    form->addRow(Q(vt::kModeLabel), Static(texts.mode, page_id::kSerialMode, this));
    form->addRow(Q(vt::kEchoStateLabel), Static(texts.echo, page_id::kSerialEcho, this));
    form->addRow(Q(vt::kStatusStateLabel), Static(texts.status, page_id::kSerialStatus, this));
    form->addRow(Q(vt::kFlowControlLabel), Static(texts.flowControl, page_id::kSerialFlow, this));
    form->addRow(Q(vt::kControlClassLabel),
                 Static(texts.controlClass, page_id::kSerialControlClass, this));
    layout->addLayout(form);
    layout->addStretch(1);
}

IconPage::IconPage(const PageDescriptor& page, QWidget* parent) : QvPropertyPage(page, parent) {
    auto* layout = new QGridLayout(this);
    int row = 0;
    for (const char* text : {vt::kIconCurrent, vt::kIconDefault, vt::kIconSupplied, vt::kIconCustom}) {
        layout->addWidget(new QRadioButton(Q(text), this), row++, 0);
    }
    // The four buttons took rows 0 to 3 and left row at 4; the list spans the same four rows in
    // column 1. The browse button takes row 4, then ++row gives 5 for the file name and 6 for the
    // label.
    layout->addWidget(new QListWidget(this), 0, 1, 4, 1);
    layout->addWidget(new QPushButton(Q(vt::kIconBrowse), this), row, 0);
    layout->addWidget(new QLabel(Q(vt::kIconFileName), this), ++row, 0);
    layout->addWidget(new QLineEdit(this), row, 1);
    layout->addWidget(new QLabel(Q(vt::kIconLabel), this), ++row, 0);
    layout->addWidget(new QLineEdit(this), row, 1);
}

QvPropertySheet::QvPropertySheet(int index, QWidget* parent) : QTabWidget(parent) {
    Named(this, page_id::kFirstSheet + index);
    // Render's own tab changes arrive here too, but with shown_ null, so they do not reach the
    // sheet. The page is -1 once the last tab is gone. The revision is read again afterwards, so
    // that a change of it by SetActivePage does not make the next Render rebuild the pages.
    connect(this, &QTabWidget::currentChanged, this, [this](int page) {
        if (shown_ != nullptr && page >= 0) shown_->SetActivePage(static_cast<std::size_t>(page));
        if (shown_ != nullptr) revision_ = shown_->Revision();
    });
}

void QvPropertySheet::Render(PageSheet& sheet) {
    // Two sheets may carry the same revision number, so the address is compared too. An unchanged
    // sheet keeps its widgets, and with them a board page's errorShown_.
    if (shown_ != &sheet || revision_ != sheet.Revision()) {
        shown_ = nullptr;  // the tab changes below are not the person's
        // removeTab does not delete the page, so it is fetched first, taken out and then deleted.
        // Going from the end leaves the other indexes as they are.
        while (count() > 0) {
            QWidget* page = widget(count() - 1);
            removeTab(count() - 1);
            delete page;
        }
        for (const PageDescriptor& descriptor : sheet.Pages()) {
            // The switch has no default and page is used right after it, so a new PageKind needs a
            // case here.
            QvPropertyPage* page = nullptr;
            switch (descriptor.kind) {
                case PageKind::List: page = new ListboxPage(descriptor, this); break;
                case PageKind::Network: page = new NetworkPage(descriptor, this); break;
                case PageKind::Serial: page = new SerialPage(descriptor, this); break;
                case PageKind::Icon: page = new IconPage(descriptor, this); break;
                case PageKind::BoardDetails: {
                    auto* board = new BoardDetailsPage(descriptor, this);
                    // Set before addTab, since the first page added to a visible sheet can be
                    // shown at once and report its error then. onBoardError is looked up when the
                    // error comes, so it may be assigned after the pages are built.
                    board->onError = [this](const QString& text) {
                        if (onBoardError) onBoardError(text);
                    };
                    page = board;
                    break;
                }
                case PageKind::Placeholder: page = new QvPropertyPage(descriptor, this); break;
            }
            addTab(page, page->GetTitle());
        }
    }
    shown_ = nullptr;
    // An index past the tabs is skipped: with two tabs, 1 is selected but 2 leaves the current tab
    // alone.
    if (sheet.ActiveIndex() < static_cast<std::size_t>(count())) {
        setCurrentIndex(static_cast<int>(sheet.ActiveIndex()));
    }
    shown_ = &sheet;
    revision_ = sheet.Revision();
}

QvPropertyPage* QvPropertySheet::FindPageByTitle(const QString& title) const {
    // The test sees i before the decrement: three tabs are visited as 2, 1, 0, and an empty sheet
    // is not entered.
    for (int i = count(); i-- > 0;) {
        auto* page = dynamic_cast<QvPropertyPage*>(widget(i));
        if (page != nullptr && page->GetTitle() == title) return page;
    }
    return nullptr;
}

SplashPanel::SplashPanel(QWidget* parent) : QLabel(parent) {
    Named(this, page_id::kSplash);
    setPixmap(ImageRegistry::Splash());
    setFixedSize(ImageRegistry::kSplashSize);
    setWindowTitle(QStringLiteral("QvTessaly"));
}

}  // namespace qv::ui
