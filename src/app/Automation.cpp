#include "app/Automation.h"

#include <sstream>
#include <optional>
#include <type_traits>
#include <vector>

#include "app/AppPorts.h"
#include "app/AutomationTexts.h"
#include "app/CompareCommands.h"
#include "app/ConfigureCommands.h"
#include "app/DiscoveryCommands.h"
#include "app/ValidationBeforeConfigure.h"
#include "app/ViewHint.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "foundation/AtomicFile.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/InformationUI.h"
#include "foundation/OstreamInfoUI.h"
#include "foundation/QvError.h"
#include "model/BindTarget.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/TypedText.h"
#include "model/ZoMonitor.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

namespace T = automation_text;

template <class Body>
auto Guarded(ExceptionAccumulator& errors, Body&& body) -> decltype(body()) {
    using Result = decltype(body());
    if constexpr (std::is_void_v<Result>) {
        RunAutomationMember(errors, body);
    } else {
        Result result{};
        RunAutomationMember(errors, [&] { result = body(); });
        return result;
    }
}

// While a member runs nobody is there to answer: what its operation would
// tell or ask a person is noted instead (a question takes the answer that
// changes nothing, a dialog answers Cancel, nothing waits), and the member
// then fails with that text as its automation error.
class NobodyThere : public IPrompt {
public:
    explicit NobodyThere(ZoApp& app)
        : app_(app), before_(app.SetPromptOverride(this)), wasUnattended_(app.IsUnattended()) {
        app_.SetUnattended(true);
    }
    ~NobodyThere() override {
        app_.SetUnattended(wasUnattended_);
        app_.SetPromptOverride(before_);
    }
    NobodyThere(const NobodyThere&) = delete;
    NobodyThere& operator=(const NobodyThere&) = delete;

    void Message(const std::string& text, PromptIcon /*icon*/,
                 const std::string& /*caption*/) override {
        Note(text);
    }
    PromptAnswer Ask(const Question& question) override {
        Note(question.text);
        return question.unattended;
    }
    // The first text noted, as the member's error.
    void FailWithWhatWasSaid() const {
        if (said_) {
            throw QvError(said_->c_str(), ErrorClass_UnknownQvError, 0, 0, 0, ErrorRating_Error);
        }
    }

private:
    void Note(const std::string& text) {
        if (!said_) said_ = text;
    }

    ZoApp& app_;
    IPrompt* before_;
    bool wasUnattended_;
    std::optional<std::string> said_;
};

// A member's body over the document: nobody is asked (NobodyThere), and a
// QvError that escapes it, or a text it would have shown, fails the member.
template <class Body>
auto Member(ZoDocument& document, Body&& body) -> decltype(body()) {
    NobodyThere nobody(document.App());
    return Guarded(document.GetErrorAccumulator(), [&] {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            nobody.FailWithWhatWasSaid();
        } else {
            auto result = body();
            nobody.FailWithWhatWasSaid();
            return result;
        }
    });
}

// While a member validates the model, what the validation would show a
// person joins its errors: the member answers false with them. Questions go
// on to the prompt before.
class BoxesAsErrors : public IPrompt {
public:
    BoxesAsErrors(ZoApp& app, ExceptionAccumulator& errors)
        : app_(app), errors_(errors), before_(app.SetPromptOverride(this)) {}
    ~BoxesAsErrors() override { app_.SetPromptOverride(before_); }
    BoxesAsErrors(const BoxesAsErrors&) = delete;
    BoxesAsErrors& operator=(const BoxesAsErrors&) = delete;

    void Message(const std::string& text, PromptIcon /*icon*/,
                 const std::string& /*caption*/) override {
        errors_.Add(QvError(text.c_str(), ErrorClass_UnknownQvError, 0, 0, 0, ErrorRating_Error));
    }
    PromptAnswer Ask(const Question& question) override {
        return before_ != nullptr ? before_->Ask(question) : question.unattended;
    }

private:
    ZoApp& app_;
    ExceptionAccumulator& errors_;
    IPrompt* before_;
};

// The validation of a full configuration, as the batch configure run makes
// it before it configures: true when the model may be configured.
bool ValidatesForConfiguration(ZoDocument& document, ExceptionAccumulator& errors) {
    BoxesAsErrors boxes(document.App(), errors);
    return BuildValidationSuite(errors, document.GetModel(), ConfigureKind::Full, document.App());
}

ZoDocument& Required(ZoDocument* document) {
    if (document == nullptr) {
        throw AutomationFault(static_cast<std::uint16_t>(T::kRefusalNumber),
                              "No document is open.");
    }
    return *document;
}

std::int32_t AsNumber(const CompareFlags& flags) {
    return static_cast<std::int32_t>(flags.to_ulong());
}

