// The tests of names, addresses and numbers of the model's nodes:
// UniqueVMNumbers, UniqueAddress, UniqueAbbreviation and ValidAbbreviation.

#include <fmt/format.h>

#include <string>
#include <utility>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "model/TypedText.h"
#include "model/ZoModelError.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/ValidationTests.h"

namespace qv {
namespace {

namespace vtexts = texts::validation;

// The key of the report picks the word. MSRVM and LoopingVM share one word, and a key without a
// case of its own gets the general node word, so each value yields a text.
const char* KindText(VisitKey key) {
    switch (key) {
        case VisitKey::VirtualMatrix:
            return vtexts::kVMKind;
        case VisitKey::MSRVM:
        case VisitKey::LoopingVM:
            return vtexts::kMetaVMKind;
        case VisitKey::Enclosure:
            return vtexts::kEnclosureKind;
        case VisitKey::Controller:
            return vtexts::kControllerKind;
        case VisitKey::Bindable:
            return vtexts::kDeviceKind;
        case VisitKey::PushbuttonController:
            return vtexts::kPanelKind;
        case VisitKey::Signal:
            return vtexts::kSignalKind;
        default:
            return vtexts::kNodeKind;
    }
}

// How the model knows a node without a name: a VM by its number, another node
// by its address, else by its label.
std::string NamelessNode(const NodeFacts& facts) {
    // The VM test comes before the address test because VM facts carry an address too, formed from
    // the number. Asked the other way round, a VM would be described by that address.
    const bool vm = facts.key == VisitKey::VirtualMatrix || facts.key == VisitKey::MSRVM ||
                    facts.key == VisitKey::LoopingVM;
    // The patterns are handed over through fmt::runtime, so a pattern that does not suit its
    // argument raises fmt::format_error when the line runs instead of stopping the build. Keep
    // texts and arguments in step.
    const std::string known =
        vm ? fmt::format(fmt::runtime(vtexts::kByNumber), facts.number)
        : facts.address != 0
            ? fmt::format(fmt::runtime(vtexts::kByAddress), HexIdString(facts.address))
            : fmt::format(fmt::runtime(vtexts::kByLabel), facts.label);
    return fmt::format(fmt::runtime(vtexts::kNamelessNode), KindText(facts.key), known);
}

}  // namespace

// --- NodeFactsTest ---------------------------------------------------------------------

void NodeFactsTest::VisitLoopingVM(const LoopingVMReport& report) {
    // The number goes in twice: combined with the base as the address that UniqueAddress compares,
    // and plain for UniqueVMNumbers. VM 5 has the address 0x80000005.
    CheckNode({VisitKey::LoopingVM, report.name, report.abbreviation,
               kVMAddressBase | report.number, report.number});
}

void NodeFactsTest::VisitMSRVM(const MSRVMReport& report) {
    CheckNode({VisitKey::MSRVM, report.name, report.abbreviation, kVMAddressBase | report.number,
               report.number});
}

void NodeFactsTest::VisitVirtualMatrix(const VirtualMatrixReport& report) {
    CheckNode({VisitKey::VirtualMatrix, report.name, report.abbreviation,
               kVMAddressBase | report.number, report.number});
}

// A signal has neither address nor number to give. UniqueVMNumbers and UniqueAddress therefore do
// not register for signals; the two abbreviation tests do.
void NodeFactsTest::VisitSignal(const SignalReport& report) {
    CheckNode({VisitKey::Signal, report.name, report.description});
}

// The description takes the place of the label, which ValidAbbreviation checks for characters and
// length. A qvNetId of 0 counts as no address.
void NodeFactsTest::VisitEnclosure(const EnclosureReport& report) {
    CheckNode({VisitKey::Enclosure, report.name, report.description, report.qvNetId});
}

void NodeFactsTest::VisitPushbuttonController(const PushbuttonReport& report) {
    CheckDevice(VisitKey::PushbuttonController, report);
}

void NodeFactsTest::VisitController(const ControllerReport& report) {
    CheckDevice(VisitKey::Controller, report);
}

void NodeFactsTest::VisitBindable(const BindableReport& report) {
    CheckDevice(VisitKey::Bindable, report);
}

// The three device visits meet here and differ only in the key. The 0 fills the place of the VM
// number so that the last value can say whether the device is bound, which is so as soon as it has
// one target.
void NodeFactsTest::CheckDevice(VisitKey key, const BindableReport& report) {
    CheckNode(
        {key, report.name, report.abbreviation, report.qvNetId, 0, !report.boundTargets.empty()});
}

// --- UniqueVMNumbers -------------------------------------------------------------------

UniqueVMNumbers::UniqueVMNumbers(std::string name, NetworkValidator* validator,
                                 std::uint16_t candidate)
    : NodeFactsTest(std::move(name), validator, SourceFile::VMNumberTest) {
    // The candidate is entered as an owner before the walk, so a VM that has the number already is
    // the one that fails to enter and is reported. With candidate 7, a VM numbered 7 gives a
    // duplicate. 0 means no candidate, and the VMs are then compared only with one another.
    if (candidate != 0) owners_.emplace(candidate, vtexts::kCandidateVMOwner);
    // Only VM keys belong here. Devices pass the number 0, so a second device would be reported as
    // a duplicate of the first.
    RegisterFor(VisitKey::VirtualMatrix);
    RegisterFor(VisitKey::MSRVM);
    RegisterFor(VisitKey::LoopingVM);
}

void UniqueVMNumbers::CheckNode(const NodeFacts& facts) {
    RequireRunning();
    // 0xFFFD is the highest number accepted. The return keeps a refused number out of owners_, so
    // two VMs numbered 0xFFFE give two reports of an invalid number and none of a duplicate.
    if (facts.number >= 0xFFFE) {
        ReportModelError(
            ZoModelError::ErrorType_Validation_InvalidVMNumber,
            fmt::format(fmt::runtime(vtexts::kInvalidVMNumber), facts.number, facts.name),
            ErrorRating_Error, __LINE__);
        return;
    }
    if (facts.name.empty()) ThrowBadData(Location(__LINE__), NamelessNode(facts));
    // emplace leaves an existing entry alone, so the first owner stays. Of three VMs numbered 4,
    // the first enters and the second and third are each reported under their own names.
    if (owners_.emplace(facts.number, facts.name).second) return;
    ReportModelError(
        ZoModelError::ErrorType_Validation_DuplicateVMNumbers,
        fmt::format(fmt::runtime(vtexts::kDuplicateVMNumber), facts.number, facts.name),
        ErrorRating_Error, __LINE__);
}

// --- UniqueAddress ---------------------------------------------------------------------

UniqueAddress::UniqueAddress(std::string name, NetworkValidator* validator, std::uint32_t candidate)
    : NodeFactsTest(std::move(name), validator, SourceFile::AddressUniquenessTest),
      candidate_(candidate) {
    // VMs and devices are compared in one set of addresses, so an enclosure at 0x80000005 collides
    // with VM 5.
    for (VisitKey key :
         {VisitKey::VirtualMatrix, VisitKey::MSRVM, VisitKey::LoopingVM, VisitKey::Enclosure,
          VisitKey::Controller, VisitKey::Bindable, VisitKey::PushbuttonController}) {
        RegisterFor(key);
    }
}

void UniqueAddress::CheckNode(const NodeFacts& facts) {
    RequireRunning();
    // Nodes without an address cannot collide. This stands before the name check, so a node
    // lacking both passes this test.
    if (facts.address == 0) return;
    if (facts.name.empty()) ThrowBadData(Location(__LINE__), NamelessNode(facts));
    std::string holders;
    if (candidate_ == 0) {
        // first points to the stored entry whether or not this call added it. After a failed
        // insertion it therefore gives the earlier holder's name, and the report can name both
        // nodes.
        const auto [first, added] = seen_.emplace(facts.address, facts.name);
        if (added) return;
        holders = fmt::format(fmt::runtime(vtexts::kAddressHeldTwice), first->second, facts.name);
    } else {
        // With a candidate the nodes are not compared with one another and seen_ stays unused.
        // Each node that holds the candidate address gets its own report.
        if (facts.address != candidate_) return;
        holders = fmt::format(fmt::runtime(vtexts::kAddressHeld), facts.name);
    }
    // The finding is built here instead of through ReportModelError so that it carries the address
    // as a numeric detail with the holders as added text. Widening to 64 bits keeps an address
    // with the top bit set positive: 0x80000005 becomes 2147483653.
    ZoModelError finding(ZoModelError::ErrorType_DuplicateQvNetID, Location(__LINE__),
                         ErrorDetail{static_cast<std::int64_t>(facts.address)}, ErrorRating_Error);
    finding.AppendText(holders);
    Report(std::move(finding));
}

// --- UniqueAbbreviation ----------------------------------------------------------------

UniqueAbbreviation::UniqueAbbreviation(std::string name, NetworkValidator* validator,
                                       std::string candidate)
    : NodeFactsTest(std::move(name), validator, SourceFile::AbbreviationUniquenessTest),
      candidate_(std::move(candidate)) {
    // Pushbutton controllers are not in this list, so without a candidate two panels of the same
    // name raise no finding.
    for (VisitKey key :
         {VisitKey::VirtualMatrix, VisitKey::MSRVM, VisitKey::LoopingVM, VisitKey::Enclosure,
          VisitKey::Controller, VisitKey::Bindable, VisitKey::Signal}) {
        RegisterFor(key);
    }
    // A name about to be given must find no other node that a file names
    // either: a file names its nodes by name, and an enclosure that shared its
    // name with a panel or a bound device would have its bindings and VM
    // statements read as that device's.
    if (!candidate_.empty()) RegisterFor(VisitKey::PushbuttonController);
}

void UniqueAbbreviation::CheckNode(const NodeFacts& facts) {
    RequireRunning();
    // A bound device bears its name within its enclosure; not a candidate.
    if (facts.bound && candidate_.empty()) return;
    // This comes after the return for bound devices: in a test without candidate a bound device
    // may lack a name, while with a candidate it must have one.
    if (facts.name.empty()) ThrowBadData(Location(__LINE__), NamelessNode(facts));
    // Without a candidate the insertion is itself the test, and it also records the name for the
    // nodes that follow. With a candidate nothing is recorded and each node of that name is
    // reported.
    const bool duplicate =
        candidate_.empty() ? !seen_.insert(facts.name).second : facts.name == candidate_;
    if (!duplicate) return;
    ReportModelError(ZoModelError::ErrorType_Validation_DuplicateAbbreviation, facts.name,
                     ErrorRating_Error, __LINE__);
}

// --- ValidAbbreviation -----------------------------------------------------------------

ValidAbbreviation::ValidAbbreviation(std::string name, NetworkValidator* validator,
                                     std::string candidate)
    : NodeFactsTest(std::move(name), validator, SourceFile::AbbreviationCharacterTest),
      candidate_(std::move(candidate)) {
    for (VisitKey key : {VisitKey::VirtualMatrix, VisitKey::MSRVM, VisitKey::LoopingVM,
                         VisitKey::Enclosure, VisitKey::Controller, VisitKey::Bindable,
                         VisitKey::Signal, VisitKey::PushbuttonController}) {
        RegisterFor(key);
    }
}

// The candidate is checked once, whatever the model holds: a walk over an
// empty model would otherwise accept any text.
void ValidAbbreviation::Run(AbstractZoModel& /*model*/) {
    // Run checks the candidate and CheckNode then passes over the nodes, so a bad candidate is
    // reported once and faults in stored names do not mix with the answer about the new one.
    if (!candidate_.empty()) CheckText(candidate_);
}

void ValidAbbreviation::CheckNode(const NodeFacts& facts) {
    RequireRunning();
    if (!candidate_.empty()) return;  // checked when the run started
    // Name and label are tested separately and nothing returns after a finding, so one node can
    // give several reports: a character and a length finding for each of the two texts.
    CheckText(facts.name);
    CheckText(facts.label);
    // What the devices cannot hold is refused before anything is sent: a
    // configure would send a cut text and read back another node.
    if (facts.key == VisitKey::Signal) return;
    if (!NameFits(facts.name)) {
        ReportModelError(ZoModelError::ErrorType_Validation_InvalidAbbreviation,
                         fmt::format(fmt::runtime(vtexts::kNameTooLong), facts.name, kNameBytes),
                         ErrorRating_Error, __LINE__);
    }
    // The length is counted in bytes, so a character of several bytes uses up more of the limit. A
    // label of exactly kDescriptionBytes passes.
    if (facts.label.size() > kDescriptionBytes) {
        ReportModelError(ZoModelError::ErrorType_Validation_InvalidAbbreviation,
                         fmt::format(fmt::runtime(vtexts::kDescriptionTooLong), facts.name,
                                     kDescriptionBytes),
                         ErrorRating_Error, __LINE__);
    }
}

// Serves candidates and stored texts alike, so the report carries the text itself and not the
// node. A text gives one report however many forbidden characters it has.
void ValidAbbreviation::CheckText(const std::string& text) const {
    if (!HasForbiddenNameChar(text)) return;
    ReportModelError(ZoModelError::ErrorType_Validation_InvalidAbbreviation, text,
                     ErrorRating_Error, __LINE__);
}

}  // namespace qv
