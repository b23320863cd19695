// The model first: it names things Qt defines as macros.
#include "model/VirtualMatrix.h"

#include "ui/framework/ByteLimitedEdit.h"
#include "ui/views/PropertyPageView.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "app/AppPorts.h"
#include "app/VirtualMatrixCommands.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "foundation/QvError.h"
#include "model/BindableNode.h"
#include "model/ConfigNode.h"
#include "ui/dialogs/logic/ViewTexts.h"
#include "ui/framework/ControlIds.h"
#include "ui/framework/ImageRegistry.h"
#include "ui/views/PropertyPages.h"

namespace qv::ui {

namespace {

namespace vt = view_text;
constexpr int kIconSide = 32;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A limit of 0 or less leaves the length open, as for the number and the product id.
QLineEdit* Edit(int id, int limit, QWidget* parent) {
    auto* edit = Named(new QLineEdit(parent), id);
    if (limit > 0) LimitToBytes(*edit, static_cast<std::size_t>(limit));
    return edit;
}

QLabel* Label(const char* text, int id, QWidget* parent) {
    return Named(new QLabel(QString::fromLatin1(text), parent), id);
}

}  // namespace

// The controls are created as children of the pane, which deletes them. The body then lays them
// out, connects them and registers the pane with the document as its last step, so no hint can
// arrive before the controls exist.
PropertyPageView::PropertyPageView(ZoDocument& document, QWidget* parent)
    : QWidget(parent),
      document_(document),
      names_(document),
      kindTitle_(Label("", view_id::kKindTitle, this)),
      number_(Edit(view_id::kNumber, 0, this)),
      icon_Label_(Label("", view_id::kIcon, this)),
      nameLabel_(Label(vt::kNameLabel, view_id::kNameLabel, this)),
      name_(Edit(view_id::kName, static_cast<int>(kNameLimit), this)),
      secondLabel_(Label("", view_id::kSecondLabel, this)),
      second_(Edit(view_id::kSecond, static_cast<int>(kNameLimit), this)),
      descriptionLabel_(Label(vt::kDescriptionLabel, view_id::kDescriptionLabel, this)),
      description_(Edit(view_id::kDescription, static_cast<int>(kDescriptionLimit), this)),
      productIdLabel_(Label(vt::kProductIdLabel, view_id::kProductIdLabel, this)),
      productId_(Edit(view_id::kProductId, 0, this)),
      action_(Named(new QPushButton(QStringLiteral("Button1"), this), view_id::kAction)),
      apply_(Named(new QPushButton(QString::fromLatin1(vt::kApply), this), view_id::kApply)),
      cancel_(Named(new QPushButton(QString::fromLatin1(vt::kCancel), this), view_id::kCancel)),
      splash_(new SplashPanel(this)) {
    setObjectName(QStringLiteral("PropertyPane"));
    QFont bold = kindTitle_->font();
    bold.setBold(true);
    // The size is scaled from the current font, so the title follows the system's font size: 10
    // points become 12.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    kindTitle_->setFont(bold);
    icon_Label_->setFixedSize(kIconSide, kIconSide);
    apply_->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(icon_Label_);
    head->addWidget(kindTitle_);
    head->addStretch(1);
    head->addWidget(number_);
    layout->addLayout(head);
    auto* fields = new QGridLayout;
    fields->addWidget(nameLabel_, 0, 0);
    fields->addWidget(name_, 0, 1);
    fields->addWidget(secondLabel_, 1, 0);
    fields->addWidget(second_, 1, 1);
    fields->addWidget(descriptionLabel_, 2, 0);
    fields->addWidget(description_, 2, 1);
    fields->addWidget(productIdLabel_, 3, 0);
    fields->addWidget(productId_, 3, 1);
    fields->addWidget(action_, 0, 2);
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);
    // Each tab gets a sheet of its own in the same layout. They start hidden, and as only the
    // current tab's sheet is meant to be shown, it receives the whole stretch.
    for (int tab = 0; tab < PropertyPresentation::kTabCount; ++tab) {
        auto* sheet = new QvPropertySheet(tab, this);
        // The sheet is a child of this pane, so the captured pointer lives as long as the sheet
        // can call it.
        sheet->onBoardError = [this](const QString& text) {
            document_.App().Prompt().Message(text.toStdString(), PromptIcon::None);
        };
        sheet->hide();
        sheets_[static_cast<std::size_t>(tab)] = sheet;
        layout->addWidget(sheet, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(apply_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    for (QLineEdit* edit : {name_, second_, description_, productId_, number_}) {
        // textEdited fires for the user's typing only. With textChanged, the setText calls in
        // PutTexts would enable Apply each time a node is shown.
        connect(edit, &QLineEdit::textEdited, this, [this] { OnEditChange(); });
    }
    connect(apply_, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancelEdits(); });
    connect(action_, &QPushButton::clicked, this, [this] { OnActionButton(); });
    // The two handlers that OnManageConnectorGroupings calls. They take the matrix's id and look
    // the node up when called, so no pointer to it is kept between calls.
    onManageGroupings = [this](std::uint32_t vm) {
        ManageConnectorGroupings(document_, document_.LookupNode(vm));
    };
    onAssignSignalsToMatrices = [this](std::uint32_t vm) {
        if (ConfigNode* node = document_.LookupNode(vm)) SpecifyVMSignalMatrices(document_, node);
    };
    document_.AddListener(*this);
}

// The document holds a reference to this pane from the constructor on. It has to outlive the pane,
// since it is used here a last time.
PropertyPageView::~PropertyPageView() { document_.RemoveListener(*this); }

// The current tab is kept in the document, not here, so the pane has no copy that could fall out
// of step.
int PropertyPageView::CurrentTab() const { return document_.GetCurrentTab(); }

// Fields and pages are kept per tab in presentation_. The pointer stays valid for the pane's
// lifetime, but its contents change with the next report. A tab out of range gives null, which
// callers have to test.
PropertyFields* PropertyPageView::GetPropertyFields(int tab) {
    if (tab < 0 || tab >= PropertyPresentation::kTabCount) return nullptr;
    return &presentation_.fields[static_cast<std::size_t>(tab)];
}

PageSheet* PropertyPageView::GetPropertySheet(int tab) {
    if (tab < 0 || tab >= PropertyPresentation::kTabCount) return nullptr;
    return &presentation_.sheets[static_cast<std::size_t>(tab)];
}

// The widget that draws a tab's pages, while GetPropertySheet gives the data it draws. A change to
// the data shows only after Render.
QvPropertySheet* PropertyPageView::SheetWidget(int tab) {
    if (tab < 0 || tab >= PropertyPresentation::kTabCount) return nullptr;
    return sheets_[static_cast<std::size_t>(tab)];
}

void PropertyPageView::OnInitialUpdate() {
    for (PropertyFields& fields : presentation_.fields) fields.hasIcon = false;
    // This icon is a fallback. LoadFields replaces both values with those of the current tab's
    // fields, whose hasIcon was just set to false, so PutTexts then shows the default node
    // picture.
    hasIcon_ = true;
    icon_ = {ImageListKind::Hardware, image_index::kUnknown};
    ResetControls();
    ArrangeControls();
    LoadFields();
    ShowCurrentSheet();
    PutTexts();
    SetEditButtons(false);
    // The splash has to come after the sheet has been shown, since it hides what the steps above
    // made visible.
    if (document_.GetSelectedNodeName().empty()) ShowSplash();
    document_.FinishInitialUpdate();
}

// Brings the controls back to one known state: name, icon, title and buttons shown, optional
// fields, sheets and splash hidden. ArrangeControls mostly switches things on and relies on this
// having run; otherwise fields of the former node would stay.
void PropertyPageView::ResetControls() {
    for (QvPropertySheet* sheet : sheets_) sheet->hide();
    name_->show();
    name_->setEnabled(true);
    second_->hide();
    description_->hide();
    productId_->hide();
    nameLabel_->show();
    secondLabel_->hide();
    descriptionLabel_->hide();
    productIdLabel_->hide();
    apply_->show();
    cancel_->show();
    SetEditButtons(false);
    icon_Label_->show();
    number_->hide();
    number_->setEnabled(true);
    kindTitle_->show();
    action_->hide();
    splash_->hide();
}

void PropertyPageView::ArrangeControls() {
    const int tab = CurrentTab();
    const ConfigNodeType type = document_.GetSelectedNodeType();
    bool inMetaVM = false;
    // Only a virtual matrix can belong to a meta matrix. The cast gives null when no node is
    // selected or it has another class, and inMetaVM then stays false.
    if (type == ConfigNodeType_VirtualMatrix) {
        const auto* vm = dynamic_cast<const VirtualMatrix*>(document_.FindSelectedNode());
        inMetaVM = vm != nullptr && vm->GetMetaVM() != nullptr;
    }
    const FieldArrangement arrangement = ArrangeFields(tab, type, inMetaVM);
    name_->setEnabled(arrangement.nameEnabled);
    if (arrangement.secondShown) {
        secondLabel_->setText(Q(arrangement.secondLabel));
        secondLabel_->show();
        // Clearing removes the former node's text until PutTexts writes the new one. The field is
        // then disabled, as it only displays.
        second_->clear();
        second_->show();
        second_->setEnabled(false);
    }
    if (arrangement.numberShown) {
        number_->clear();
        number_->show();
        number_->setEnabled(arrangement.numberEnabled);
    }
    kindTitle_->setVisible(arrangement.kindTitleShown);
    if (arrangement.actionShown) {
        action_->setText(Q(arrangement.actionCaption));
        action_->show();
    }
    SetEditButtons(false);
}

// Copies the current tab's fields into form_, the pane's record of the texts as last loaded or
// applied. No control changes here; PutTexts does that.
void PropertyPageView::LoadFields() {
    const PropertyFields* fields = GetCurrentFields();
    if (fields == nullptr) return;
    form_.name = fields->name;
    form_.second = fields->second;
    form_.description = fields->description;
    form_.productId = fields->productId;
    form_.number = fields->number;
    form_.kindTitle = fields->kindTitle;
    hasIcon_ = fields->hasIcon;
    icon_ = fields->icon;
}

void PropertyPageView::ShowCurrentSheet() {
    QvPropertySheet* sheet = SheetWidget(CurrentTab());
    if (sheet == nullptr) return;
    // The other tabs' sheets are not hidden here. After a change of tab, ResetControls must have
    // run first, or two sheets would share the space.
    sheet->Render(*GetCurrentSheet());
    sheet->show();
}

// Hides the controls one by one and shows the splash in their place. There is no counterpart that
// brings them back: the next ResetControls and ArrangeControls do it and hide the splash.
void PropertyPageView::ShowSplash() {
    if (QvPropertySheet* sheet = SheetWidget(CurrentTab())) sheet->hide();
    for (QWidget* widget : std::initializer_list<QWidget*>{
             name_, second_, description_, productId_, nameLabel_, secondLabel_, descriptionLabel_,
             productIdLabel_, apply_, cancel_, icon_Label_, number_, kindTitle_, action_}) {
        widget->hide();
    }
    // The splash is not in the layout, so it is centred by hand: a pane 600 wide and a splash 360
    // wide give x 120. In a smaller pane the offset turns negative and both sides are cut alike.
    splash_->move((width() - splash_->width()) / 2, (height() - splash_->height()) / 2);
    splash_->show();
    splash_->raise();
}

void PropertyPageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Done even while the splash is hidden, so that it stays centred whenever it is shown.
    splash_->move((width() - splash_->width()) / 2, (height() - splash_->height()) / 2);
}

// isHidden tells whether the splash itself was hidden. isVisible would also be false whenever the
// pane or its window is not on screen.
bool PropertyPageView::IsSplashShown() const { return !splash_->isHidden(); }

// Rebuilds the pane from presentation_ without reading the node again, so a Report has to come
// first if the node changed. The texts reach only form_; the caller still has to run PutTexts, as
// OnDocumentUpdate does at its end.
void PropertyPageView::Refresh() {
    ResetControls();
    ArrangeControls();
    ShowCurrentSheet();
    LoadFields();
}

// Sends a reporter through the node to fill presentation_; nothing is drawn yet. The type is
// passed separately because one node can be reported in several roles, as an enclosure also is as
// a controller when a node is bound.
void PropertyPageView::Report(ConfigNode& node, ConfigNodeType type) {
    PropertyPageReporter reporter(presentation_, names_, type);
    node.Accept(reporter);
}

// Works in three stages: the hint's kind decides which node is reported and whether the pane is
// rebuilt, then the selected node is reported again if another one may have taken its place, and
// finally sheet and texts are drawn. The last stage also runs after a QvError.
void PropertyPageView::OnDocumentUpdate(const ZoViewHint* hint) {
    // A missing hint counts as a full rebuild. The object is named because h may refer to it until
    // the method ends.
    const ZoViewHint rebuild = ZoViewHint::Named(ZoViewHintKind::Rebuild);
    const ZoViewHint& h = hint != nullptr ? *hint : rebuild;
    try {
        switch (h.kind) {
            case ZoViewHintKind::NodeAdded:
                // A hint without an id carries a name and a type instead, and the document finds
                // the node by that name.
                if (h.nodeId == ZoViewHint::kNoNode) {
                    PropertyPageReporter reporter(presentation_, names_, h.nodeType);
                    document_.SetNodeStateByName(h.nodeName, reporter);
                } else if (ConfigNode* node = document_.LookupNode(h.nodeId)) {
                    Report(*node, node->GetNodeType());
                }
                Refresh();
                break;
            case ZoViewHintKind::NodeDeleted: {
                ConfigNode* node = document_.LookupNode(h.nodeId);
                // Only the deletion of the node on display matters. The name is compared with
                // form_ and not with the edit field, so a half-typed name does not disturb the
                // match. The lookup works only if the hint is sent while the node still exists.
                if (node == nullptr || node->GetName() != form_.name) break;
                // Pages and fields are emptied before Refresh, which would otherwise show the
                // deleted node's data again.
                if (PageSheet* sheet = GetCurrentSheet()) sheet->ClearPages();
                if (PropertyFields* fields = GetCurrentFields()) fields->Clear();
                Refresh();
                break;
            }
            case ZoViewHintKind::NodeBound: {
                auto* bindable = dynamic_cast<BindableNode*>(document_.LookupNode(h.nodeId));
                if (bindable == nullptr) break;
                // A node that has just lost its binding is reported itself; a bound one is
                // represented by its enclosure below.
                if (!bindable->IsBound()) {
                    Report(*bindable, ConfigNodeType_Bindable);
                    break;
                }
                std::vector<ConfigNode*> enclosures;
                document_.GetNodesOfType(ConfigNodeType_Enclosure, enclosures);
                for (ConfigNode* enclosure : enclosures) {
                    // The search stops at the first enclosure the node is bound to, which is
                    // reported twice, as enclosure and as controller. There is no Refresh here,
                    // because ShowSelectedNodeAfter handles this kind of hint.
                    if (!bindable->IsBoundTo(*enclosure)) continue;
                    Report(*enclosure, ConfigNodeType_Enclosure);
                    Report(*enclosure, ConfigNodeType_Controller);
                    break;
                }
                break;
            }
            case ZoViewHintKind::SelectionChanged:
                if (document_.IsModelEmpty()) break;
                {
                    // Lookup throws a QvError for an unknown key, where LookupNode gives null. The
                    // outer catch then ends this update's reporting.
                    ConfigNode& node = ConfigNode::Lookup(document_.GetSelectedNodeKey());
                    Report(node, node.GetNodeType());
                }
                Refresh();
                break;
            case ZoViewHintKind::SelectByName:
                // Nothing is reported here: the pane shows what presentation_ holds for the
                // current tab.
                Refresh();
                break;
            case ZoViewHintKind::VirtualMatrixChanged:
                // The new pages are drawn by the Render after the switch, so no Refresh is needed
                // for the sheet.
                if (ConfigNode* node = document_.LookupNode(h.nodeId)) Report(*node, node->GetNodeType());
                break;
            case ZoViewHintKind::Rebuild: {
                const std::uint32_t key = document_.GetSelectedNodeKey();
                // With nothing selected there is no node to report, and the end of the method puts
                // up the splash if the selected name is empty.
                if (key == ZoDocument::kNoNode) break;
                if (ConfigNode* node = document_.LookupNode(key)) Report(*node, node->GetNodeType());
                Refresh();
                break;
            }
            case ZoViewHintKind::NodeChanged:
                ResetControls();
                ArrangeControls();
                if (h.nodeId != ZoViewHint::kNoNode) {
                    ConfigNode* node = nullptr;
                    // This inner catch tells the user about the failed access, where the outer one
                    // stays silent. Its break leaves the switch, so ShowSelectedNodeAfter still
                    // runs.
                    try {
                        node = &ConfigNode::Lookup(h.nodeId);
                    } catch (const QvError& error) {
                        document_.App().Prompt().Message(error.GetText(), PromptIcon::Error,
                                                         vt::kNodeAccessError);
                        break;
                    }
                    Report(*node, node->GetNodeType());
                    ShowCurrentSheet();
                    LoadFields();
                }
                break;
            case ZoViewHintKind::DocumentReplaced:
                // The tabs are emptied together, not just the current one; otherwise turning to
                // another tab would bring up nodes of the former document.
                for (PageSheet& sheet : presentation_.sheets) sheet.ClearPages();
                for (PropertyFields& fields : presentation_.fields) fields.ClearTexts();
                Refresh();
                break;
            default:
                break;
        }
        // Inside the try block because it reports a node as well and can meet the same errors.
        ShowSelectedNodeAfter(h);
    } catch (const QvError&) {
        // A node that went away while it was reported: the pane stays as it was.
    }
    // A report may have changed the pages after the sheet was last drawn, or without drawing it at
    // all. A hidden sheet is skipped, since ShowCurrentSheet renders it before showing it.
    if (QvPropertySheet* sheet = SheetWidget(CurrentTab()); sheet != nullptr && !sheet->isHidden()) {
        sheet->Render(*GetCurrentSheet());
    }
    PutTexts();
    if (document_.GetSelectedNodeName().empty()) ShowSplash();
}

// Puts the selected node back after a hint that may have reported another one. If node 7 is
// selected and node 12 is added, presentation_ may hold the data of 12, so 7 is reported again and
// loaded. Other kinds of hint return at once.
void PropertyPageView::ShowSelectedNodeAfter(const ZoViewHint& hint) {
    switch (hint.kind) {
        case ZoViewHintKind::NodeAdded:
        case ZoViewHintKind::NodeBound:
        case ZoViewHintKind::VirtualMatrixChanged:
        case ZoViewHintKind::NodeChanged:
            break;
        default:
            return;
    }
    // A hint about the selected node itself has shown it already.
    const std::uint32_t key = document_.GetSelectedNodeKey();
    // A binding hint is the exception: it may have reported the enclosure instead of the node, so
    // the selected node is reported again even when the ids match.
    if (key == ZoDocument::kNoNode || (hint.nodeId == key && hint.kind != ZoViewHintKind::NodeBound)) return;
    ConfigNode* node = document_.LookupNode(key);
    if (node == nullptr) return;
    Report(*node, node->GetNodeType());
    ShowCurrentSheet();
    LoadFields();
}

// Writes form_ into the controls, hidden ones included, so a field shown later already has its
// text. As setText does not fire textEdited, the edit buttons keep their state.
void PropertyPageView::PutTexts() {
    name_->setText(Q(form_.name));
    second_->setText(Q(form_.second));
    description_->setText(Q(form_.description));
    productId_->setText(Q(form_.productId));
    number_->setText(Q(form_.number));
    kindTitle_->setText(Q(form_.kindTitle));
    const QSize side(kIconSide, kIconSide);
    icon_Label_->setPixmap(hasIcon_ ? ImageRegistry::ListImage(static_cast<int>(icon_.list), icon_.index, side)
                                    : ImageRegistry::Image(image_id::kDefaultNode, side));
}

FormTexts PropertyPageView::ReadTexts() const {
    FormTexts texts;
    texts.name = name_->text().toStdString();
    texts.second = second_->text().toStdString();
    texts.description = description_->text().toStdString();
    texts.productId = productId_->text().toStdString();
    texts.number = number_->text().toStdString();
    // The title is a label the user cannot edit, so it is taken from form_ and not read back.
    texts.kindTitle = form_.kindTitle;
    return texts;
}

// Both buttons are switched together and stand for one state: enabled means the user has typed
// something that is neither applied nor cancelled.
void PropertyPageView::SetEditButtons(bool enabled) {
    apply_->setEnabled(enabled);
    cancel_->setEnabled(enabled);
}

void PropertyPageView::OnEditChange() {
    document_.RunGuarded([&] { SetEditButtons(true); });
}

void PropertyPageView::OnCancelEdits() {
    const std::string title = form_.kindTitle;
    // form_ still holds the texts from before the typing, since edits stay in the controls until
    // Apply, so writing it back is the whole undo.
    PutTexts();
    kindTitle_->setText(Q(title));
    SetEditButtons(false);
}

void PropertyPageView::OnApply() {
    const std::optional<FormTexts> applied =
        ApplyPropertyEdits(document_, presentation_, form_, ReadTexts(), this);
    // Without a result form_, the typed texts and the enabled buttons stay as they are, so the
    // user can correct the entry or cancel it.
    if (!applied) return;
    // The returned texts, not the typed ones, become the new record. PutTexts then shows them, in
    // case they differ.
    form_ = *applied;
    PutTexts();
    SetEditButtons(false);
}

// The fields the navigation commands step through, in the order of the list. The number is left
// out, and disabled or hidden fields are skipped, so the result depends on the node shown and is
// built anew for each step.
std::vector<QLineEdit*> PropertyPageView::FocusableEdits() const {
    std::vector<QLineEdit*> edits;
    for (QLineEdit* edit : {name_, second_, description_, productId_}) {
        if (edit->isEnabled() && !edit->isHidden()) edits.push_back(edit);
    }
    return edits;
}

void PropertyPageView::FocusEdit(QLineEdit* edit) {
    edit->setFocus(Qt::TabFocusReason);
    // With the text selected, typing replaces it, as is usual when a field is reached with Tab.
    edit->selectAll();
}

void PropertyPageView::OnNextItem() {
    document_.RunGuarded([&] {
        const std::vector<QLineEdit*> edits = FocusableEdits();
        if (edits.empty()) return;
        const auto at = std::find(edits.begin(), edits.end(), QApplication::focusWidget());
        // Both a focus outside the fields and a focus on the last one lead to the first. The test
        // for end must come first, because at + 1 may not be formed from it.
        if (at == edits.end() || at + 1 == edits.end()) {
            FocusEdit(edits.front());
        } else {
            FocusEdit(*(at + 1));
        }
    });
}

void PropertyPageView::OnPreviousItem() {
    document_.RunGuarded([&] {
        const std::vector<QLineEdit*> edits = FocusableEdits();
        if (edits.empty()) return;
        const auto at = std::find(edits.begin(), edits.end(), QApplication::focusWidget());
        // A focus outside the fields goes to the first one here too, while stepping back from the
        // first wraps to the last. The test for end comes before the step back; otherwise an
        // outside focus would land on the last field.
        if (at == edits.end()) {
            FocusEdit(edits.front());
        } else if (at == edits.begin()) {
            FocusEdit(edits.back());
        } else {
            FocusEdit(*(at - 1));
        }
    });
}

void PropertyPageView::OnNextTab() {
    document_.RunGuarded([&] {
        PageSheet* sheet = GetCurrentSheet();
        QvPropertySheet* widget = SheetWidget(CurrentTab());
        // The test for no pages also protects the remainder below from a division by zero.
        if (sheet == nullptr || widget == nullptr || sheet->PageCount() == 0) return;
        // Wraps from the last page to the first: with 3 pages, index 2 gives (2 + 1) % 3 = 0.
        sheet->SetActivePage((sheet->ActiveIndex() + 1) % sheet->PageCount());
        // The active page is stored in the sheet's data, so the widget follows only after this
        // Render.
        widget->Render(*sheet);
    });
}

void PropertyPageView::OnActionButton() {
    if (CurrentTab() != ZoDocument::kVirtualMatrixTab) return;
    OnManageConnectorGroupings();
}

void PropertyPageView::OnManageConnectorGroupings() {
    document_.RunGuarded([&] {
        // The VM's signals are read only while no worker holds the model.
        if (document_.RefuseWhenBusy()) return;
        document_.BeginCommand();
        // The cast gives null when nothing is selected or the node is not a virtual matrix, and
        // the command then ends without a message.
        auto* vm = dynamic_cast<VirtualMatrix*>(document_.LookupSelectedNode());
        if (vm == nullptr) return;
        const SignalMatrixMap& map = vm->GetSignalMatrixMap();
        // A null value in the map marks a signal without a matrix. For an empty map all_of yields
        // true, so a matrix without signals goes straight to the groupings.
        const bool allAssigned = std::all_of(map.begin(), map.end(),
                                             [](const auto& entry) { return entry.second != nullptr; });
        if (allAssigned) {
            if (onManageGroupings) onManageGroupings(vm->GetId());
            return;
        }
        Question question;
        question.text = vt::kAllSignalsAssignedPrefix + vm->GetName() + vt::kAllSignalsAssignedSuffix;
        question.caption = vt::kCannotManageGroupings;
        question.buttons = QuestionButtons::OkCancel;
        question.icon = PromptIcon::Warning;
        // Cancel as the unattended answer means that the assignment starts only on a real OK.
        question.unattended = PromptAnswer::Cancel;
        // OK leads to the assignment of signals and not on to the groupings; the user has to call
        // this command again once the signals are assigned.
        if (document_.App().Prompt().Ask(question) == PromptAnswer::Ok && onAssignSignalsToMatrices) {
            onAssignSignalsToMatrices(vm->GetId());
        }
    });
}

}  // namespace qv::ui
