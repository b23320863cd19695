#pragma once
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Whatever may stand at a path that a program writes (links, pipes, devices,
// sockets, locked and shared folders, access lists, read-only files and
// mounts), made in a temporary folder for a user, and the check of what a
// write did there: the bytes in the file the path names, the path's kind
// unchanged, nothing else touched, access never wider, a refusal that says
// why and changes nothing.

namespace qv::test_support::path_kinds {

namespace fs = std::filesystem;

// The user a write runs as.
struct User {
    const char* name;
    uid_t uid;
    gid_t gid;
    // Another user, owner of the files that are not the writer's.
    uid_t other;
};

inline constexpr uid_t kOrdinaryUser = 4242;
inline constexpr uid_t kOtherUser = 4243;
inline constexpr uid_t kThirdUser = 4244;

// Root and an ordinary user (a user id nobody has) when the tests run as
// root; the user running them otherwise.
inline std::vector<User> Users() {
    if (::geteuid() == 0) {
        return {{"root", 0, 0, kOrdinaryUser}, {"an ordinary user", kOrdinaryUser, kOrdinaryUser, 0}};
    }
    return {{"the user", ::geteuid(), ::getegid(), ::geteuid() + 1}};
}

inline bool IsRoot(const User& user) { return user.uid == 0; }

// Makes this process (every thread) the user, in effect only, until the
// object goes: for runs that cannot leave the process.
class ScopedEffectiveUser {
public:
    explicit ScopedEffectiveUser(const User& user) : changed_(::geteuid() == 0 && user.uid != 0) {
        if (!changed_) return;
        const gid_t groups[] = {user.gid};
        if (::setgroups(1, groups) != 0 || ::setegid(user.gid) != 0 || ::seteuid(user.uid) != 0) {
            changed_ = false;
        }
    }
    ~ScopedEffectiveUser() {
        if (!changed_) return;
        if (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(0, nullptr) != 0) ::abort();
    }
    ScopedEffectiveUser(const ScopedEffectiveUser&) = delete;
    ScopedEffectiveUser& operator=(const ScopedEffectiveUser&) = delete;

private:
    bool changed_;
};

// What a kind made, and what a write to it must do.
struct Prepared {
    // The path given to the writer.
    fs::path named;
    // The file whose bytes the write sets; empty for a device that keeps
    // none.
    fs::path written;
    // Refused, with this text in what the writer tells; empty: written.
    std::string refusal;
    // The written file keeps its inode (written where it is).
    bool inPlace = false;
    // A FIFO's reading end, kept open by the test; -1 for none.
    int reader = -1;
    // The folder to mount read-only before the write; empty for none.
    fs::path readOnlyMount;
    // Why the kind cannot be made here; empty when it was.
    std::string skip;
    // The folders the kind locked, to be opened again for removal.
    std::vector<fs::path> locked;

    Prepared() = default;
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    ~Prepared() {
        if (reader >= 0) ::close(reader);
        for (const fs::path& folder : locked) ::chmod(folder.c_str(), 0755);
    }
};

// What a way of writing does, for the kinds' expectations.
struct WayTraits {
    // The bytes hold passwords (a file of them is the owner's alone).
    bool secret = false;
    // The bytes are appended to what the file holds.
    bool appends = false;
    // What it tells of a refusal gives the reason (some ways answer only
    // whether they wrote).
    bool tellsReason = true;
};

struct Kind {
    const char* name;
    // Makes the kind in `dir` (the writer's own folder) for the user, naming
    // the path `name`. `beside` makes, once, what the way needs next to the
    // named path before any folder is locked (a convert run's input).
    std::function<void(const fs::path& dir, const std::string& name, const User& user,
                       const WayTraits& way, const std::function<void(const fs::path&)>& beside,
                       Prepared& p)>
        make;
};

inline void Put(const fs::path& path, const std::string& text, mode_t mode, uid_t uid, gid_t gid) {
    std::ofstream(path, std::ios::binary) << text;
    if (::chown(path.c_str(), uid, gid) != 0 && ::geteuid() == 0) ::abort();
    ::chmod(path.c_str(), mode);
}

inline void Own(const fs::path& path, const User& user) {
    if (::geteuid() == 0 && ::lchown(path.c_str(), user.uid, user.gid) != 0) ::abort();
}

inline constexpr const char* kOldText = "; the user's old file\n";

// The access control list user::rw- user:<named>:rw- group::r-- mask::rw-
// other::---, as the system stores it.
inline std::string AccessList(uid_t named) {
    std::string list;
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) list += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        list += static_cast<char>(tag & 0xFF);
        list += static_cast<char>(tag >> 8);
        list += static_cast<char>(perm & 0xFF);
        list += static_cast<char>(perm >> 8);
        u32(id);
    };
    u32(2);
    entry(0x01, 6, 0xFFFFFFFFu);
    entry(0x02, 6, named);
    entry(0x04, 4, 0xFFFFFFFFu);
    entry(0x10, 6, 0xFFFFFFFFu);
    entry(0x20, 0, 0xFFFFFFFFu);
    return list;
}

