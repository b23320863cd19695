/*
 * Shows help pages from a folder on disk in one reusable window. QtHelpViewer turns a help file
 * and topic into a page name, creates the window on first use and brings it to the front.
 * HelpWindow loads the page if it exists and otherwise shows a note naming the topic. Clicked
 * links come back through OnLink, which decides where they go, and links to help pages pass
 * through ShowPage again.
 */
#include "ui/HelpWindow.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "hwdb/DatabasePath.h"
#include "ui/dialogs/logic/HelpTopics.h"
#include "ui/dialogs/logic/UiTexts.h"
#include "ui/framework/ImageRegistry.h"

namespace qv::ui {

HelpWindow::HelpWindow(std::filesystem::path helpFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(std::move(helpFolder)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QString::fromLatin1(ui_text::kHelpWindowTitle));
    setWindowIcon(ImageRegistry::Icon(image_id::kApplicationIcon));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Stops the browser from following links by itself; it still emits anchorClicked, so OnLink
    // makes the decision.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { OnLink(url); });

    auto* contents = new QPushButton(QStringLiteral("Contents"), this);
    contents->setObjectName(QStringLiteral("HelpContents"));
    connect(contents, &QPushButton::clicked, this,
            [this] { ShowPage(kHelpContentsPage, kHelpContentsPage); });
    auto* index = new QPushButton(QStringLiteral("Index"), this);
    index->setObjectName(QStringLiteral("HelpIndex"));
    connect(index, &QPushButton::clicked, this,
            [this] { ShowPage(kHelpIndexPage, kHelpIndexPage); });
    auto* back = new QPushButton(QStringLiteral("Back"), this);
    back->setObjectName(QStringLiteral("HelpBack"));
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(index);
    buttons->addWidget(back);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    resize(640, 480);
}

bool HelpWindow::ShowPage(const std::string& relativePage, const std::string& topicForNote) {
    const std::filesystem::path file = folder_ / relativePage;
    std::error_code error;
    // The error_code overload does not throw, so a path that cannot be examined counts as a
    // missing page.
    if (!std::filesystem::is_regular_file(file, error)) {
        ShowNote(QString::fromLatin1(ui_text::kNoHelpPage) + QString::fromStdString(topicForNote));
        return false;
    }
    browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    current_ = QString::fromStdString(relativePage);
    return true;
}

void HelpWindow::ShowNote(const QString& text) {
    browser_->setPlainText(text);
    // A note is no page, so CurrentPage answers empty until a page loads again.
    current_.clear();
}

void HelpWindow::OnLink(const QUrl& url) {
    if (url.scheme() == QLatin1String("https")) {
        QDesktopServices::openUrl(url);
        return;
    }
    // A page of the help folder, by a relative link of the page shown.
    const QUrl resolved = browser_->source().resolved(url);
    if (!resolved.isLocalFile()) return;
    // Normalizing folds ".." parts before the comparison. With the folder /h, a link to
    // /h/a/../../x becomes /x, its relative path is "../x", and it is ignored. The test works on
    // the path text alone. An empty result means the two paths have no relative form, such as
    // different roots.
    const std::filesystem::path target =
        std::filesystem::path(resolved.toLocalFile().toStdString()).lexically_normal();
    const std::filesystem::path relative = target.lexically_relative(folder_.lexically_normal());
    if (relative.empty() || *relative.begin() == "..") return;
    ShowPage(relative.generic_string(), relative.generic_string());
}

QtHelpViewer::QtHelpViewer(std::filesystem::path helpFolder)
    : folder_(helpFolder.empty() ? DefaultHelpFolder() : std::move(helpFolder)) {}

// The window is created without a parent, so the viewer deletes it. The QPointer is null if the
// window is already gone, and deleting null does nothing.
QtHelpViewer::~QtHelpViewer() { delete window_.data(); }

std::filesystem::path QtHelpViewer::DefaultHelpFolder() {
    return DatabasePath::InstalledDataDirectory() / "help";
}

void QtHelpViewer::ShowTopic(const std::string& helpFile, const std::string& topic) {
    // Closing the window merely hides it, so the next topic reuses it; a new one is made if it was
    // destroyed.
    if (window_ == nullptr) window_ = new HelpWindow(folder_);
    const auto page = HelpPageFor(helpFile, topic);
    if (page) {
        window_->ShowPage(*page, topic);
    } else {
        window_->ShowNote(QString::fromLatin1(ui_text::kNoHelpPage) + QString::fromStdString(topic));
    }
    window_->show();
    window_->raise();
}

}  // namespace qv::ui
