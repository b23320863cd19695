/*
 * Finds the object that resolves an error, and the information UI that errors are reported to. A
 * class name links two tables: one maps a strategy and flags to the name, the other maps the name
 * to a factory. The current display context takes part in both searches, as the key of the UI and
 * as bits added to the flag of a resolution, so it has to be set before either is asked for.
 */
#include "foundation/ErrorResolution.h"

#include "foundation/IHelpViewer.h"
#include "foundation/InformationUI.h"

namespace qv {

// A class without a page of its own gets the general page, so the answer is never null.
const char* ErrorResolutionHelpPage(std::int32_t errorClass) {
    switch (errorClass) {
        case ErrorClass_SystemError:
            return "System_Errors.htm";
        case ErrorClass_NetworkError:
        case ErrorClass_ZoNetworkError:
            return "QvNet_Errors.htm";
        case ErrorClass_EnclosureError:
            return "Enclosure_Errors.htm";
        case ErrorClass_VMError:
            return "Virtual_Matrix_Errors.htm";
        case ErrorClass_ControllerError:
            return "Controller_Errors.htm";
        case ErrorClass_UnknownQvError:
            return "Unknown_QvNet_Error.htm";
        case ErrorClass_ZoModelError:
            return "ZO_Model_Errors.htm";
        case ErrorClass_INIError:
            return "_INI_File.htm";
        case ErrorClass_AccessoryError:
            return "Accessory_Errors.htm";
        default:
            return "Error_Resolution_Errors.htm";
    }
}

void DisplayWinHelp::Resolve(QvException& error) {
    // A page that cannot be shown is not reported.
    if (IHelpViewer* viewer = ErrorResolutionRegistry::Instance().GetHelpViewer()) {
        viewer->ShowTopic(kErrorResolutionHelpFile, ErrorResolutionHelpPage(error.GetErrorClass()));
    }
}

std::unique_ptr<ErrorResolution> DisplayWinHelp::Create() {
    return std::make_unique<DisplayWinHelp>();
}

// ---------------------------------------------------------------------------

ErrorResolutionRegistry& ErrorResolutionRegistry::Instance() {
    static ErrorResolutionRegistry registry;
    return registry;
}

// Shares the reset code so that first use and a reset give the same state. That code must work on
// this object and not call Instance, whose static is still being constructed here.
ErrorResolutionRegistry::ErrorResolutionRegistry() { ResetForTests(); }

void ErrorResolutionRegistry::ResetForTests() {
    displayContexts_.clear();
    currentContext_ = 0;
    mappings_.clear();
    classes_.clear();
    options_ = {{1, true}, {2, true}, {3, true}, {4, true}};
    helpViewer_ = nullptr;
    RegisterErrorResolution("DisplayWinHelp", ERStrategy_DisplayHelpFile, 136,
                            &DisplayWinHelp::Create);
}

void ErrorResolutionRegistry::RegisterDisplayContext(InformationUI* ui,
                                                     std::int32_t displayContext) {
    if (displayContexts_.contains(displayContext)) {
        throw ERException(ErrorType_DuplicateDisplayContext, 0);
    }
    displayContexts_.emplace(displayContext, ui);
}

// Leaves no current context that points to a UI which is gone. After the fall back to 0,
// GetInformationUI throws until a registered context is set, unless 0 itself was registered.
void ErrorResolutionRegistry::UnregisterDisplayContext(std::int32_t displayContext) {
    displayContexts_.erase(displayContext);
    if (currentContext_ == displayContext) currentContext_ = 0;
}

// Context 0 is refused like any other unless it was registered, so handing back an answer of 0
// does not normally restore the state before the first switch.
std::int32_t ErrorResolutionRegistry::SetDisplayContext(std::int32_t displayContext) {
    if (!displayContexts_.contains(displayContext)) return 0;
    return std::exchange(currentContext_, displayContext);
}

// A context registered with a null UI counts as one without a UI.
InformationUI& ErrorResolutionRegistry::GetInformationUI() const {
    const auto it = displayContexts_.find(currentContext_);
    if (it == displayContexts_.end() || !it->second) {
        throw ERException(ErrorType_InformationUINotFound, 0);
    }
    return *it->second;
}

// Unlike GetInformationUI, does nothing when the current context has no UI, so it can be called
// before one is registered.
void ErrorResolutionRegistry::ClearInformationUI() {
    const auto it = displayContexts_.find(currentContext_);
    if (it != displayContexts_.end() && it->second) it->second->Clear();
}

void ErrorResolutionRegistry::CheckMapping(std::int32_t strategy, std::int32_t flags) const {
    if (flags == 0) throw ERException(ErrorType_InvalidERFlags, 0);
    // Keys are the pair itself: (1, 272) and (2, 136) are two keys.
    if (mappings_.contains(std::pair{strategy, flags})) {
        throw ERException(ErrorType_DuplicateResolutionMapping, 0);
    }
}

void ErrorResolutionRegistry::CheckClass(const std::string& className) const {
    if (classes_.contains(className)) throw ERException(ErrorType_DuplicateResolutionClass, 0);
}

// The class name is not looked up here, so a mapping may come before its class; until the class is
// registered, GetResolution throws for that mapping.
void ErrorResolutionRegistry::RegisterMapping(std::int32_t strategy, std::int32_t flags,
                                              const std::string& className) {
    CheckMapping(strategy, flags);
    mappings_.emplace(std::pair{strategy, flags}, className);
}

void ErrorResolutionRegistry::RegisterClass(const std::string& className, Factory factory) {
    CheckClass(className);
    classes_.emplace(className, std::move(factory));
}

ErrorResolutionRegistry& ErrorResolutionRegistry::RegisterErrorResolution(
    const std::string& className, std::int32_t strategy, std::int32_t flags, Factory factory) {
    // Both checks run before the first table changes. Otherwise a duplicate class name would be
    // refused only after its mapping had been stored.
    CheckMapping(strategy, flags);
    CheckClass(className);
    RegisterMapping(strategy, flags, className);
    RegisterClass(className, std::move(factory));
    return *this;
}

std::unique_ptr<ErrorResolution> ErrorResolutionRegistry::GetResolution(std::int32_t strategy,
                                                                        std::int32_t flag) const {
    // The context's bits are part of the key. Flag 8 under context 136 stays 136 and finds the
    // built-in help resolution; under context 0 it stays 8 and misses it. Flag 16 under 136
    // becomes 152 and needs a mapping of its own.
    const auto mapping = mappings_.find(std::pair{strategy, flag | currentContext_});
    if (mapping == mappings_.end()) throw ERException(ErrorType_ResolutionNotFound, 0);
    const auto factory = classes_.find(mapping->second);
    if (factory == classes_.end() || !factory->second) {
        throw ERException(ErrorType_ResolutionNotFound, 0);
    }
    // Each call runs the factory again and hands its result to the caller, who has to expect null
    // if the factory can answer it.
    return factory->second();
}

void ErrorResolutionRegistry::SetOption(std::int32_t option, bool value) {
    options_[option] = value;
}

}  // namespace qv
