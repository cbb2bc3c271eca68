#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/SettingsSuite.h"

namespace ulvo::platform {

// Where one data value is kept in the settings suite, and where earlier versions kept it: a store
// reads the storage key first and takes over a legacy value only when nothing is stored there.
struct StoredDataPlace {
    std::shared_ptr<SettingsSuite> defaults;
    std::string storageKey;
    // Tried in order, first in `defaults`, then in `legacyDefaults` (none when null).
    std::vector<std::string> legacyStorageKeys;
    std::shared_ptr<SettingsSuite> legacyDefaults;

    // The data values under the legacy keys, in the order they are tried: the bytes of each data
    // value found, and nothing for each key of a suite that could not be read (so that an owner
    // can tell the user that something stored may have been out of reach). Values of another kind
    // are passed over.
    std::vector<std::optional<std::string>> legacyDataCandidates() const;
};

} // namespace ulvo::platform