// The user's own file at dir/name, 0644.
inline fs::path OwnFile(const fs::path& dir, const std::string& name, const User& user) {
    const fs::path file = dir / name;
    Put(file, kOldText, 0644, user.uid, user.gid);
    return file;
}

// A shared folder (sticky and writable by all) of a third user, dir/shared:
// neither the writer nor the other user owns it.
inline fs::path SharedFolder(const fs::path& dir) {
    const fs::path folder = dir / "shared";
    fs::create_directory(folder);
    if (::chown(folder.c_str(), kThirdUser, kThirdUser) != 0) ::abort();
    ::chmod(folder.c_str(), 01777);
    return folder;
}

// A FIFO at the path of the owner, with the bits, and its reading end (kept
// by the test in p.reader).
inline void Fifo(const fs::path& path, uid_t owner, mode_t mode, Prepared& p) {
    ::mkfifo(path.c_str(), mode);
    if (::lchown(path.c_str(), owner, owner) != 0 && ::geteuid() == 0) ::abort();
    ::chmod(path.c_str(), mode);
    p.reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ::fcntl(p.reader, F_SETPIPE_SZ, 1 << 20);
}

// A character device (1, 3) that takes bytes and keeps none, of the owner,
// with the bits; false with p.skip set when it cannot be made or opened here.
inline bool NullDevice(const fs::path& path, uid_t owner, mode_t mode, Prepared& p) {
    if (::mknod(path.c_str(), S_IFCHR | mode, ::makedev(1, 3)) != 0) {
        p.skip = "needs root to make a device node";
        return false;
    }
    if (::lchown(path.c_str(), owner, owner) != 0) ::abort();
    ::chmod(path.c_str(), mode);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        p.skip = "devices cannot be opened on this file system";
        return false;
    }
    ::close(fd);
    return true;
}

// Another user's link in a shared folder of a third user, leading to what
// `target` makes (it answers the link's target; p.skip set when it cannot
// be made): never followed.
inline Kind OthersLinkInASharedFolder(
    const char* kindName,
    std::function<fs::path(const fs::path& dir, const fs::path& folder, const std::string& name,
                           const User& user, Prepared& p)>
        target) {
    return {kindName, [=](const fs::path& dir, const std::string& name, const User& user,
                          const WayTraits&, const std::function<void(const fs::path&)>& beside,
                          Prepared& p) {
                if (::geteuid() != 0) {
                    p.skip = "needs root to give a link to another user";
                    return;
                }
                const fs::path folder = SharedFolder(dir);
                const fs::path leadsTo = target(dir, folder, name, user, p);
                if (!p.skip.empty()) return;
                p.named = folder / name;
                fs::create_symlink(leadsTo, p.named);
                if (::lchown(p.named.c_str(), user.other, user.other) != 0) ::abort();
                p.refusal = "another user's link in a shared folder";
                beside(p.named);
            }};
}

