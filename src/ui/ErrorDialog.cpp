/*
 * Shows the error list by keeping all state in model_ and copying it into the widgets. Button
 * clicks, list selections, calls through the error-dialog interface and outside show or hide
 * events go to the model first; nearly all of them then call Render, which brings visibility,
 * title, rows, selection and buttons in line with it. Render's own changes raise Qt signals and
 * events again, so rendering_ marks them and the handlers leave the model alone. Controls sit in
 * no layout: they are found by control id, and Place sets their geometry on every resize. A
 * second, modal dialog lists the fields of a single error.
 */
#include "ui/ErrorDialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "ui/dialogs/logic/UiTexts.h"
#include "ui/framework/ControlIds.h"
#include "ui/framework/ImageRegistry.h"

namespace qv::ui {

namespace id = error_dialog_id;

// Creates all controls before the final Render, which looks the buttons up by id and uses them
// without a null check. A new button therefore needs its AddButton call here as well as its id in
// Render's list.
ErrorDialog::ErrorDialog(bool errorServices, IPrompt& prompt, QWidget* parent)
    : QDialog(parent), model_(errorServices, prompt),
      reportFile_(ErrorDialogModel::DefaultReportFile()) {
    setObjectName(QStringLiteral("c11996"));
    setModal(false);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowIcon(ImageRegistry::Icon(image_id::kApplicationIcon));
    setSizeGripEnabled(true);

    list_ = Named(new QTreeWidget(this), id::kList);
    list_->setColumnCount(2);
    list_->setHeaderLabels({QString::fromLatin1(ui_text::kErrorNumberColumn),
                            QString::fromLatin1(ui_text::kSynopsisColumn)});
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->header()->setStretchLastSection(true);
    // 75 pixels held the number in the old dialog font; never narrower than
    // the number in ours.
    const int numberWidth =
        list_->fontMetrics().horizontalAdvance(QStringLiteral("0x00000000")) + 16;
    // The sample text has ten characters, like a full 32-bit hex number; the 16 extra pixels keep
    // it off the column edge. The larger of this and the model's width wins, so a large font
    // widens the column.
    list_->setColumnWidth(0, std::max(ErrorDialogModel::kNumberColumnWidth, numberWidth));
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Render clears and sets the selection itself; without this test those signals would
        // overwrite the model's selected row with a passing state.
        if (rendering_) return;
        const auto selected = list_->selectedItems();
        // -1 stands for no selection, the same convention Render reads back from SelectedRow.
        model_.OnRowSelected(selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.front()));
        Render();
    });

    connect(AddButton(id::kTellMeMore, ui_text::kTellMeMore), &QPushButton::clicked, this,
            [this] { model_.OnTellMeMore(); Render(); });
    connect(AddButton(id::kGuideMe, ui_text::kGuideMe), &QPushButton::clicked, this,
            [this] { model_.OnGuideMe(); Render(); });
    connect(AddButton(id::kAutoRepair, ui_text::kAutoRepair), &QPushButton::clicked, this,
            [this] { model_.OnAutoRepair(); Render(); });
    connect(AddButton(id::kDebugDetails, ui_text::kDebugDetails), &QPushButton::clicked, this,
            [this] { model_.OnDebugDetails(*this); Render(); });
    // No Render follows this click. The path is read at the time of the click, so a later
    // SetReportFile takes effect.
    connect(AddButton(id::kCopyToFile, ui_text::kCopyToFile), &QPushButton::clicked, this,
            [this] { model_.OnCopyToFile(reportFile_); });
    QPushButton* finished = AddButton(id::kFinished, ui_text::kFinished);
    finished->setDefault(true);
    // Calls the overridden accept, so the button takes the same path as any other accept of the
    // dialog.
    connect(finished, &QPushButton::clicked, this, [this] { accept(); });
    connect(AddButton(id::kHide, ui_text::kHide), &QPushButton::clicked, this,
            [this] { model_.OnHide(); Render(); });

    resize(620, 240);
    // The window is still hidden here, so the model must say so too; otherwise the Render below
    // would show the dialog while it is being constructed.
    model_.SetVisible(false);
    Render();
}

ErrorDialog::~ErrorDialog() = default;

QPushButton* ErrorDialog::AddButton(int controlId, const char* text) {
    return Named(new QPushButton(QString::fromLatin1(text), this), controlId);
}

// Returns the model's answer unchanged, after the window has been brought up to date with the new
// error.
bool ErrorDialog::Report(const char* text, std::uint32_t errorNumber, ErrorRecovery* recovery) {
    const bool goOn = model_.Report(text, errorNumber, recovery);
    Render();
    return goOn;
}

// Titles are composed in the model; Render then copies the finished text to the window.
void ErrorDialog::PrependTitle(const char* text) { model_.PrependTitle(text); Render(); }
void ErrorDialog::SetTitle(const char* text) { model_.SetTitle(text); Render(); }
void ErrorDialog::AppendTitle(const char* text) { model_.AppendTitle(text); Render(); }
void ErrorDialog::Clear() { model_.Clear(); Render(); }

