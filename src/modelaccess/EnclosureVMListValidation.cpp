#include "modelaccess/EnclosureVMListValidation.h"

#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/Enclosure.h"
#include "model/MetaVM.h"

namespace qv {
namespace T = texts::enclosure_vm_list;

EnclosureVMListValidation::EnclosureVMListValidation(std::string name,
                                                     NetworkValidator* validator)
    : ValidationTest(std::move(name), validator) {
    RegisterFor(VisitKey::VirtualMatrix);
}

void EnclosureVMListValidation::VisitVirtualMatrix(const VirtualMatrixReport& report) {
    RequireRunning();
    const std::uint16_t number = report.metaVM != nullptr ? report.metaVM->GetNumber() : report.number;
    for (const Enclosure* enclosure : report.participants) {
        auto [held, added] = numbers_.try_emplace(enclosure);
        if (added) order_.push_back(enclosure);
        held->second.insert(number);
    }
}

void EnclosureVMListValidation::Undo() {
    for (const Enclosure* enclosure : order_) {
        const std::size_t count = numbers_[enclosure].size();
        if (count <= static_cast<std::size_t>(kMostVMsAnEnclosureLists)) continue;
        const std::string text = enclosure->GetName() + T::kLead + DecimalString(static_cast<std::int32_t>(count)) +
                                 T::kMiddle + DecimalString(kMostVMsAnEnclosureLists) + T::kTail;
        Report(QvError(text.c_str(), ErrorRating_Error));
    }
    order_.clear();
    numbers_.clear();
}

}  // namespace qv