// Answers Yes to every question and passes boxes on: the member's own
// purpose already answers the questions it asks.
class YesPrompt : public IPrompt {
public:
    explicit YesPrompt(IPrompt& boxes) : boxes_(boxes) {}
    void Message(const std::string& text, PromptIcon icon, const std::string& caption) override {
        boxes_.Message(text, icon, caption);
    }
    PromptAnswer Ask(const Question& /*question*/) override { return PromptAnswer::Yes; }

private:
    IPrompt& boxes_;
};

class ScopedYes {
public:
    explicit ScopedYes(ZoApp& app) : app_(app), yes_(app.Prompt()) {
        before_ = app_.SetPromptOverride(&yes_);
    }
    ~ScopedYes() { app_.SetPromptOverride(before_); }
    ScopedYes(const ScopedYes&) = delete;
    ScopedYes& operator=(const ScopedYes&) = delete;

private:
    ZoApp& app_;
    YesPrompt yes_;
    IPrompt* before_ = nullptr;
};

CompareCommands& Comparisons(ZoDocument& document) {
    if (!document.GetComparisonCommands()) {
        document.SetComparisonCommands(std::make_shared<CompareCommands>(document));
    }
    return *document.GetComparisonCommands();
}

}  // namespace

void RunAutomationMember(ExceptionAccumulator& errors, const std::function<void()>& body) {
    try {
        body();
    } catch (QvError& e) {
        const auto code = static_cast<std::uint16_t>(e.GetErrorNumber() & 0xFFFFu);
        const std::string text = e.GetText();
        errors.Add(std::move(e));
        throw AutomationFault(code, text);
    }
}

// --- AutoConfig ---------------------------------------------------------------------------------

AutoConfig::AutoConfig() = default;
AutoConfig::~AutoConfig() = default;

void AutoConfig::SetDocument(ZoDocument* document) {
    document_ = document;
    discovery_ = document != nullptr ? std::make_shared<DiscoveryCommands>(*document) : nullptr;
}

ZoDocument& AutoConfig::Document() const { return Required(document_); }

ExceptionAccumulator& AutoConfig::Errors() const { return Document().GetErrorAccumulator(); }

bool AutoConfig::OpenFile(const std::string& path) {
    return Member(Document(), [&] {
        Errors().Clear();
        return Document().OnOpenDocument(path);
    });
}

bool AutoConfig::SaveModel(const std::string& path) {
    return Member(Document(), [&] {
        Errors().Clear();
        // An empty path would ask for one with the save dialog.
        if (path.empty()) return false;
        return Document().DoSave(path);
    });
}

bool AutoConfig::ConfigureSystem() {
    return Member(Document(), [&] {
        Errors().Clear();
        // The model is never configured under a running worker.
        if (Document().RefuseWhenBusy()) return false;
        // Nothing goes into the devices that does not validate.
        if (!ValidatesForConfiguration(Document(), Errors())) return false;
        return ConfigureCommands(Document()).ConfigureNetworkSync(Errors(), ConfigureKind::Full);
    });
}

bool AutoConfig::Configure(const std::string& path) {
    Member(Document(), [&] { Errors().Clear(); });
    if (!OpenFile(path)) return false;
    return ConfigureSystem();
}

bool AutoConfig::ConfigureCurrentEnclosure(const std::string& /*text*/) { return true; }

bool AutoConfig::ConfigureEnclosure(const std::string& path, std::uint32_t qvNetId) {
    if (!OpenFile(path)) return false;
    return Member(Document(), [&] {
        ZoDocument& document = Document();
        std::vector<ConfigNode*> enclosures;
        document.GetNodesOfType(ConfigNodeType_Enclosure, enclosures);
        for (ConfigNode* node : enclosures) {
            const auto* target = dynamic_cast<const BindTarget*>(node);
            if (target == nullptr || target->GetQvNetID() != qvNetId) continue;
            ScopedYes yes(document.App());
            return ConfigureCommands(document).ConfigureEnclosureTopology(node, nullptr);
        }
        return false;
    });
}

bool AutoConfig::ForgeIDs() {
    return Member(Document(), [&] {
        Errors().Clear();
        return Comparisons(Document()).ForgeQvNetIDs(Errors(), {}, true);
    });
}

bool AutoConfig::ForgeFileIDs(const std::string& path) {
    return Member(Document(), [&] {
        Errors().Clear();
        return Comparisons(Document()).ForgeQvNetIDs(Errors(), path, true);
    });
}

bool AutoConfig::ForgeFileEnclosures(const std::string& path) {
    return Member(Document(), [&] {
        Errors().Clear();
        return Comparisons(Document()).ForgeQvNetIDs(Errors(), path, false);
    });
}

bool AutoConfig::DiscoverSystem() {
    return Member(Document(), [&] {
        Errors().Clear();
        ZoDocument& document = Document();
        // The discovery replaces the model: never over changes not saved.
        if (document.IsModified()) {
            Errors().Add(QvError(T::kUnsavedChanges, ErrorRating_Error));
            return false;
        }
        document.OnNewDocument();
        // Waited for: the answer says whether all the devices hold was read.
        return discovery_->DiscoverAndWait(Errors());
    });
}

