#pragma once
#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <string>

#include "app/AppPorts.h"

class QLineEdit;

namespace qv::ui {

// The program's Open and Save As dialogs, drawn by Qt's own widgets so that
// they behave alike on every desktop. A dialog starts in the request's
// folder with the request's name proposed and its filters listed.
// - A typed name is taken in the folder the dialog shows (never the
//   program's working folder); "~" is the home folder.
// - A name that names a folder (typed, or the folder chosen in the list)
//   opens that folder and puts the proposed name back in the name field
//   (Open: empties it): no file is ever taken under a folder's name. A
//   folder that cannot be read is refused with a message, and the dialog
//   stays where it was.
// - A name holding '*' or '?' (proposed, typed, or made by a filter) is never
//   taken as the file: it becomes a filter, the list shows the files it
//   matches and the name field empties.
// - "*.*" lists every file, those without an extension too.
// - Save As: choosing a filter changes the name's extension only to one the
//   filter names ("All Files (*.*)" keeps the name as it is); a name without
//   an extension gets the request's; a file that exists is replaced only
//   when the person says so.
// - Open: a name that names nothing is refused with a message.
class FileDialog : public QFileDialog {
public:
    enum class Purpose { Open, Save };

    FileDialog(Purpose purpose, const FileDialogRequest& request, QWidget* parent);

    // The file chosen, once the dialog was accepted.
    std::string ChosenPath() const;
    // The field the name is typed in.
    QLineEdit* NameField() const;

    void accept() override;

private:
    // The path the text names, taken in the folder the dialog shows.
    QString PathOf(const QString& text) const;
    // Shows the folder; false (with a message) when it cannot be read.
    bool EnterFolder(const QString& folder);
    // The list shows the files the pattern matches (in the folder the text
    // names, when it names one); the name field empties.
    void ShowFilesMatching(const QString& text);
    void OnFilterChosen(const QString& label);
    // The list's filter as the chosen one says, with "*.*" for every file.
    void ListFilesOfTheFilter();
    // The one folder chosen in the list, if that is what is chosen.
    QString FolderChosenInTheList() const;
    // Takes the file (Save As: asks first whether to replace one that is
    // there) and closes the dialog.
    void Take(const QString& path);

    Purpose purpose_;
    FileDialogRequest request_;
    QStringList labels_;
    // The last name the field held that was no pattern.
    QString lastName_;
    // The name the field shows in a folder just opened.
    QString proposedName_;
    // The folder last shown that could be read.
    QString shownFolder_;
    QString chosen_;
};

}  // namespace qv::ui
