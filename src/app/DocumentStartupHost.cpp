/*
 * Carries out the start-up steps that need a document, all of them reaching it through Document().
 * That call makes the document on first use unless the constructor was given one.
 */
#include "app/DocumentStartupHost.h"

#include "app/ZoCmdLineInfo.h"
#include "app/ZoDocument.h"

namespace qv {

DocumentStartupHost::DocumentStartupHost(ZoApp& app) : app_(app) {}

DocumentStartupHost::DocumentStartupHost(ZoApp& app, ZoDocument& document)
    : app_(app), document_(&document) {}

DocumentStartupHost::~DocumentStartupHost() = default;

ZoDocument& DocumentStartupHost::Document() {
    // A document given to the constructor is already set here, so ownDocument_ stays empty and the
    // host destroys nothing of the caller's.
    if (document_ == nullptr) {
        ownDocument_ = std::make_unique<ZoDocument>(app_);
        document_ = ownDocument_.get();
    }
    return *document_;
}

bool DocumentStartupHost::RunShellCommand(const ZoCmdLineInfo& commandLine) {
    if (commandLine.GetShellCommand() == StandardCmdLineInfo::ShellCommand::FileOpen) {
        return Document().OnOpenDocument(commandLine.GetFileName());
    }
    return Document().OnNewDocument();
}

void DocumentStartupHost::ShowMainWindow(bool showGettingStarted) {
    gettingStarted_ = showGettingStarted;
    Document().UpdateAllViews(nullptr, nullptr);
}

}  // namespace qv