// What a write with passwords is refused with where others could read them.
inline constexpr const char* kReadableByOthers = "the passwords would be readable by others";

// The other user's FIFO (read by that user) or device, open to all, at
// folder/"o-"+name; answers its name there.
inline fs::path OthersBeside(bool fifo, const fs::path& folder, const std::string& name,
                             const User& user, Prepared& p) {
    const fs::path beside = folder / ("o-" + name);
    if (fifo) {
        Fifo(beside, user.other, 0666, p);
    } else {
        NullDevice(beside, user.other, 0666, p);
    }
    return beside.filename();
}

// Another user's FIFO, read by that user, in a shared folder: written as it
// stands when this user may open it, never with passwords.
inline Kind OthersFifoInASharedFolder(const char* kindName, mode_t mode) {
    return {kindName, [=](const fs::path& dir, const std::string& name, const User& user,
                          const WayTraits& way, const std::function<void(const fs::path&)>& beside,
                          Prepared& p) {
                if (::geteuid() != 0) {
                    p.skip = "needs root to give a FIFO to another user";
                    return;
                }
                p.named = p.written = SharedFolder(dir) / name;
                Fifo(p.named, user.other, mode, p);
                beside(p.named);
                if ((mode & 0006) == 0 && !IsRoot(user)) {
                    p.refusal = "Permission denied";
                } else if (way.secret) {
                    p.refusal = kReadableByOthers;
                }
            }};
}

// A name of `bytes` bytes with the extension of `name`: ASCII letters, or as
// many three-byte letters as fit (and ASCII for the rest).
inline std::string LongName(const std::string& name, std::size_t bytes, bool threeByteLetters) {
    const std::string extension = fs::path(name).extension().string();
    std::string stem;
    const std::size_t length = bytes - extension.size();
    if (threeByteLetters) {
        while (stem.size() + 3 <= length) stem += "\xe5\xad\x97";  // U+5B57
    }
    stem.append(length - stem.size(), 'n');
    return stem + extension;
}

// A file, or a new file, of a long name.
inline Kind LongNamed(const char* kindName, std::size_t bytes, bool threeByteLetters, bool exists) {
    return {kindName, [=](const fs::path& dir, const std::string& name, const User& user,
                          const WayTraits&, const std::function<void(const fs::path&)>& beside,
                          Prepared& p) {
                const std::string longName = LongName(name, bytes, threeByteLetters);
                if (exists) {
                    p.named = p.written = OwnFile(dir, longName, user);
                } else {
                    p.named = p.written = dir / longName;
                }
                beside(p.named);
            }};
}

// A relative link target that leads to `leadsTo` (a name in the link's
// folder) through "./" steps, so long that the link's folder and it joined
// make a path of PATH_MAX + 1 bytes, one more than the system takes; the
// system itself follows it, step by step.
inline std::string TargetPastThePathLimit(const fs::path& folder, const std::string& leadsTo) {
    const std::size_t joined = PATH_MAX + 1;
    const std::size_t length = joined - folder.string().size() - 1;
    std::string target;
    // An odd count of steps' bytes: one step of three.
    if ((length - leadsTo.size()) % 2 != 0) target = ".//";
    while (target.size() + leadsTo.size() < length) target += "./";
    return target + leadsTo;
}

// The user's own link whose target passes the path limit (see
// TargetPastThePathLimit), to what `target` makes in `dir` (answering its
// name there): its step cannot be checked, and the write is refused.
inline Kind LinkPastThePathLimit(
    const char* kindName, bool needsRoot,
    std::function<std::string(const fs::path& dir, const std::string& name, const User& user)>
        target) {
    return {kindName, [=](const fs::path& dir, const std::string& name, const User& user,
                          const WayTraits&, const std::function<void(const fs::path&)>& beside,
                          Prepared& p) {
                if (needsRoot && ::geteuid() != 0) {
                    p.skip = "needs root to give a link to another user";
                    return;
                }
                p.named = dir / name;
                fs::create_symlink(TargetPastThePathLimit(dir, target(dir, name, user)), p.named);
                Own(p.named, user);
                p.refusal = "File name too long (the link " + p.named.string() +
                            " leads to a path of " + std::to_string(PATH_MAX + 1) +
                            " bytes, the system takes at most " + std::to_string(PATH_MAX - 1) +
                            ")";
                beside(p.named);
            }};
}

