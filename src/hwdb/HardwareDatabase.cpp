/*
 * Keeps board prototypes in one catalogue per enclosure type and answers lookups by passing them
 * to the matching catalogue. Instance makes the registry and files the built-in boards; LoadBoards
 * then runs the factories over a database file and adds what they produce. Both ways end in
 * AddBoards, which picks the catalogue from the prototype itself. Loading comes before the lookups
 * that need the file's boards, and pointers obtained from the registry end with DestroyInstance.
 * The static functions at the end translate signal types to and from text and need no registry.
 */
#include "hwdb/HardwareDatabase.h"

#include <algorithm>
#include <array>
#include <exception>
#include <mutex>
#include <utility>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "hwdb/INI_CPUBoardFactory.h"
#include "hwdb/INI_CenterBoardFactory.h"
#include "hwdb/INI_IOBoardFactory.h"
#include "hwdb/IniFile.h"
#include "hwdb/SignalTypeText.h"
#include "model/Board.h"
#include "model/INIError.h"
#include "model/NodeRegistry.h"

namespace qv {
namespace {

// The last value whose display text reads back; "Digital A/V" does not.
constexpr std::int32_t kLastReadableSignalType = ConnectorSignalType_HDMI;

// Unspecified comes after Stereo Audio; None and Digital A/V are not shown.
constexpr std::array<ConnectorSignalType, 26> kDisplayOrder = {
    ConnectorSignalType_Audio,
    ConnectorSignalType_Video,
    ConnectorSignalType_Sync,
    ConnectorSignalType_WideBand,
    ConnectorSignalType_UltraWide,
    ConnectorSignalType_HVSync,
    ConnectorSignalType_Stereo,
    ConnectorSignalType_Unspecified,
    ConnectorSignalType_SerialDigital,
    ConnectorSignalType_SerialDigitalAudio,
    ConnectorSignalType_SD_SerialDigitalVideo,
    ConnectorSignalType_HD_SerialDigitalVideo,
    ConnectorSignalType_Firewire,
    ConnectorSignalType_SVideo,
    ConnectorSignalType_OpticalDigital,
    ConnectorSignalType_OpticalVideo,
    ConnectorSignalType_OpticalAudio,
    ConnectorSignalType_USB,
    ConnectorSignalType_DVI,
    ConnectorSignalType_422_X,
    ConnectorSignalType_422_Y,
    ConnectorSignalType_QJ_1,
    ConnectorSignalType_QJ_2,
    ConnectorSignalType_QJ_3,
    ConnectorSignalType_QJ_4,
    ConnectorSignalType_HDMI,
};

// Covers the making and the detaching of the registry only; calls on the reference that Instance
// returns run outside it.
std::mutex& InstanceMutex() {
    static std::mutex mutex;
    return mutex;
}

// The registry of the process. Its prototypes leave the node registry when
// they go, so the node registry is made first and, being made first, is
// destroyed after a registry that is left at exit.
struct InstanceHolder {
    InstanceHolder() { NodeRegistry::Instance(); }
    std::unique_ptr<HardwareDatabase> instance;
};

// The holder is made on the first call, so even a DestroyInstance that finds no registry brings
// the node registry into being.
std::unique_ptr<HardwareDatabase>& InstancePointer() {
    static InstanceHolder holder;
    return holder.instance;
}

// Makes and runs the factory of one listing key over the file. Nothing that
// goes wrong stops the loading: each failure becomes an error in the
// accumulator.
template <class Factory>
void LoadListing(IniFile& file, INIBoardFactory::BoardList& list, const char* key,
                 const char* unknownText, ExceptionAccumulator& errors) {
    // The factory is constructed inside the block too, so a constructor that throws is recorded
    // like a failed run. The list is not cleared on failure: prototypes already in it stay and are
    // filed later.
    try {
        Factory factory(list, file, key);
        file.RunFactory(factory, errors);
    } catch (INIError& e) {
        // An INIError goes into the accumulator as it is; of any other standard exception only the
        // message survives, wrapped in a QvError.
        errors.Add(std::move(e));
    } catch (const std::exception& e) {
        errors.Add(QvError(e.what(), ErrorRating_Error));
    } catch (...) {
        errors.Add(QvError(unknownText, ErrorRating_Error));
    }
}

// Runs one list operation of the catalogue, when there is one, into the
// caller's lists; a list the caller does not want is a scratch list.
template <class ListOperation>
void Collect(const BoardCatalogue* catalogue, HardwareDatabase::Prototypes* prototypes,
             HardwareDatabase::BoardIds* ids, ListOperation list) {
    // The caller's lists stay as they were; they are not emptied.
    if (catalogue == nullptr) return;
    HardwareDatabase::Prototypes scratchPrototypes;
    HardwareDatabase::BoardIds scratchIds;
    // The catalogue's list operations take both lists by reference, so the unwanted half needs
    // somewhere to go. Scratch entries vanish on return.
    list(*catalogue, prototypes ? *prototypes : scratchPrototypes, ids ? *ids : scratchIds);
}

}  // namespace

// The built-in boards are filed while the lock is held, so no other thread receives the registry
// before they are in. Code reached from AddGenericBoards must not call Instance, because
// std::mutex cannot be locked twice by one thread.
HardwareDatabase& HardwareDatabase::Instance() {
    std::lock_guard lock(InstanceMutex());
    std::unique_ptr<HardwareDatabase>& instance = InstancePointer();
    if (!instance) {
        instance = std::make_unique<HardwareDatabase>(Token{});
        instance->AddGenericBoards();
    }
    return *instance;
}

void HardwareDatabase::DestroyInstance() {
    // Declared outside the locked block, so the registry and its prototypes are destroyed after
    // the mutex is released. A destructor that came back to Instance would otherwise block on it.
    std::unique_ptr<HardwareDatabase> old;
    {
        std::lock_guard lock(InstanceMutex());
        // The move leaves null behind, which makes the next Instance build a new registry and a
        // second DestroyInstance do nothing. References handed out earlier dangle from here on.
        old = std::move(InstancePointer());
    }
}

HardwareDatabase::~HardwareDatabase() = default;

void HardwareDatabase::AddGenericBoards() {
    // Shared by the three factories, so the built-in boards reach AddBoards in one batch.
    INIBoardFactory::BoardList list;
    ExceptionAccumulator discarded;  // the built-in records convert without error
    INI_IOBoardFactory io(list, "IOBoards", true);
    INI_CenterBoardFactory center(list, "CenterBoards", true);
    INI_CPUBoardFactory cpu(list, "CPUBoards", true);
    // The casts give the braces a single element type; three different pointer types could not be
    // deduced as one list.
    for (INIBoardFactory* factory :
         {static_cast<INIBoardFactory*>(&io), static_cast<INIBoardFactory*>(&center),
          static_cast<INIBoardFactory*>(&cpu)}) {
        // One block per factory: an INIError ends the work of that factory, and the next one still
        // runs.
        try {
            factory->AddGenericBoards();
        } catch (INIError& e) {
            discarded.Add(std::move(e));
        }
    }
    AddBoards(std::move(list));
}

std::string HardwareDatabase::LoadBoards(ExceptionAccumulator& errors,
                                         const std::string& fileName) {
    // One file object with '|' as its field delimiter serves every listing key and the version
    // text at the end.
    IniFile file(fileName, '|');
    // A list per kind of board gathers the prototypes of all its listing keys. Nothing is filed
    // until the last key has been read.
    INIBoardFactory::BoardList io;
    INIBoardFactory::BoardList center;
    INIBoardFactory::BoardList cpu;
    for (const char* key : INI_IOBoardFactory::kListingKeys) {
        LoadListing<INI_IOBoardFactory>(
            file, io, key, "Unknown exception caught while loading IOBoards from INI!", errors);
    }
    for (const char* key : INI_CenterBoardFactory::kListingKeys) {
        LoadListing<INI_CenterBoardFactory>(
            file, center, key, "Unknown exception caught while loading CenterBoards from INI!",
            errors);
    }
    for (const char* key : INI_CPUBoardFactory::kListingKeys) {
        LoadListing<INI_CPUBoardFactory>(
            file, cpu, key, "Unknown exception caught while loading CPUBoards from INI!", errors);
    }
    // The filing order counts when two prototypes share enclosure type, node type and id: by the
    // rule of AddBoards the one filed earlier stays. The built-in boards, filed by Instance, come
    // before all of these.
    AddBoards(std::move(io));
    AddBoards(std::move(center));
    AddBoards(std::move(cpu));
    return file.GetVersionText();
}

// Takes the list by value, so callers give up their prototypes with std::move.
void HardwareDatabase::AddBoards(INIBoardFactory::BoardList prototypes) {
    for (std::unique_ptr<Board>& prototype : prototypes) {
        // A null entry has no enclosure type to ask for and is passed over.
        if (!prototype) continue;
        // Read before the prototype is moved away below.
        const ZoCoreRootNode type = prototype->GetEnclosureType();
        // operator[] inserts a null pointer for a new type, and the reference lets the next line
        // fill that same entry.
        std::unique_ptr<BoardCatalogue>& catalogue = catalogues_[type];
        if (!catalogue) catalogue = std::make_unique<BoardCatalogue>(type);
        catalogue->AddBoard(std::move(prototype));
    }
}

const BoardCatalogue* HardwareDatabase::GetCatalogue(ZoCoreRootNode enclosureType) const {
    // Uses find because operator[] would insert an empty entry for every type asked about, and is
    // not available on a const map.
    const auto it = catalogues_.find(enclosureType);
    return it == catalogues_.end() ? nullptr : it->second.get();
}

Board* HardwareDatabase::GetBoardPrototype(std::uint32_t boardId, ZoCoreRootNode enclosureType,
                                           ConfigNodeType nodeType) const {
    const BoardCatalogue* c = GetCatalogue(enclosureType);
    return c ? c->GetBoardPrototype(boardId, nodeType) : nullptr;
}

bool HardwareDatabase::HasBoard(std::uint32_t boardId, ZoCoreRootNode enclosureType,
                                ConfigNodeType nodeType) const {
    const BoardCatalogue* c = GetCatalogue(enclosureType);
    return c != nullptr && c->HasBoard(boardId, nodeType);
}

bool HardwareDatabase::IsKnownBoardId(std::uint32_t boardId, ZoCoreRootNode enclosureType) const {
    const BoardCatalogue* c = GetCatalogue(enclosureType);
    return c != nullptr && c->IsKnownBoardId(boardId);
}

bool HardwareDatabase::HasBoardId(std::uint16_t boardId, ZoCoreRootNode enclosureType) const {
    // Widening a 16-bit id keeps its value, so this matches IsKnownBoardId for ids up to 0xffff.
    return IsKnownBoardId(boardId, enclosureType);
}

std::string HardwareDatabase::GetBoardName(std::uint16_t boardId,
                                           ZoCoreRootNode enclosureType) const {
    const BoardCatalogue* c = GetCatalogue(enclosureType);
    return c ? c->GetBoardName(boardId) : "Unknown";
}

std::uint32_t HardwareDatabase::GetGenericBoardId(ZoCoreRootNode enclosureType,
                                                  ConfigNodeType nodeType,
                                                  ConnectorDirection direction, int count) const {
    const BoardCatalogue* c = GetCatalogue(enclosureType);
    return c ? c->GetGenericBoardId(nodeType, direction, count) : 0;
}

void HardwareDatabase::GetConnectorLayout(std::uint16_t boardId, ZoCoreRootNode enclosureType,
                                          std::vector<ConnectorDirection>& directions,
                                          std::vector<ConnectorSignalType>& types, int path) const {
    // Without a catalogue the two vectors are left untouched, so a caller that reuses them would
    // still see the old contents.
    if (const BoardCatalogue* c = GetCatalogue(enclosureType)) {
        c->GetConnectorLayout(boardId, directions, types, path);
    }
}

Board* HardwareDatabase::FindDefaultBoard(ZoCoreRootNode enclosureType, ConfigNodeType nodeType,
                                          ConnectorSignalType signalType,
                                          ConnectorDirection direction) const {
    const BoardCatalogue* c = GetCatalogue(enclosureType);
    return c ? c->FindDefaultBoard(nodeType, signalType, direction) : nullptr;
}

bool HardwareDatabase::SupportsSignalType(std::uint32_t boardId, ZoCoreRootNode enclosureType,
                                          ConnectorSignalType signalType, int path) const {
    const BoardCatalogue* c = GetCatalogue(enclosureType);
    return c != nullptr && c->SupportsSignalType(boardId, signalType, path);
}

void HardwareDatabase::ListGenericBoardIds(BoardIds& ids, ZoCoreRootNode enclosureType,
                                           ConfigNodeType nodeType) const {
    // The null pointer marks the half that is not wanted; the prototypes found along the way go to
    // a scratch list.
    Collect(GetCatalogue(enclosureType), nullptr, &ids,
            [nodeType](auto& c, auto& p, auto& i) { c.ListGenericBoards(nodeType, p, i); });
}

void HardwareDatabase::ListGenericBoardPrototypes(Prototypes& prototypes,
                                                  ZoCoreRootNode enclosureType,
                                                  ConfigNodeType nodeType) const {
    Collect(GetCatalogue(enclosureType), &prototypes, nullptr,
            [nodeType](auto& c, auto& p, auto& i) { c.ListGenericBoards(nodeType, p, i); });
}

void HardwareDatabase::ListDefaultBoardIds(BoardIds& ids, ZoCoreRootNode enclosureType,
                                           ConfigNodeType nodeType) const {
    Collect(GetCatalogue(enclosureType), nullptr, &ids,
            [nodeType](auto& c, auto& p, auto& i) { c.ListDefaultBoards(nodeType, p, i); });
}

void HardwareDatabase::ListDefaultBoardPrototypes(Prototypes& prototypes,
                                                  ZoCoreRootNode enclosureType,
                                                  ConfigNodeType nodeType) const {
    Collect(GetCatalogue(enclosureType), &prototypes, nullptr,
            [nodeType](auto& c, auto& p, auto& i) { c.ListDefaultBoards(nodeType, p, i); });
}

void HardwareDatabase::ListBoardIds(BoardIds& ids, ZoCoreRootNode enclosureType,
                                    ConfigNodeType nodeType, bool includeGeneric) const {
    // The node type and the includeGeneric choice travel in the closure, because Collect passes on
    // only the catalogue and the two lists.
    Collect(GetCatalogue(enclosureType), nullptr, &ids,
            [=](auto& c, auto& p, auto& i) { c.ListBoards(nodeType, p, i, includeGeneric); });
}

void HardwareDatabase::ListBoardPrototypes(Prototypes& prototypes, ZoCoreRootNode enclosureType,
                                           ConfigNodeType nodeType, bool includeGeneric) const {
    Collect(GetCatalogue(enclosureType), &prototypes, nullptr,
            [=](auto& c, auto& p, auto& i) { c.ListBoards(nodeType, p, i, includeGeneric); });
}

ConnectorSignalType HardwareDatabase::GetConnectorSignalType(std::uint16_t boardId,
                                                             ZoCoreRootNode enclosureType,
                                                             int index) const {
    // Fresh vectors, so an unknown enclosure type leaves them empty and the answer is Unspecified.
    std::vector<ConnectorDirection> directions;
    std::vector<ConnectorSignalType> types;
    GetConnectorLayout(boardId, enclosureType, directions, types, 0);
    // For connectors {Video, Video, Audio}, index 1 gives Video and index 5 falls through to
    // Unspecified. For {Video, Video}, index 5 or -1 gives Video, the shared type.
    if (index >= 0 && static_cast<std::size_t>(index) < types.size()) {
        return types[static_cast<std::size_t>(index)];
    }
    // The empty test must come first: all_of is true for an empty range, and types[0] would then
    // read past the end.
    if (!types.empty() && std::all_of(types.begin(), types.end(),
                                      [&types](ConnectorSignalType t) { return t == types[0]; })) {
        return types[0];
    }
    return ConnectorSignalType_Unspecified;
}

std::string HardwareDatabase::SignalTypeText(std::int32_t signalType) {
    return SignalTypeDisplayText(signalType);
}

// Reverses SignalTypeDisplayText by trying the values in turn, so the two directions cannot drift
// apart. The comparison is exact, including case and spaces.
ConnectorSignalType HardwareDatabase::SignalTypeFromText(std::string_view text) {
    if (text == "StandardVideo") return ConnectorSignalType_Video;
    for (std::int32_t value = 0; value <= kLastReadableSignalType; ++value) {
        // A text that matches no other value still ends in None through the final return.
        if (value == ConnectorSignalType_None) continue;
        if (text == SignalTypeDisplayText(value)) {
            return static_cast<ConnectorSignalType>(value);
        }
    }
    return ConnectorSignalType_None;
}

int HardwareDatabase::SignalTypesInDisplayOrder(std::vector<ConnectorSignalType>& types) {
    // Existing entries are kept in front. A vector that held 2 entries ends with 28, while the
    // answer is 26, the number appended.
    types.insert(types.end(), kDisplayOrder.begin(), kDisplayOrder.end());
    return static_cast<int>(kDisplayOrder.size());
}

}  // namespace qv
