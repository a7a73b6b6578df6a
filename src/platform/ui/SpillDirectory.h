#pragma once

#include <QString>

// Opens a nameless private scratch file for the spill (O_TMPFILE, else mode 0600 and unlinked
// at once) and returns its descriptor, or -1 when no directory takes one. Tried in turn:
// $NIVRA_SPILL_DIR when set (any file system, for tests; nothing else is tried), else
// $XDG_CACHE_HOME/nivra (~/.cache/nivra), else the temp dir. The cache directory is used only
// when it is reached without a link as its last component and belongs to the effective user;
// its mode becomes 0700 through its own descriptor, never through a path. A RAM-backed
// directory is never used, and one where no file can be made (read-only) is passed over.
int OpenSpillScratchFile();
