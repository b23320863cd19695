#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "foundation/QvError.h"

namespace qv {

class IHelpViewer;
class InformationUI;

// One way of resolving an error: showing its help page, a guided or an
// automatic repair. An object lives for one Resolve.
class ErrorResolution {
public:
    virtual ~ErrorResolution() = default;
    virtual void Resolve(QvException& error) = 0;
};

// The help book of error resolution and the page of each error class.
inline constexpr const char* kErrorResolutionHelpFile = "ERRORRESOLUTIONHELPFILE";
const char* ErrorResolutionHelpPage(std::int32_t errorClass);

// Shows the help page of the error's class in the registry's help viewer
// (nothing when there is none).
class DisplayWinHelp : public ErrorResolution {
public:
    void Resolve(QvException& error) override;
    static std::unique_ptr<ErrorResolution> Create();
};

// The display context of the application's information UI.
inline constexpr std::int32_t kApplicationDisplayContext = 136;

// Process-wide registry of error resolutions, display contexts (information
// UIs) and reporting options. Used from the UI thread only.
class ErrorResolutionRegistry {
public:
    using Factory = std::function<std::unique_ptr<ErrorResolution>()>;

    // Created on first use holding the "DisplayWinHelp" resolution for
    // strategy ERStrategy_DisplayHelpFile and flags 136.
    static ErrorResolutionRegistry& Instance();

    ErrorResolutionRegistry(const ErrorResolutionRegistry&) = delete;
    ErrorResolutionRegistry& operator=(const ErrorResolutionRegistry&) = delete;

    // A context registered already raises ERException type 10. The UI is not
    // owned; its owner unregisters it before it goes.
    void RegisterDisplayContext(InformationUI* ui, std::int32_t displayContext);
    void UnregisterDisplayContext(std::int32_t displayContext);
    // Answers the previous context; an unregistered one changes nothing and
    // answers 0.
    std::int32_t SetDisplayContext(std::int32_t displayContext);
    std::int32_t GetDisplayContext() const { return currentContext_; }
    // The UI of the current context; none raises ERException type 12.
    InformationUI& GetInformationUI() const;
    void ClearInformationUI();

    // Flags 0 raise ERException type 13; a (strategy, flags) pair registered
    // already raises type 9.
    void RegisterMapping(std::int32_t strategy, std::int32_t flags, const std::string& className);
    // A name registered already raises type 8.
    void RegisterClass(const std::string& className, Factory factory);
    // RegisterMapping and RegisterClass; on a refusal neither is registered.
    ErrorResolutionRegistry& RegisterErrorResolution(const std::string& className,
                                                     std::int32_t strategy, std::int32_t flags,
                                                     Factory factory);
    // A new resolution for (strategy, flag | current display context); none
    // raises type 6.
    std::unique_ptr<ErrorResolution> GetResolution(std::int32_t strategy, std::int32_t flag) const;

    // Option n (1-4) lets errors of rating n be reported; all start true.
    void SetOption(std::int32_t option, bool value);
    std::map<std::int32_t, bool> GetOptions() const { return options_; }

    // The viewer that help resolutions show their pages in (not owned).
    void SetHelpViewer(IHelpViewer* viewer) { helpViewer_ = viewer; }
    IHelpViewer* GetHelpViewer() const { return helpViewer_; }

    // Back to the state of first use. For tests only.
    void ResetForTests();

private:
    ErrorResolutionRegistry();
    void CheckMapping(std::int32_t strategy, std::int32_t flags) const;
    void CheckClass(const std::string& className) const;

    std::map<std::int32_t, InformationUI*> displayContexts_;
    std::int32_t currentContext_ = 0;
    std::map<std::pair<std::int32_t, std::int32_t>, std::string> mappings_;
    std::map<std::string, Factory> classes_;
    std::map<std::int32_t, bool> options_;
    IHelpViewer* helpViewer_ = nullptr;
};

}  // namespace qv
