#pragma once

#include <optional>
#include <string>

// The directory part of a path ("." for a bare name, "/" for a name in the root).
std::string DirName(const std::string& path);

// The file a write to path lands in: the end of its symlink chain (which need not exist yet);
// nullopt for a loop or an unreadable link. Reads links only (lstat, readlink); any thread.
std::optional<std::string> ResolveLinkTarget(std::string path);

// Through a link only a file of the effective user is written (or, for a dangling link, one
// created in a directory of that user): run with root's rights, a link to a system file or to
// another user's file must not turn into a write to it. True when target is path itself.
bool LinkTargetIsOurs(const std::string& path, const std::string& target);