inline const std::vector<Kind>& Kinds() {
    using B = std::function<void(const fs::path&)>;
    static const std::vector<Kind> kinds = {
        {"a regular file",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits&,
            const B& beside, Prepared& p) {
             p.named = p.written = OwnFile(dir, name, user);
             beside(p.named);
         }},
        {"a new file",
         [](const fs::path& dir, const std::string& name, const User&, const WayTraits&,
            const B& beside, Prepared& p) {
             p.named = p.written = dir / name;
             beside(p.named);
         }},
        {"a link to a file",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits&,
            const B& beside, Prepared& p) {
             fs::create_directory(dir / "dotfiles");
             Own(dir / "dotfiles", user);
             p.written = OwnFile(dir / "dotfiles", name, user);
             p.named = dir / name;
             fs::create_symlink(fs::path("dotfiles") / name, p.named);
             Own(p.named, user);
             beside(p.named);
         }},
        {"a link to a link",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits&,
            const B& beside, Prepared& p) {
             p.written = OwnFile(dir, "real-" + name, user);
             fs::create_symlink(p.written, dir / ("middle-" + name));
             Own(dir / ("middle-" + name), user);
             p.named = dir / name;
             fs::create_symlink("middle-" + name, p.named);
             Own(p.named, user);
             beside(p.named);
         }},
        {"a link to nowhere",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits&,
            const B& beside, Prepared& p) {
             p.written = dir / ("made-" + name);
             p.named = dir / name;
             fs::create_symlink("made-" + name, p.named);
             Own(p.named, user);
             beside(p.named);
         }},
        {"a file with a second hard link",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits&,
            const B& beside, Prepared& p) {
             p.named = p.written = OwnFile(dir, name, user);
             fs::create_hard_link(p.named, dir / ("second-" + name));
             beside(p.named);
         }},
        {"a FIFO with a reader",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits& way,
            const B& beside, Prepared& p) {
             p.named = p.written = dir / name;
             Fifo(p.named, user.uid, 0644, p);
             beside(p.named);
             // Others may read it: never passwords.
             if (way.secret) p.refusal = kReadableByOthers;
         }},
        {"a FIFO of the user's alone, with a reader",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits&,
            const B& beside, Prepared& p) {
             p.named = p.written = dir / name;
             Fifo(p.named, user.uid, 0600, p);
             beside(p.named);
         }},
        {"a FIFO nobody reads",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits& way,
            const B& beside, Prepared& p) {
             p.named = dir / name;
             ::mkfifo(p.named.c_str(), 0644);
             Own(p.named, user);
             // Passwords are refused before anyone is asked to read.
             p.refusal = way.secret ? kReadableByOthers : "no program reads from the pipe";
             beside(p.named);
         }},
        {"a character device (1, 3)",
         [](const fs::path& dir, const std::string& name, const User&, const WayTraits& way,
            const B& beside, Prepared& p) {
             p.named = dir / name;
             // Root's, as /dev/null: open to all.
             if (!NullDevice(p.named, 0, 0666, p)) return;
             beside(p.named);
             if (way.secret) p.refusal = kReadableByOthers;
         }},
        {"a character device (1, 3) of the user's alone",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits&,
            const B& beside, Prepared& p) {
             p.named = dir / name;
             if (!NullDevice(p.named, user.uid, 0600, p)) return;
             beside(p.named);
         }},
        {"a socket",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits&,
            const B& beside, Prepared& p) {
             p.named = dir / name;
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, p.named.c_str(), sizeof address.sun_path - 1);
             const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             if (p.named.string().size() >= sizeof address.sun_path ||
                 ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                 p.skip = "no socket can be bound here";
             }
             ::close(fd);
             Own(p.named, user);
             p.refusal = "it is a socket, not a file";
             beside(p.named);
         }},
        {"a file in a folder locked against new files",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits&,
            const B& beside, Prepared& p) {
             const fs::path folder = dir / "locked";
             fs::create_directory(folder);
             Own(folder, user);
             p.named = p.written = OwnFile(folder, name, user);
             beside(p.named);
             ::chmod(folder.c_str(), 0555);
             p.locked.push_back(folder);
             // Root's rename passes the folder's mode: only others write in place.
             p.inPlace = !IsRoot(user);
         }},
        {"a new file in a folder locked against new files",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits&,
            const B& beside, Prepared& p) {
             const fs::path folder = dir / "locked";
             fs::create_directory(folder);
             Own(folder, user);
             p.named = p.written = folder / name;
             beside(p.named);
             ::chmod(folder.c_str(), 0555);
             p.locked.push_back(folder);
             if (!IsRoot(user)) {
                 p.refusal = "the folder " + folder.string() + " takes no new file";
                 p.written.clear();
             }
         }},
        {"another user's writable file in a sticky folder",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits& way,
            const B& beside, Prepared& p) {
             if (::geteuid() != 0) {
                 p.skip = "needs root to give a file to another user";
                 return;
             }
             const fs::path folder = dir / "shared";
             fs::create_directory(folder);
             ::chmod(folder.c_str(), 01777);
             p.named = p.written = folder / name;
             Put(p.named, kOldText, 0666, user.other, user.other);
             beside(p.named);
             if (!IsRoot(user)) {
                 p.inPlace = true;
                 // Passwords in a file others read, which only its owner
                 // may narrow.
                 if (way.secret) {
                     p.refusal = "the passwords would be readable by others";
                     p.written.clear();
                 }
             }
         }},
        OthersLinkInASharedFolder(
            "another user's link in a sticky folder",
            [](const fs::path& dir, const fs::path&, const std::string& name, const User& user,
               Prepared&) { return OwnFile(dir, "victim-" + name, user); }),
        OthersLinkInASharedFolder("another user's link to a FIFO in a sticky folder",
                                  [](const fs::path&, const fs::path& folder,
                                     const std::string& name, const User& user, Prepared& p) {
                                      return OthersBeside(true, folder, name, user, p);
                                  }),
        OthersLinkInASharedFolder("another user's link to a device in a sticky folder",
                                  [](const fs::path&, const fs::path& folder,
                                     const std::string& name, const User& user, Prepared& p) {
                                      return OthersBeside(false, folder, name, user, p);
                                  }),
        {"a file through another user's link to a folder, in a sticky folder",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits&,
            const B& beside, Prepared& p) {
             if (::geteuid() != 0) {
                 p.skip = "needs root to give a link to another user";
                 return;
             }
             // The link leads into the writer's own folder, where the file is.
             const fs::path mine = dir / "mine";
             fs::create_directory(mine);
             Own(mine, user);
             OwnFile(mine, name, user);
             const fs::path link = SharedFolder(dir) / "o-folder";
             fs::create_symlink(mine, link);
             if (::lchown(link.c_str(), user.other, user.other) != 0) ::abort();
             p.named = link / name;
             p.refusal = "another user's link in a shared folder";
             beside(p.named);
         }},
        OthersLinkInASharedFolder(
            "another user's link to nowhere in a sticky folder",
            [](const fs::path& dir, const fs::path&, const std::string& name, const User&,
               Prepared&) { return dir / ("made-" + name); }),
        OthersFifoInASharedFolder("another user's FIFO in a sticky folder", 0666),
        OthersFifoInASharedFolder("another user's FIFO of that user's alone, in a sticky folder",
                                  0600),
        {"another user's device in a sticky folder",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits& way,
            const B& beside, Prepared& p) {
             if (::geteuid() != 0) {
                 p.skip = "needs root to make a device node";
                 return;
             }
             p.named = SharedFolder(dir) / name;
             if (!NullDevice(p.named, user.other, 0666, p)) return;
             beside(p.named);
             if (way.secret) p.refusal = kReadableByOthers;
         }},
        LinkPastThePathLimit("a link whose target passes the path limit", false,
                             [](const fs::path& dir, const std::string& name, const User& user) {
                                 OwnFile(dir, "real-" + name, user);
                                 return "real-" + name;
                             }),
        LinkPastThePathLimit(
            "a link whose target passes the path limit, to another user's link in a sticky "
            "folder",
            true, [](const fs::path& dir, const std::string& name, const User& user) {
                const fs::path other = SharedFolder(dir) / ("o-" + name);
                fs::create_symlink(OwnFile(dir, "victim-" + name, user), other);
                if (::lchown(other.c_str(), user.other, user.other) != 0) ::abort();
                return "shared/o-" + name;
            }),
        {"a link into another user's folder that only its owner may search",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits&,
            const B& beside, Prepared& p) {
             if (::geteuid() != 0) {
                 p.skip = "needs root to give a folder to another user";
                 return;
             }
             const fs::path folder = dir / "closed";
             fs::create_directory(folder);
             p.written = OwnFile(folder, name, user);
             p.named = dir / ("to-closed-" + name);
             fs::create_symlink(fs::path("closed") / name, p.named);
             Own(p.named, user);
             beside(p.named);
             if (::chown(folder.c_str(), user.other, user.other) != 0) ::abort();
             ::chmod(folder.c_str(), 0700);
             p.locked.push_back(folder);
             // Root searches every folder.
             if (!IsRoot(user)) {
                 p.refusal = "Permission denied";
                 p.written.clear();
             }
         }},
        LongNamed("a file of a 200-byte name", 200, false, true),
        LongNamed("a new file of a 200-byte name", 200, false, false),
        LongNamed("a file of a 238-byte name of three-byte letters", 238, true, true),
        LongNamed("a new file of a 238-byte name of three-byte letters", 238, true, false),
        LongNamed("a new file of a 250-byte name", 250, false, false),
        LongNamed("a file of a 255-byte name", 255, false, true),
        LongNamed("a file of a 255-byte name of three-byte letters", 255, true, true),
        LongNamed("a new file of a 255-byte name of three-byte letters", 255, true, false),
        {"a file with an access control list",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits&,
            const B& beside, Prepared& p) {
             p.named = p.written = OwnFile(dir, name, user);
             const std::string list = AccessList(user.other);
             if (::setxattr(p.named.c_str(), "system.posix_acl_access", list.data(), list.size(),
                            0) != 0) {
                 p.skip = "the file system keeps no access control lists";
                 return;
             }
             ::setxattr(p.named.c_str(), "user.origin", "test", 4, 0);
             beside(p.named);
         }},
        {"a read-only file",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits&,
            const B& beside, Prepared& p) {
             p.named = OwnFile(dir, name, user);
             ::chmod(p.named.c_str(), 0444);
             p.refusal = "Permission denied";
             beside(p.named);
         }},
        {"a file on a read-only mount",
         [](const fs::path& dir, const std::string& name, const User& user, const WayTraits&,
            const B& beside, Prepared& p) {
             const fs::path folder = dir / "mounted";
             fs::create_directory(folder);
             Own(folder, user);
             p.named = OwnFile(folder, name, user);
             p.readOnlyMount = folder;
             p.refusal = "Read-only file system";
             beside(p.named);
         }},
    };
    return kinds;
}

