#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "model/Enumerations.h"
#include "modelaccess/BuildErrors.h"
#include "modelaccess/ZCFBuilder.h"

namespace qv {

class ExceptionAccumulator;
class MetaVM;
class VirtualMatrix;

// Builds one meta VM at a time for the core builder: a dual-stage router
// (kind 37) or a looping router (kind 38), made of virtual matrices that were
// built before it.
//
// One builder serves one build, on one thread.
class MetaVMBuilder {
public:
    explicit MetaVMBuilder(ExceptionAccumulator& errors);
    // Deletes a meta VM still under construction.
    ~MetaVMBuilder();
    MetaVMBuilder(const MetaVMBuilder&) = delete;
    MetaVMBuilder& operator=(const MetaVMBuilder&) = delete;

    // Starts the meta VM of the kind (none for any other kind): the name cut
    // to its first 23 characters, an absent description as an empty text. A
    // meta VM still under construction is discarded. A QvError of the
    // constructor is raised on when none is held; otherwise it is added to
    // the accumulator and the meta VM held stays.
    void Declare(ZoCoreRootNode kind, std::uint16_t number, std::string_view name,
                 ZCFText description);
    // The VM becomes the constituent at the position; a VM the meta VM
    // refuses is reported as an error naming the VM, the meta VM and why.
    void AddConstituent(std::uint16_t position, VirtualMatrix& vm);
    // The meta VM, now the caller's; null when none is held or the last kind
    // declared makes none. One that fails its check is handed over all the
    // same, with the warning "<name> did not pass the Validity test.".
    std::unique_ptr<MetaVM> Finish();

    MetaVM* GetMetaVM() const { return metaVM_.get(); }

private:
    BuildErrors errors_;
    std::unique_ptr<MetaVM> metaVM_;
    ZoCoreRootNode kind_ = ZoCoreRootNode_MSRVM;
};

}  // namespace qv
