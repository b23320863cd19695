/*
 * Runs a QFileDialog in save mode that uses a name with wildcards as a filter. Edits of the name
 * field keep lastName_ current, choosing a filter rewrites the field from lastName_, and accept
 * either closes the dialog or hands a pattern to ShowFilesMatching and stays open.
 */
#include "ui/dialogs/SaveFileDialog.h"

#include <QDir>
#include <QLineEdit>

#include "app/FileDialogNames.h"

namespace qv::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool IsPattern(const QString& text) { return IsFileNamePattern(text.toStdString()); }

}  // namespace

SaveFileDialog::SaveFileDialog(const FileDialogRequest& request, QWidget* parent)
    : QFileDialog(parent, Q(request.title)), request_(request) {
    // NameField finds the line edit by the object name Qt gives it in its own widget dialog; a
    // native dialog would have no such child.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    for (const FileFilter& filter : request_.filters) labels_ << Q(filter.label);
    setNameFilters(labels_);
    QString extension = Q(request_.extension);
    // ".txt" and "txt" both end up as "txt".
    if (extension.startsWith(QLatin1Char('.'))) extension.remove(0, 1);
    setDefaultSuffix(extension);
    if (!request_.folder.empty()) setDirectory(Q(request_.folder));
    if (QLineEdit* field = NameField()) {
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (!IsPattern(text)) lastName_ = text;
        });
    }
    connect(this, &QFileDialog::filterSelected, this, [this](const QString& label) { OnFilterChosen(label); });
    const QString name = Q(request_.fileName);
    if (IsPattern(name)) {
        ShowFilesMatching(name);
    } else if (!name.isEmpty()) {
        selectFile(name);
    }
}

QLineEdit* SaveFileDialog::NameField() const {
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

std::string SaveFileDialog::ChosenPath() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : files.front().toStdString();
}

void SaveFileDialog::accept() {
    QLineEdit* field = NameField();
    if (field != nullptr && IsPattern(field->text())) {
        ShowFilesMatching(field->text());
        return;
    }
    // A file of the list whose own name holds a wildcard is not taken either.
    for (const QString& file : selectedFiles()) {
        // dirName gives the last part of the path, so "/data/a*.txt" is tested as "a*.txt" and
        // wildcards in folder names do not count.
        if (IsPattern(QDir(file).dirName())) return;
    }
    QFileDialog::accept();
}

void SaveFileDialog::ShowFilesMatching(const QString& text) {
    QString pattern = text;
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
        const QString folder = text.left(slash + 1);
        const QDir dir(QDir::isAbsolutePath(folder) ? folder : directory().filePath(folder));
        if (dir.exists()) setDirectory(dir.absolutePath());
        pattern = text.mid(slash + 1);
    }
    // A pattern of the request's filters chooses that filter; another one
    // joins the list as a filter of its own.
    QString label = pattern;
    for (const FileFilter& filter : request_.filters) {
        if (Q(filter.pattern) == pattern) label = Q(filter.label);
    }
    // Starts again from the request's labels, so patterns typed earlier do not pile up in the
    // list.
    QStringList labels = labels_;
    if (!labels.contains(label)) labels << label;
    setNameFilters(labels);
    selectNameFilter(label);
    if (QLineEdit* field = NameField()) field->clear();
}

void SaveFileDialog::OnFilterChosen(const QString& label) {
    QLineEdit* field = NameField();
    if (field == nullptr) return;
    // A filter added by ShowFilesMatching has its pattern as its label, so the label serves when
    // no request filter matches.
    std::string pattern = label.toStdString();
    for (const FileFilter& filter : request_.filters) {
        if (Q(filter.label) == label) pattern = filter.pattern;
    }
    // Built from lastName_, because the field itself may hold a pattern by now.
    const QString name = Q(NameForFilter(lastName_.toStdString(), pattern));
    if (field->text() != name) field->setText(name);
}

}  // namespace qv::ui