// Mounts the folder on itself read-only in a mount namespace of this process
// alone (a child's: the namespace needs a process of one thread). False when
// the system does not allow it.
inline bool MountReadOnlyHere(const fs::path& folder) {
    if (::unshare(CLONE_NEWNS) != 0) return false;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    return ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// --- Before and after ------------------------------------------------------------------------

struct Entry {
    mode_t mode = 0;  // kind and bits
    uid_t uid = 0;
    gid_t gid = 0;
    nlink_t links = 0;
    ino_t inode = 0;
    dev_t device = 0;
    std::string content;  // a regular file's bytes, a link's target
    std::map<std::string, std::string> attributes;
};

using Snapshot = std::map<fs::path, Entry>;

inline std::map<std::string, std::string> Attributes(const fs::path& path) {
    std::map<std::string, std::string> attributes;
    char names[4096];
    const ssize_t size = ::llistxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; size > 0 && at < size;) {
        const std::string name(names + at);
        char value[4096];
        const ssize_t length = ::lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
        if (length >= 0) attributes[name] = std::string(value, static_cast<std::size_t>(length));
        at += static_cast<ssize_t>(name.size()) + 1;
    }
    return attributes;
}

inline Snapshot Take(const fs::path& dir) {
    Snapshot snapshot;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it) {
        struct stat status {};
        if (::lstat(it->path().c_str(), &status) != 0) continue;
        Entry e;
        e.mode = status.st_mode;
        e.uid = status.st_uid;
        e.gid = status.st_gid;
        e.links = status.st_nlink;
        e.inode = status.st_ino;
        e.device = status.st_rdev;
        if (S_ISREG(status.st_mode)) {
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            e.content = text.str();
        } else if (S_ISLNK(status.st_mode)) {
            e.content = fs::read_symlink(it->path()).string();
        }
        e.attributes = Attributes(it->path());
        snapshot[it->path()] = std::move(e);
    }
    return snapshot;
}

