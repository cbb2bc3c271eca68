#pragma once

#include <optional>

#include "Models/Preferences/Preferences.h"
#include "Models/SettingsDocument/SettingsDocumentError.h"

namespace ulvo::ColorAdjustmentSafety {

// The check an imported record must pass before any of it is used: every software colour value
// it carries must already be inside its supported range (an imported value is refused, never
// clamped, so that the user does not receive a picture other than the one exported).
//
// The values are examined in this order, and the first unsafe one is reported as
// `unsafeColorAdjustment` with a label naming it:
// 1. `displayAdjustments` by key in ascending order: "디스플레이 <key>";
// 2. the custom presets in list order: "프리셋 <name>";
// 3. the custom scenes in list order, each first its fallback value ("작업 모드 <name>"), then
//    its per-display values by key in ascending order ("작업 모드 <name> · 디스플레이 <key>").
// Nothing else of the record is examined here. Nothing when every value is safe.
std::optional<SettingsDocumentError> validateImportedPreferences(const Preferences& preferences);

} // namespace ulvo::ColorAdjustmentSafety