// exec runs its own event loop and returns when the details are closed, so the dialog can live on
// the stack and error need only stay valid for this call.
void ErrorDialog::ShowDetails(const QvException& error) {
    ErrorDetailsDialog details(error, this);
    details.exec();
}

void ErrorDialog::SetHideButtonEnabled(bool enabled) {
    model_.SetHideButtonEnabled(enabled);
    Render();
}

void ErrorDialog::ShowButtonsByMask(std::int32_t mask) {
    model_.ShowButtonsByMask(mask);
    Render();
}

// Does not call QDialog::accept: the model decides, and Render hides the window if the model is no
// longer visible. No dialog result is set and no finished signal is sent from here.
void ErrorDialog::accept() {
    model_.OnFinished();
    Render();
}

// QDialog sends both Escape and the title bar's close here. As in accept, hiding is left to the
// model and Render.
void ErrorDialog::reject() {
    model_.OnEscape();
    Render();
}

void ErrorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // When Render shows the window it has already called OnShown, so a second call from here would
    // repeat that step.
    if (rendering_) return;
    // Shown from outside (the frame's "show the error dialog").
    model_.SetVisible(true);
    // The model has to count as visible before Render compares it with the window, or Render would
    // hide what was just shown.
    model_.OnShown();
    Render();
}

void ErrorDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A hide from outside must reach the model, or the next Render would bring the window back.
    if (!rendering_) model_.SetVisible(false);
}

void ErrorDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Place();
}

// Takes the size hint of one button as the size for the whole layout and applies the rectangles
// computed for the current client size. A rectangle whose id has no control is skipped.
void ErrorDialog::Place() {
    const QSize button = FindControl(*this, id::kTellMeMore)->sizeHint();
    for (const ControlRect& rect :
         ErrorDialogLayout(width(), height(), button.width(), button.height())) {
        if (QWidget* control = FindControl(*this, rect.id)) {
            control->setGeometry(rect.x, rect.y, rect.width, rect.height);
        }
    }
}

// Copies the model into the widgets, visibility first. A nested call returns at once, because the
// outer call is still at work and the widgets would otherwise change under it.
void ErrorDialog::Render() {
    if (rendering_) return;
    rendering_ = true;
    // Showing the window deselects every row and disables the mask buttons.
    const bool raise = model_.TakeRaiseRequest();
    if (model_.IsVisible() != isVisible()) {
        // Comes before the rows and buttons are updated below, so that they pick up whatever
        // OnShown changes in the model.
        if (model_.IsVisible()) model_.OnShown();
        setVisible(model_.IsVisible());
    }
    // The raise request is taken on every Render, but it has an effect only if the window is
    // visible by now.
    if (raise && isVisible()) {
        QDialog::raise();
        activateWindow();
    }
    setWindowTitle(QString::fromStdString(model_.Title()));
    const auto& rows = model_.Rows();
    // Rows are rebuilt only when the count differs: going from two errors to three clears the list
    // and adds all three, while an equal count keeps the items and the scroll position.
    if (list_->topLevelItemCount() != static_cast<int>(rows.size())) {
        list_->clear();
        for (const auto& row : rows) {
            auto* item = new QTreeWidgetItem(
                {QString::fromStdString(row.numberText), QString::fromStdString(row.synopsis)});
            // A synopsis wider than its column is cut at the edge: the
            // whole text shows where the pointer rests on the row.
            for (int column = 0; column < 2; ++column) item->setToolTip(column, item->text(1));
            list_->addTopLevelItem(item);
        }
    }
    const int selected = model_.SelectedRow();
    if (selected < 0) {
        list_->clearSelection();
    } else if (QTreeWidgetItem* item = list_->topLevelItem(selected)) {
        list_->setCurrentItem(item);
    }
    for (int button : {id::kTellMeMore, id::kGuideMe, id::kAutoRepair, id::kDebugDetails,
                       id::kCopyToFile, id::kFinished, id::kHide}) {
        const auto state = model_.ButtonState(button);
        QWidget* control = FindControl(*this, button);
        control->setVisible(state.visible);
        control->setEnabled(state.enabled);
    }
    // Must stay the last step: from here on, selection, show and hide events count as coming from
    // outside again.
    rendering_ = false;
}

// Builds one form row per field that ErrorDetailFields yields, so new fields need no change here.
// Read-only line edits still let the user select and copy the text.
ErrorDetailsDialog::ErrorDetailsDialog(const QvException& error, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("c11992"));
    setWindowTitle(QString::fromLatin1(ui_text::kErrorDetailsTitle));
    auto* form = new QFormLayout(this);
    for (const ErrorDetailField& field : ErrorDetailFields(error)) {
        auto* value = Named(new QLineEdit(QString::fromStdString(field.value), this), field.controlId);
        value->setReadOnly(true);
        form->addRow(QString::fromLatin1(field.label), value);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    Named(buttons->button(QDialogButtonBox::Ok), 1);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    form->addRow(buttons);
}

}  // namespace qv::ui