// Every bit that `after` gives and `before` did not; 0 when access is not
// wider.
inline mode_t Widened(mode_t before, mode_t after) { return (after & 07777) & ~(before & 07777); }

// The bytes a FIFO's reader got so far.
inline std::string Drain(int reader) {
    std::string got;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// --- A write in a child process --------------------------------------------------------------

// What a write told: whether it wrote, and its text.
struct Told {
    bool wrote = false;
    std::string text;
    // Why it could not run here; empty when it ran.
    std::string skip;
};

// Runs the write in a child process as the user (after mounting the folder
// read-only in the child's own namespace, when one is given); a child that
// has not ended after `seconds` is killed and counted as hanging.
inline Told RunInChild(const User& user, const fs::path& readOnlyMount,
                       const std::function<bool(std::string&)>& write, unsigned seconds = 20) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return {false, "", "no pipe"};
    const pid_t child = ::fork();
    if (child < 0) return {false, "", "no child process"};
    if (child == 0) {
        ::close(pipe[0]);
        ::alarm(seconds);
        if (!readOnlyMount.empty() && !MountReadOnlyHere(readOnlyMount)) ::_exit(77);
        if (user.uid != ::geteuid()) {
            const gid_t groups[] = {user.gid};
            if (::setgroups(1, groups) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) {
                ::_exit(78);
            }
        }
        std::string text;
        bool wrote = false;
        // Nothing may leave the child but its answer.
        try {
            wrote = write(text);
        } catch (const std::exception& e) {
            text = std::string("an exception: ") + e.what();
        } catch (...) {
            text = "an exception";
        }
        const char* p = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            const ssize_t n = ::write(pipe[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(wrote ? 0 : 1);
    }
    ::close(pipe[1]);
    Told told;
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        told.text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
        told.text = WTERMSIG(status) == SIGALRM ? "the write hung" : "the write crashed";
    } else if (WEXITSTATUS(status) == 77) {
        told.skip = "a read-only mount cannot be made here";
    } else if (WEXITSTATUS(status) == 78) {
        told.skip = "cannot become the user";
    } else {
        told.wrote = WEXITSTATUS(status) == 0;
    }
    return told;
}

// --- The check ------------------------------------------------------------------------------

inline bool SameEntry(const Entry& a, const Entry& b, bool countLinks) {
    return a.mode == b.mode && a.uid == b.uid && a.gid == b.gid && a.inode == b.inode &&
           a.device == b.device && a.content == b.content && a.attributes == b.attributes &&
           (!countLinks || a.links == b.links);
}

// Checks what a write did to the kind: `holds` tells whether a file's (or a
// FIFO reader's) bytes are the write's; a way that appends must leave the old
// bytes first. `newMode`: the bits a new file gets.
inline void CheckWrite(const Snapshot& before, const Snapshot& after, const Prepared& p,
                       const WayTraits& way, const Told& told, const User& user, mode_t newMode,
                       const std::function<bool(const std::string&)>& holds) {
    if (!p.refusal.empty()) {
        EXPECT_FALSE(told.wrote);
        // Not a byte reached a FIFO's reader.
        if (p.reader >= 0) {
            EXPECT_EQ(Drain(p.reader), "") << "the pipe's reader";
        }
        if (way.tellsReason) {
            EXPECT_NE(told.text.find(p.refusal), std::string::npos) << told.text;
        }
        for (const auto& [path, entry] : before) {
            const auto now = after.find(path);
            EXPECT_TRUE(now != after.end() && SameEntry(entry, now->second, true))
                << path << " changed";
        }
        for (const auto& [path, entry] : after) EXPECT_TRUE(before.count(path)) << path << " is new";
        return;
    }
    EXPECT_TRUE(told.wrote) << told.text;
    const auto old = before.find(p.written);
    const bool wasThere = old != before.end();
    for (const auto& [path, entry] : before) {
        const auto now = after.find(path);
        if (now == after.end()) {
            ADD_FAILURE() << path << " is gone";
            continue;
        }
        if (path == p.written) continue;
        // Another name of the written file counts one link less once split;
        // appended to, it is the same file.
        const bool sameFile = wasThere && entry.inode == old->second.inode;
        if (sameFile && way.appends) continue;
        EXPECT_TRUE(SameEntry(entry, now->second, !sameFile)) << path << " changed";
    }
    for (const auto& [path, entry] : after) {
        if (path != p.written) {
            EXPECT_TRUE(before.count(path)) << path << " is new";
        }
    }
    if (p.reader >= 0) {
        EXPECT_TRUE(holds(Drain(p.reader))) << "the pipe's reader";
        return;
    }
    if (p.written.empty()) return;  // a device keeps nothing
    const auto now = after.find(p.written);
    ASSERT_TRUE(now != after.end()) << p.written << " is not there";
    const Entry& e = now->second;
    EXPECT_TRUE(S_ISREG(e.mode)) << p.written;
    if (!wasThere) {
        EXPECT_EQ(e.mode & 07777, newMode) << p.written;
        EXPECT_EQ(e.uid, user.uid);
        EXPECT_TRUE(holds(e.content)) << e.content.substr(0, 200);
        return;
    }
    const Entry& o = old->second;
    EXPECT_EQ(Widened(o.mode, e.mode), 0u) << std::oct << o.mode << " -> " << e.mode;
    if (way.secret) {
        EXPECT_EQ(e.mode & 07777 & ~0600u, 0u) << std::oct << e.mode;
    } else {
        EXPECT_EQ(e.mode, o.mode) << std::oct << o.mode << " -> " << e.mode;
    }
    EXPECT_EQ(e.uid, o.uid);
    EXPECT_EQ(e.gid, o.gid);
    if (way.secret) {
        // An access list stays, narrowed through its mask.
        EXPECT_EQ(e.attributes.size(), o.attributes.size());
    } else {
        EXPECT_EQ(e.attributes, o.attributes);
    }
    if (p.inPlace || way.appends) {
        EXPECT_EQ(e.inode, o.inode) << "not written in place";
    }
    if (way.appends) {
        ASSERT_EQ(e.content.rfind(o.content, 0), 0u) << e.content.substr(0, 200);
        EXPECT_TRUE(holds(e.content.substr(o.content.size())));
    } else {
        EXPECT_TRUE(holds(e.content)) << e.content.substr(0, 200);
    }
}

}  // namespace qv::test_support::path_kinds

