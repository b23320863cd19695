/*
 * Builds a dual-stage or looping meta VM in steps and hands it to the caller. Declare creates the
 * object, AddConstituent fills it and Finish gives it up, so a constituent that arrives while none
 * is held is ignored without a report. The steps share metaVM_, the object under construction, and
 * kind_, the kind last asked for.
 */
#include "modelaccess/MetaVMBuilder.h"

#include <fmt/format.h>

#include <string>
#include <utility>

#include "foundation/TextHelpers.h"
#include "model/Looping_VM.h"
#include "model/MSR_VM.h"
#include "model/MetaVM.h"
#include "model/TypedText.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/ModelAccessTexts.h"

namespace qv {
namespace {

bool IsMetaVMKind(ZoCoreRootNode kind) {
    return kind == ZoCoreRootNode_MSRVM || kind == ZoCoreRootNode_LoopingVM;
}

}  // namespace

MetaVMBuilder::MetaVMBuilder(ExceptionAccumulator& errors) : errors_(errors) {}

MetaVMBuilder::~MetaVMBuilder() = default;

void MetaVMBuilder::Declare(ZoCoreRootNode kind, std::uint16_t number, std::string_view name,
                            ZCFText description) {
    const std::string shortName = FittedName(name);
    const std::string label = description ? std::string(*description) : std::string();
    kind_ = kind;
    std::unique_ptr<MetaVM> metaVM;
    try {
        if (kind == ZoCoreRootNode_MSRVM) {
            metaVM = std::make_unique<MSR_VM>(number, shortName, label);
        } else if (kind == ZoCoreRootNode_LoopingVM) {
            metaVM = std::make_unique<Looping_VM>(number, shortName, label);
        }
    } catch (BuildLimitError&) {
        // Handlers are tried in order, so this one must stay ahead of the QvError handler for the
        // limit error to leave Declare even when a meta VM is held.
        throw;
    } catch (QvError& e) {
        if (!metaVM_) throw;
        errors_.Add(std::move(e));
        return;
    }
    // Assigned only after construction succeeded, which is what keeps the old meta VM through a
    // failure. For any other kind the pointer is null here and the old one is just deleted.
    metaVM_ = std::move(metaVM);
}

void MetaVMBuilder::AddConstituent(std::uint16_t position, VirtualMatrix& vm) {
    if (!metaVM_) return;
    std::string reason;
    if (metaVM_->AddConstituent(position, &vm, reason)) return;
    // A constituent the meta VM cannot take is named, never dropped unseen.
    errors_.AddError(fmt::format(fmt::runtime(texts::kConstituentRefused), vm.GetName(),
                                 metaVM_->GetName(), reason));
    errors_.CheckLimit(texts::kTooManyErrors);
}

std::unique_ptr<MetaVM> MetaVMBuilder::Finish() {
    if (!IsMetaVMKind(kind_) || !metaVM_) return nullptr;
    // Empties metaVM_, so a second Finish returns null until another Declare succeeds.
    std::unique_ptr<MetaVM> metaVM = std::move(metaVM_);
    if (!metaVM->AssertValid()) {
        errors_.AddWarning(fmt::format(fmt::runtime(texts::kNodeNotValid), metaVM->GetName()));
    }
    return metaVM;
}

}  // namespace qv
