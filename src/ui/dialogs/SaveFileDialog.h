#pragma once
#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <string>

#include "app/AppPorts.h"

class QLineEdit;

namespace qv::ui {

// The program's save dialog, drawn by Qt's own widgets so that it behaves
// alike on every desktop. It starts in the request's folder with the
// request's name proposed and its filters listed.
// - A name holding '*' or '?' (proposed, typed, or made by a filter) is never
//   taken as the file: it becomes a filter, the list shows the files it
//   matches and the name field empties.
// - Choosing a filter changes the name's extension only to one the filter
//   names: "All Files (*.*)" keeps the name as it is.
// - A name without an extension gets the request's.
class SaveFileDialog : public QFileDialog {
public:
    SaveFileDialog(const FileDialogRequest& request, QWidget* parent);

    // The file chosen, once the dialog was accepted.
    std::string ChosenPath() const;
    // The field the name is typed in.
    QLineEdit* NameField() const;

    void accept() override;

private:
    // The list shows the files the pattern matches (in the folder the text
    // names, when it names one); the name field empties.
    void ShowFilesMatching(const QString& text);
    void OnFilterChosen(const QString& label);

    FileDialogRequest request_;
    QStringList labels_;
    // The last name the field held that was no pattern.
    QString lastName_;
};

}  // namespace qv::ui
