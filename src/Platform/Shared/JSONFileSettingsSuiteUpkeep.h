#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Foundation/Date.h"

namespace ulvo::platform {

// The upkeep of a suite file that is not a read or a write of its values. Both functions expect
// the caller to hold the suite's lock, the one every writer of the suite holds from creating
// its temporary file to renaming it into place.

// The UTC second of `date` as it appears in the name of a kept copy: "20261212T115500Z".
std::string damagedCopyStamp(Date date);

// Renames the damaged `file` to "<file name>.damaged-<stamp>" in the same folder, or to
// "...-<stamp>-2", "-3", ... when a copy of that second is there already: an earlier copy is
// never replaced. Gives the copy's path, or nothing with the reason in `error`, in which case
// the file is where it was.
std::optional<std::filesystem::path> moveDamagedFileAside(const std::filesystem::path& file, Date now,
                                                          std::string* error = nullptr);

// Removes what writes of `file` that were killed before their rename left behind: regular files
// in its folder named like the temporary file of an atomic write of it (".<file name>." and six
// more characters). Only leftovers can match while the lock is held, since a live writer holds
// it for as long as its temporary file exists; nothing else in the folder is touched. Failures
// are ignored: a leftover is untidy, not harmful.
void removeLeftoverTemporaryFiles(const std::filesystem::path& file);

} // namespace ulvo::platform
