#pragma once

#include <cstdint>
#include <string>

#include "Models/Preferences/Preferences.h"
#include "Models/SettingsImport/SettingsImportMode.h"

// The status texts of the two operations that replace the whole configuration: a reset of all
// settings and a confirmed settings import. Texts are Korean; the store shows them in the
// interface language. Pure; any thread.

namespace ulvo::SettingsReplacementStatus {

// The number of connected displays that an import gave saved values: the distinct identity keys
// of the colour values and the brightness calibration offsets together, so a display with both
// counts once and a display with only an offset counts too.
std::int64_t mappedDisplayCount(const Preferences& imported);

// The outcome of a confirmed import: a global-only import says that this machine's per-display
// values stayed; a full import names how many displays received values and that they reach the
// screens only at the next explicit refresh.
std::string importCompletedText(SettingsImportMode mode, std::int64_t mappedDisplayCount);

// The outcome of a reset. The generated-profile clean-up is mentioned only when it deleted a file
// or failed to delete one: files that were merely kept are no news after a reset.
std::string resetCompletedText(std::int64_t deletedCount, std::int64_t failedCount, const std::string& cleanupText);

} // namespace ulvo::SettingsReplacementStatus
