/*
 * Lets a stored value that its owner cannot read be replaced only once a copy of it lies under
 * another key of the same suite. The value is read, copied if unreadable, and then updated, in
 * separate calls on the suite, so another writer may come between them. The update therefore
 * compares what it finds with what was copied, and starts over when they differ.
 */
#include "Platform/Shared/SettingsSuiteDamagedValue.h"

#include "Platform/Shared/JSONFileSettingsSuiteUpkeep.h"

namespace ulvo::platform {

std::string damagedValueKey(const std::string& key, Date now) {
    return key + ".damaged-" + damagedCopyStamp(now);
}

std::optional<std::string> keepDamagedValueAside(SettingsSuite& defaults, const std::string& key,
                                                 const SettingsValue& value, Date now) {
    const auto base = damagedValueKey(key, now);
    for (int number = 1; number <= maximumDamagedValueCopiesPerSecond; ++number) {
        // For the base "k.damaged-20261212T115500Z" the first try is that key itself, the second
        // ends in "-2" and the last in "-100".
        auto copyKey = number == 1 ? base : base + "-" + std::to_string(number);
        bool sameCopyThere = false;
        const auto kept = defaults.updateValue(copyKey, [&](std::optional<SettingsValue>& stored) {
            if (stored) {
                // A save that failed after copying has kept this very value already.
                sameCopyThere = *stored == value;
                return false;
            }
            stored = value;
            return true;
        });
        // Only a name taken by something else leads on to the next number; an error ends the
        // search at once.
        if (kept.error) return std::nullopt;
        if (kept.written || sameCopyThere) return copyKey;
    }
    return std::nullopt;
}

namespace {

// Tries before an update gives up when every try finds other damaged data stored anew.
constexpr int damagedValueUpdateAttempts = 3;

} // namespace

SettingsSuiteUpdateResult updateValueKeepingDamage(SettingsSuite& defaults, const std::string& key,
                                                   const UnreadableStoredValue& isUnreadable, Date now,
                                                   const SettingsSuiteUpdate& update) {
    for (int attempt = 0; attempt < damagedValueUpdateAttempts; ++attempt) {
        // Kept outside the update: the copy takes the suite's lock itself.
        auto current = defaults.value(key);
        if (current.error) return {std::nullopt, false, std::move(current.error)};
        // Stays empty when the value was readable or absent, so unreadable data that turns up by
        // the time of the update differs from it and is not overwritten.
        std::optional<SettingsValue> kept;
        if (current.value && isUnreadable(*current.value)) {
            if (!keepDamagedValueAside(defaults, key, *current.value, now)) {
                return {std::move(current.value), false,
                        SettingsSuiteError{SettingsSuiteErrorKind::unavailable,
                                           "The unreadable value of " + key + " in the settings suite " +
                                               defaults.suiteName() +
                                               " could not be kept aside, so it was not replaced"}};
            }
            kept = std::move(current.value);
        }
        bool damagedMeanwhile = false;
        auto result = defaults.updateValue(key, [&](std::optional<SettingsValue>& stored) {
            if (stored && isUnreadable(*stored)) {
                // Only what was kept above may be replaced.
                if (stored != kept) {
                    damagedMeanwhile = true;
                    return false;
                }
                std::optional<SettingsValue> nothing;
                if (!update(nothing)) return false;
                stored = std::move(nothing);
                // Replacing the kept value with nothing is a removal, which is a change too.
                return true;
            }
            return update(stored);
        });
        // If A was copied but the update finds unreadable B, nothing is written and `update` has
        // not run; the next try copies B, under "-2" since `now` is the same, before replacing it.
        if (!damagedMeanwhile) return result;
    }
    return {std::nullopt, false,
            SettingsSuiteError{SettingsSuiteErrorKind::unavailable,
                               "The value of " + key + " in the settings suite " + defaults.suiteName() +
                                   " keeps changing to unreadable data, so it was not replaced"}};
}

} // namespace ulvo::platform
