#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace qv {

class QvPersistentPreference;
class ZoApp;

// The most recently used files, newest first, kept in the preference
// section "Recent File List" as File1..File10 (empty values are free
// places). The section is one of the application's groups, so it is saved
// with the others at the end of the run.
class RecentFileList {
public:
    static constexpr std::size_t kSize = 10;

    // Takes the application's section, adding and loading it when it has
    // none yet.
    explicit RecentFileList(ZoApp& app);

    // The path, made absolute against the current folder, goes first; an
    // equal entry further down goes, and the oldest falls off beyond kSize.
    // An empty path changes nothing.
    void Add(const std::string& path);
    void Remove(const std::string& path);
    std::vector<std::string> Entries() const;

private:
    void Store(const std::vector<std::string>& entries);

    QvPersistentPreference* group_;
};

}  // namespace qv
