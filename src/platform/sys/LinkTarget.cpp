/*
 * Follows a symlink chain by hand, one lstat and readlink per hop, then judges by ownership
 * whether the file at its end may be written.
 */
#include "platform/sys/LinkTarget.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string DirName(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::optional<std::string> ResolveLinkTarget(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return path;
        }
        // Links in /proc can report size 0, hence the 255; the spare 256 bytes let a completely
        // filled buffer count as truncation.
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 256);
        ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) {
            return std::nullopt;
        }
        std::string link(buf.data(), static_cast<std::size_t>(n));
        // A relative link counts from the link's own directory: /a/b naming "c" becomes /a/c.
        path = link.front() == '/' ? link : DirName(path) + "/" + link;
    }
    return std::nullopt;
}

bool LinkTargetIsOurs(const std::string& path, const std::string& target) {
    if (target == path) {
        return true;
    }
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0) {
        return st.st_uid == geteuid();
    }
    return errno == ENOENT && stat(DirName(target).c_str(), &st) == 0 && st.st_uid == geteuid();
}
