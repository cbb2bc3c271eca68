#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Foundation/Date.h"
#include "Platform/SettingsSuite.h"

namespace ulvo::platform {

// More copies of one damaged value within one second than anything makes.
inline constexpr int maximumDamagedValueCopiesPerSecond = 100;

// The key under which a damaged value of `key` is kept: "<key>.damaged-<UTC second>", the same
// stamp a damaged suite file gets ("20261212T115500Z"). The form for messages and tests.
std::string damagedValueKey(const std::string& key, Date now);

// Keeps `value`, found under `key` and unreadable to its owner, beside it in the same suite under
// damagedValueKey(key, now), or with "-2", "-3", ... appended when a copy of that second is there
// already: an earlier copy, or anything else stored under such a key, is never replaced. Gives the
// key of the copy, or nothing when no copy could be made (the suite cannot be read or written, or
// every name of that second is taken), in which case the owner must not replace the value.
// Takes the suite's lock for the copy, so the caller must not be inside an update of the suite.
std::optional<std::string> keepDamagedValueAside(SettingsSuite& defaults, const std::string& key,
                                                 const SettingsValue& value, Date now);

// Whether a stored value is something its owner cannot read (damaged data, a value of another
// kind), which must be kept before anything replaces it.
using UnreadableStoredValue = std::function<bool(const SettingsValue& value)>;

// SettingsSuite::updateValue for an owner whose stored value may be damaged: a value under `key`
// that `isUnreadable` refuses is first kept aside (keepDamagedValueAside) and `update` then sees
// nothing stored. Where no copy can be made, nothing is written and the result's error says so
// (`unavailable`). Should damaged data other than the copy's appear under the key meanwhile, it is
// kept in turn before `update` runs. Not for use inside an update of the same suite.
SettingsSuiteUpdateResult updateValueKeepingDamage(SettingsSuite& defaults, const std::string& key,
                                                   const UnreadableStoredValue& isUnreadable, Date now,
                                                   const SettingsSuiteUpdate& update);

} // namespace ulvo::platform
