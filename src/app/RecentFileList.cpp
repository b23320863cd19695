#include "app/RecentFileList.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/DocumentTexts.h"
#include "app/PreferenceFile.h"
#include "app/ZoApp.h"

namespace qv {
namespace {

std::string EntryName(std::size_t index) {
    return DocText::kRecentFileEntry + std::to_string(index + 1);
}

// The path as an entry keeps it: absolute, so that it opens from any folder
// the program starts in. A path the system cannot make absolute stays as it
// is.
std::string EntryPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return path;
    return absolute.lexically_normal().string();
}

}  // namespace

RecentFileList::RecentFileList(ZoApp& app)
    : group_(app.FindPreferenceGroup(DocText::kRecentFileSection)) {
    if (group_) return;
    auto group =
        std::make_unique<QvPreferenceFileGroup>(DocText::kRecentFileSection, app.GetPreferenceFile());
    for (std::size_t i = 0; i < kSize; ++i) group->AddString("", EntryName(i));
    // A file that cannot be read leaves the list empty.
    (void)group->Load();
    group_ = group.get();
    app.AddPreferenceGroup(std::move(group));
}

std::vector<std::string> RecentFileList::Entries() const {
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < kSize; ++i) {
        const std::string& path = group_->GetString(EntryName(i));
        if (!path.empty()) entries.push_back(path);
    }
    return entries;
}

void RecentFileList::Add(const std::string& given) {
    if (given.empty()) return;
    const std::string path = EntryPath(given);
    std::vector<std::string> entries = Entries();
    entries.erase(std::remove(entries.begin(), entries.end(), path), entries.end());
    entries.insert(entries.begin(), path);
    Store(entries);
}

void RecentFileList::Remove(const std::string& given) {
    const std::string path = given.empty() ? given : EntryPath(given);
    std::vector<std::string> entries = Entries();
    entries.erase(std::remove(entries.begin(), entries.end(), path), entries.end());
    Store(entries);
}

void RecentFileList::Store(const std::vector<std::string>& entries) {
    for (std::size_t i = 0; i < kSize; ++i) {
        PreferenceValue value(i < entries.size() ? entries[i] : std::string(), EntryName(i));
        group_->Set(value.GetName(), value);
    }
}

}  // namespace qv
