#pragma once
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/IHelpViewer.h"

class QTextBrowser;

namespace qv::ui {

// The help window: the program's HTML help pages in a browser with
// Contents, Index and Back. Links inside the help folder open here, https
// links in the desktop's browser, anything else nowhere.
class HelpWindow : public QWidget {
public:
    explicit HelpWindow(std::filesystem::path helpFolder, QWidget* parent = nullptr);

    // Shows the page; a page that does not exist shows a short note instead.
    // Answers whether the page exists.
    bool ShowPage(const std::string& relativePage, const std::string& topicForNote);
    void ShowNote(const QString& text);
    QTextBrowser* Browser() const { return browser_; }
    // The page shown, relative to the help folder; empty for a note.
    QString CurrentPage() const { return current_; }

private:
    void OnLink(const QUrl& url);

    std::filesystem::path folder_;
    QTextBrowser* browser_ = nullptr;
    QString current_;
};

// The help port: topics of the program's help book and of the error classes
// shown in one help window, made when first needed.
class QtHelpViewer : public IHelpViewer {
public:
    // The "help" folder of the installed data folder unless given.
    explicit QtHelpViewer(std::filesystem::path helpFolder = {});
    ~QtHelpViewer() override;

    void ShowTopic(const std::string& helpFile, const std::string& topic) override;
    HelpWindow* Window() const { return window_; }

    static std::filesystem::path DefaultHelpFolder();

private:
    std::filesystem::path folder_;
    QPointer<HelpWindow> window_;
};

}  // namespace qv::ui
