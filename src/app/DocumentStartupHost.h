#pragma once
#include <memory>
#include <optional>

#include "app/Startup.h"

namespace qv {

class ZoApp;
class ZoDocument;

// The steps of start-up that need the document: the shell command (a new
// document, or the file named on the command line opened as the document)
// and the views' first update. The desktop derives from it to show its
// window; the batch runs add their runs.
class DocumentStartupHost : public IStartupHost {
public:
    // The host makes its own document when start-up first needs it.
    explicit DocumentStartupHost(ZoApp& app);
    // The given document, not owned.
    DocumentStartupHost(ZoApp& app, ZoDocument& document);
    ~DocumentStartupHost() override;
    DocumentStartupHost(const DocumentStartupHost&) = delete;
    DocumentStartupHost& operator=(const DocumentStartupHost&) = delete;

    // FileNew: the document's new-document step; FileOpen: its open of the
    // named file, which ends start-up when it fails.
    bool RunShellCommand(const ZoCmdLineInfo& commandLine) override;
    // Marks the Getting Started dialog for the first idle moment when asked,
    // then every view has its first update (no sender, no hint).
    void ShowMainWindow(bool showGettingStarted) override;

    // The Getting Started mark: the first idle moment shows the dialog and
    // clears it.
    bool IsGettingStartedPending() const { return gettingStarted_; }
    void ClearGettingStarted() { gettingStarted_ = false; }

    ZoApp& App() const { return app_; }
    ZoDocument& Document();

private:
    ZoApp& app_;
    std::unique_ptr<ZoDocument> ownDocument_;
    ZoDocument* document_ = nullptr;
    bool gettingStarted_ = false;
};

}  // namespace qv
