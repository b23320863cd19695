#pragma once
// The automation objects: what scripts and other programs can ask of a
// document without its user interface. Each member calls one document or
// model operation and converts its result; nothing here asks a person: a
// box or question the operation would put before one fails the member with
// its text instead (AutomationFault), and dialogs answer Cancel. The
// desktop serves them over D-Bus; tests call them directly.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace qv {

class DiscoveryCommands;
class ExceptionAccumulator;
class ZoDocument;

// A member failed: the client gets the code (the low 16 bits of the error's
// number) and the error's text. The error also stays in the accumulator.
class AutomationFault : public std::runtime_error {
public:
    AutomationFault(std::uint16_t code, const std::string& description)
        : std::runtime_error(description), code_(code) {}
    std::uint16_t Code() const { return code_; }

private:
    std::uint16_t code_;
};

// Runs a member's body: a QvError that escapes it goes into the accumulator
// and is thrown on as the member's AutomationFault. Other exceptions pass.
void RunAutomationMember(ExceptionAccumulator& errors, const std::function<void()>& body);

// The configuration object: files, discovery, comparison, configuration.
class AutoConfig {
public:
    // None until SetDocument: every member then fails as a coding error.
    AutoConfig();
    ~AutoConfig();
    AutoConfig(const AutoConfig&) = delete;
    AutoConfig& operator=(const AutoConfig&) = delete;
    void SetDocument(ZoDocument* document);

    // Opens the file, then configures the whole system now.
    bool Configure(const std::string& path);
    // Does nothing.
    bool ConfigureCurrentEnclosure(const std::string& text);
    // Opens the file, then starts the VM configuration of the enclosure that
    // carries the QvNet ID (the first in the model's order).
    bool ConfigureEnclosure(const std::string& path, std::uint32_t qvNetId);
    // The whole model into the system before it answers.
    bool ConfigureSystem();
    // Starts forging QvNet IDs from a discovery.
    bool ForgeIDs();
    // Starts a discovery of the system into a new document; refused while
    // the model has changes that were not saved.
    bool DiscoverSystem();
    // False for an empty path (no dialog is shown).
    bool SaveModel(const std::string& path);
    bool OpenFile(const std::string& path);
    bool ForgeFileIDs(const std::string& path);
    bool ForgeFileEnclosures(const std::string& path);
    // The comparison flags, flag n in bit n; an empty path compares with the
    // live system.
    std::int32_t Compare(const std::string& path);
    std::int32_t CompareConfigNodeTypes(std::int32_t type, const std::string& path);
    std::int32_t CompareRootNodeTypes(std::int32_t kind, const std::string& path);
    std::int32_t CompareNode(std::uint32_t qvNetId, const std::string& path);
    // A text with a control character fails with the message that names it,
    // as the dialog refuses it: a save could not write it.
    void SetDDDPConfigString(const std::string& text);
    std::string GetDDDPConfigString();

private:
    ZoDocument& Document() const;
    ExceptionAccumulator& Errors() const;

    ZoDocument* document_ = nullptr;
    // Lives as long as a discovery it started may run.
    std::shared_ptr<DiscoveryCommands> discovery_;
};

// The bindable-device object.
class AutoBindable {
public:
    void SetDocument(ZoDocument* document) { document_ = document; }

    // The named controller's or device's monitor destination; the views hear
    // of the node whether or not the device took the numbers. A negative
    // output or a VM below 1 is refused (false).
    bool SetMonitorDestination(const std::string& name, std::int16_t output, std::int16_t vm);
    // Does nothing.
    bool RemapKey(const std::string& text, std::int16_t a, std::int16_t b, std::int16_t c);

private:
    ZoDocument* document_ = nullptr;
};

// The main window as automation sees it; the desktop gives it.
class IAutomationWindow {
public:
    virtual ~IAutomationWindow() = default;
    virtual bool IsVisible() const = 0;
    // True: shown maximised; false: hidden.
    virtual void SetVisible(bool visible) = 0;
};

// The window object: visibility, the views, the accumulated errors.
class AutoWindow {
public:
    void SetDocument(ZoDocument* document) { document_ = document; }
    void SetWindow(IAutomationWindow* window) { window_ = window; }

    bool GetVisible() const;
    void SetVisible(bool visible);
    // Both trees rebuilt, the property pages after them.
    void Refresh();
    // Appends the accumulator's report to the file (made when missing); false
    // when the file cannot be opened. The errors stay.
    bool ReportErrors(const std::string& path);
    // The information UI, then the accumulator.
    void ClearErrors();

private:
    ZoDocument* document_ = nullptr;
    IAutomationWindow* window_ = nullptr;
};

// The document as automation's top object: its three objects as read-only
// properties. Lives as long as the document.
class DocumentAutomation {
public:
    explicit DocumentAutomation(ZoDocument& document, IAutomationWindow* window = nullptr);

    AutoConfig& GetAutoConfig() { return config_; }
    AutoWindow& GetAutoWindow() { return window_; }
    AutoBindable& GetAutoBindable() { return bindable_; }
    // Writing a property: always refused ("Unable to write read-only property.").
    [[noreturn]] static void RefusePropertyWrite();

private:
    AutoConfig config_;
    AutoWindow window_;
    AutoBindable bindable_;
};

}  // namespace qv
