/*
 * Runs Qt's own file dialog with different rules for what OK means. accept() replaces the one in
 * QFileDialog: a typed pattern filters the list, a folder is entered, and anything else becomes a
 * path that Take() stores in chosen_. Folders are tested with system calls before or right after a
 * move, and shownFolder_ remembers the last good one to return to. The code reaches Qt's inner
 * widgets by object name and copes when one is not found.
 */
#include "ui/dialogs/FileDialogs.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <cerrno>
#include <cstring>
#include <memory>

#include "app/FileDialogNames.h"

namespace qv::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool IsPattern(const QString& text) { return IsFileNamePattern(text.toStdString()); }

// Why the folder cannot be opened (the system's text); empty when its files
// can be listed and reached.
QString FolderRefusal(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    // Opening the folder proves it can be listed, but reaching the files in it needs search
    // permission as well, hence the second test. A folder with read but no execute permission
    // passes opendir and fails faccessat. AT_EACCESS tests the effective user, as real file access
    // does. Whichever call fails leaves its reason in errno, and the handle closes itself on
    // either return.
    const std::unique_ptr<DIR, int (*)(DIR*)> listed(::opendir(path.constData()), &::closedir);
    if (listed == nullptr ||
        ::faccessat(AT_FDCWD, path.constData(), X_OK, AT_EACCESS) != 0) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    return {};
}

}  // namespace

FileDialog::FileDialog(Purpose purpose, const FileDialogRequest& request, QWidget* parent)
    : QFileDialog(parent, Q(request.title)), purpose_(purpose), request_(request) {
    // Must precede the lookups of child widgets below, since a native dialog has none of them.
    setOption(QFileDialog::DontUseNativeDialog, true);
    const bool saving = purpose_ == Purpose::Save;
    setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    for (const FileFilter& filter : request_.filters) labels_ << Q(filter.label);
    setNameFilters(labels_);
    if (saving) {
        QString extension = Q(request_.extension);
        // accept() adds its own dot, so the suffix is kept without one: \".abc\" and \"abc\" both
        // turn \"name\" into \"name.abc\".
        if (extension.startsWith(QLatin1Char('.'))) extension.remove(0, 1);
        setDefaultSuffix(extension);
    }
    if (!request_.folder.empty()) setDirectory(Q(request_.folder));
    shownFolder_ = directory().absolutePath();
    if (QLineEdit* field = NameField()) {
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
            // Patterns are skipped, so that OnFilterChosen has a real file name to work from.
            if (!IsPattern(text)) lastName_ = text;
        });
    }
    // After the dialog's own answer to the choice, which sets the list's
    // filter from the label.
    if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        connect(types, &QComboBox::activated, this, [this] { ListFilesOfTheFilter(); });
    }
    connect(this, &QFileDialog::filterSelected, this, [this](const QString& label) { OnFilterChosen(label); });
    // A folder opened from the list, the path box or the side bar.
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) {
        // Comparing QDir objects and not strings lets two spellings of the same folder count as
        // equal.
        if (QDir(folder) == QDir(shownFolder_)) return;
        const QString refusal = FolderRefusal(folder);
        if (refusal.isEmpty()) {
            shownFolder_ = QDir(folder).absolutePath();
            return;
        }
        setDirectory(shownFolder_);
        QMessageBox::warning(this, windowTitle(),
                             tr("The folder %1 cannot be opened: %2.").arg(folder, refusal));
    });
    ListFilesOfTheFilter();
    const QString name = Q(request_.fileName);
    if (IsPattern(name)) {
        ShowFilesMatching(name);
    } else if (!name.isEmpty()) {
        selectFile(name);
        // Remembered only when saving; EnterFolder puts it back into the name field after a move.
        if (saving) proposedName_ = name;
    }
}

QLineEdit* FileDialog::NameField() const {
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

std::string FileDialog::ChosenPath() const { return chosen_.toStdString(); }

// \"~\" and \"~/a\" are expanded to the home folder, while \"~a\" counts as an ordinary relative
// name. Relative text starts from the folder shown: \"../b\" in \"/x/a\" gives \"/x/b\". cleanPath
// works on the text alone and does not resolve symbolic links.
QString FileDialog::PathOf(const QString& text) const {
    QString path = text;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) {
        path = QDir::homePath() + path.mid(1);
    }
    if (!QDir::isAbsolutePath(path)) path = directory().absolutePath() + QLatin1Char('/') + path;
    return QDir::cleanPath(path);
}

// Tests before moving, so a refused folder leaves the view and the name field untouched.
bool FileDialog::EnterFolder(const QString& folder) {
    const QString refusal = FolderRefusal(folder);
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, windowTitle(),
                             tr("The folder %1 cannot be opened: %2.").arg(folder, refusal));
        return false;
    }
    setDirectory(folder);
    shownFolder_ = directory().absolutePath();
    // When opening, proposedName_ is empty, so this clears the field.
    if (QLineEdit* field = NameField()) field->setText(proposedName_);
    return true;
}