std::int32_t AutoConfig::Compare(const std::string& path) {
    return CompareConfigNodeTypes(ConfigNodeType_Unclassified, path);
}

std::int32_t AutoConfig::CompareConfigNodeTypes(std::int32_t type, const std::string& path) {
    return Member(Document(), [&] {
        Errors().Clear();
        return AsNumber(Comparisons(Document()).CompareWithSystemOrFile(
            Errors(), static_cast<ConfigNodeType>(type), path));
    });
}

std::int32_t AutoConfig::CompareRootNodeTypes(std::int32_t kind, const std::string& path) {
    return Member(Document(), [&] {
        Errors().Clear();
        return AsNumber(Comparisons(Document()).CompareByRootKind(
            Errors(), static_cast<ZoCoreRootNode>(kind), path));
    });
}

std::int32_t AutoConfig::CompareNode(std::uint32_t qvNetId, const std::string& path) {
    return Member(Document(), [&] {
        Errors().Clear();
        return AsNumber(Comparisons(Document()).CompareNodeByQvNetID(Errors(), qvNetId, path));
    });
}

void AutoConfig::SetDDDPConfigString(const std::string& text) {
    Member(Document(), [&] {
        if (Document().RefuseWhenBusy()) return;
        // Refused as the dialog refuses it: a save could not write it.
        if (const auto refusal = DDConfigStringRefusal(text)) {
            Document().App().Prompt().Message(*refusal, PromptIcon::Warning);
            return;
        }
        Document().GetModel().SetDDConfigString(text);
    });
}

std::string AutoConfig::GetDDDPConfigString() {
    return Member(Document(), [&] {
        if (Document().RefuseWhenBusy()) return std::string();
        return Document().GetModel().GetDDConfigString();
    });
}

// --- AutoBindable -------------------------------------------------------------------------------

bool AutoBindable::SetMonitorDestination(const std::string& name, std::int16_t output,
                                         std::int16_t vm) {
    ZoDocument& document = Required(document_);
    return Member(document, [&] {
        if (document.RefuseWhenBusy()) return false;
        ConfigNode* node = document.FindNodeByName(name);
        auto* monitor = dynamic_cast<ZoMonitor*>(node);
        if (monitor == nullptr) return false;
        // No device takes a negative output or a VM below 1, whatever a kind
        // allows beyond that.
        const bool accepted =
            output >= 0 && vm >= 1 && monitor->SetMonitorDestination(output, vm);
        document.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeChanged, node->GetId()));
        return accepted;
    });
}

bool AutoBindable::RemapKey(const std::string& /*text*/, std::int16_t /*a*/, std::int16_t /*b*/,
                            std::int16_t /*c*/) {
    return false;
}

// --- AutoWindow ---------------------------------------------------------------------------------

bool AutoWindow::GetVisible() const { return window_ != nullptr && window_->IsVisible(); }

void AutoWindow::SetVisible(bool visible) {
    if (window_ != nullptr) window_->SetVisible(visible);
}

void AutoWindow::Refresh() {
    ZoDocument& document = Required(document_);
    Member(document, [&] {
        document.UpdateAllViews(nullptr, ZoViewHint::Named(ZoViewHintKind::Rebuild));
    });
}

bool AutoWindow::ReportErrors(const std::string& path) {
    ZoDocument& document = Required(document_);
    ExceptionAccumulator& errors = document.GetErrorAccumulator();
    return Member(document, [&] {
        // Appended as every file is written (AppendToFile): a file this
        // user may not write, or one marked read-only, is left alone; a link
        // is followed; a FIFO nobody reads is refused, never waited on; a
        // new file gets what the umask leaves of 0666.
        std::ostringstream out;
        OstreamInfoUI ui(out);
        errors.ReportTo(ui);
        return AppendToFile(path, out.str()).empty();
    });
}

void AutoWindow::ClearErrors() {
    ZoDocument& document = Required(document_);
    Member(document, [&] {
        if (InformationUI* ui = document.App().GetInformationUI()) ui->Clear();
        document.GetErrorAccumulator().Clear();
    });
}

// --- DocumentAutomation -------------------------------------------------------------------------

DocumentAutomation::DocumentAutomation(ZoDocument& document, IAutomationWindow* window) {
    config_.SetDocument(&document);
    bindable_.SetDocument(&document);
    window_.SetDocument(&document);
    window_.SetWindow(window);
}

void DocumentAutomation::RefusePropertyWrite() {
    throw AutomationFault(static_cast<std::uint16_t>(automation_text::kRefusalNumber),
                          automation_text::kReadOnlyProperty);
}

}  // namespace qv