// Qt keeps both views and shows one at a time, so the hidden one is skipped. A file or a multiple
// selection gives an empty result.
QString FileDialog::FolderChosenInTheList() const {
    for (const char* name : {"listView", "treeView"}) {
        const auto* view = findChild<QAbstractItemView*>(QLatin1String(name));
        if (view == nullptr || !view->isVisible() || view->selectionModel() == nullptr) continue;
        const QModelIndexList rows = view->selectionModel()->selectedRows();
        if (rows.size() != 1) continue;
        const QString path = rows.front().data(QFileSystemModel::FilePathRole).toString();
        if (!path.isEmpty() && QFileInfo(path).isDir()) return path;
    }
    return {};
}

// The order matters: a pattern comes before all else, then a folder selected in the list, which
// wins over typed text, and only then the text as a path.
void FileDialog::accept() {
    QLineEdit* field = NameField();
    const QString text = field != nullptr ? field->text() : QString();
    if (IsPattern(text)) {
        ShowFilesMatching(text);
        return;
    }
    if (const QString folder = FolderChosenInTheList(); !folder.isEmpty()) {
        EnterFolder(folder);
        return;
    }
    if (text.isEmpty()) return;
    QString path = PathOf(text);
    // Only a name without any dot is completed: with suffix \"txt\", \"report\" becomes
    // \"report.txt\" but \"report.v2\" stays. An existing folder is left alone so that the next
    // step can enter it.
    if (purpose_ == Purpose::Save && !QFileInfo(path).isDir() &&
        !QFileInfo(path).fileName().contains(QLatin1Char('.')) && !defaultSuffix().isEmpty()) {
        path += QLatin1Char('.') + defaultSuffix();
    }
    // A file is never taken under a folder's name.
    if (QFileInfo(path).isDir()) {
        EnterFolder(path);
        return;
    }
    if (purpose_ == Purpose::Open && !QFileInfo::exists(path)) {
        QMessageBox::warning(this, windowTitle(),
                             tr("%1\nFile not found.\nPlease verify the correct file name was "
                                "given.")
                                 .arg(QFileInfo(path).fileName()));
        return;
    }
    Take(path);
}

void FileDialog::Take(const QString& path) {
    if (purpose_ == Purpose::Save && QFileInfo::exists(path)) {
        // No is the default button, so pressing Enter by reflex does not agree to a replacement.
        const QMessageBox::StandardButton answer = QMessageBox::warning(
            this, windowTitle(),
            tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
    }
    chosen_ = path;
    // Calls QDialog directly, because QFileDialog::accept would apply its own handling of the name
    // again. Callers read the result from ChosenPath().
    QDialog::accept();
}

void FileDialog::ShowFilesMatching(const QString& text) {
    QString pattern = text;
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
        const QString folder = text.left(slash + 1);
        const QDir dir(PathOf(folder));
        if (dir.exists()) EnterFolder(dir.absolutePath());
        pattern = text.mid(slash + 1);
    }
    // A pattern of the request's filters chooses that filter; another one
    // joins the list as a filter of its own.
    QString label = pattern;
    for (const FileFilter& filter : request_.filters) {
        if (Q(filter.pattern) == pattern) label = Q(filter.label);
    }
    // Starts from the request's own labels each time, so a newly typed pattern replaces the
    // previous typed one and they do not pile up.
    QStringList labels = labels_;
    if (!labels.contains(label)) labels << label;
    setNameFilters(labels);
    selectNameFilter(label);
    ListFilesOfTheFilter();
    if (QLineEdit* field = NameField()) field->clear();
}

void FileDialog::OnFilterChosen(const QString& label) {
    if (purpose_ != Purpose::Save) return;
    QLineEdit* field = NameField();
    if (field == nullptr) return;
    // A typed pattern was added with itself as its label, so the label serves as the pattern
    // unless a filter of the request matches.
    std::string pattern = label.toStdString();
    for (const FileFilter& filter : request_.filters) {
        if (Q(filter.label) == label) pattern = filter.pattern;
    }
    const QString name = Q(NameForFilter(lastName_.toStdString(), pattern));
    // Writing an unchanged name would needlessly move the text cursor to the end.
    if (field->text() != name) field->setText(name);
}

// Qt's \"*.*\" matches only names that contain a dot; \"*\" also lists files without an extension.
// Must run again whenever the filter changes, because Qt then sets the model's patterns anew from
// the label.
void FileDialog::ListFilesOfTheFilter() {
    auto* model = findChild<QFileSystemModel*>();
    if (model == nullptr) return;
    QStringList patterns = model->nameFilters();
    bool changed = false;
    for (QString& pattern : patterns) {
        if (pattern == QLatin1String("*.*")) {
            pattern = QStringLiteral("*");
            changed = true;
        }
    }
    if (changed) model->setNameFilters(patterns);
}

}  // namespace qv::ui
