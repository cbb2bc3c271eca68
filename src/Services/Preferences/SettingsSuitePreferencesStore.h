#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Shared/SettingsSuiteDamagedValue.h"
#include "Platform/SettingsSuite.h"
#include "Foundation/Clock.h"
#include "Foundation/Sleeper.h"
#include "Services/Locks/BoundedLockFile.h"
#include "Services/Preferences/PreferencesStoring.h"

namespace ulvo {

// Keeps the preferences as the compact JSON of one Preferences, a data value under
// `storageKey` in the settings suite. Dates in it are seconds since 2001-01-01.
//
// Loading never throws and never writes: data under the storage key decides alone (unreadable
// data gives the defaults, a message and a damage notice, and stays in place until the next
// successful save, which first keeps it beside itself under "<storageKey>.damaged-<UTC date>"
// in the same suite, and saves nothing where that copy cannot be made); a suite that cannot be
// read gives the defaults, the message and the defaults' own description as the notice;
// without it the legacy keys are read, first in `defaults`, then in `legacyDefaults`, and the
// first readable record is returned for the caller to save under the storage key. A suite that is
// still out of reach when asked again (not a damaged file that the first read moved aside) is
// reported as storedSettingsUnreadable. Legacy keys are never removed. Colour values outside
// their ranges are clamped on load and reported.
//
// Every write is a read-modify-write under an exclusive lock file, so the interface process and
// command-line processes never undo each other's saves. The lock file lives beside the suite, in
// the settings folder, which must be the user's alone (BoundedLockFile says what is refused);
// a lock that cannot be taken makes the save fail with a description of what is wrong.
// Lock files that earlier versions left in a temporary folder are never looked at.
class SettingsSuitePreferencesStore final : public PreferencesStoring {
public:
    static constexpr std::string_view productionStorageKey = "com.pelloran.ulvo.preferences.v1";
    static constexpr std::string_view legacyStorageKey = "com.pelloran.quillane.preferences.v1";
    static constexpr std::string_view legacySuiteName = "com.pelloran.quillane";

    static constexpr std::string_view unreadableMessage = "저장된 설정을 읽지 못해 기본값으로 복구했습니다.";
    static constexpr std::string_view clampedColorMessage =
        "안전 범위를 벗어난 저장 색상값을 지원 범위로 복구했습니다.";
    // What a caller shows when mutateLatest returns nothing.
    static constexpr std::string_view lockFailureMessage =
        "설정 저장 잠금을 얻지 못해 변경 내용을 저장하지 않았습니다.";

    // How long mutateLatest waits for another holder of the lock before giving up, and how
    // often it tries again meanwhile.
    static constexpr double defaultLockWaitSeconds = platform::lockWaitBoundSeconds;
    static constexpr double lockPollIntervalSeconds = 0.01;
    // Copies of an unreadable record kept within one second before saving gives up.
    static constexpr int maximumRecordCopiesPerSecond = platform::maximumDamagedValueCopiesPerSecond;

    // Flushes and reloads the defaults; false means the defaults cannot be trusted now.
    using SynchronizeDefaults = std::function<bool()>;

    struct Configuration {
        // Where the record lives and is read first; must not be null.
        std::shared_ptr<platform::SettingsSuite> defaults;
        std::string storageKey;
        // Older keys, read only, in this order.
        std::vector<std::string> legacyStorageKeys;
        // An older suite, read only; null for none.
        std::shared_ptr<platform::SettingsSuite> legacyDefaults;
        // Null: whether `defaults` is readable right now (SettingsSuite::synchronize).
        SynchronizeDefaults synchronizeDefaults;
        // The folder of the lock file, despite the member's name no temporary folder: one of the
        // user's own that every process sharing the record finds (production: the folder of the
        // suite). Empty: no lock can be taken, so nothing is saved.
        std::filesystem::path temporaryDirectory;
        // Time for the bounded lock wait; null: the system clock and sleeper.
        std::shared_ptr<const Clock> clock;
        std::shared_ptr<Sleeper> sleeper;
        double lockWaitSeconds = defaultLockWaitSeconds;
    };

    // Throws std::invalid_argument when `defaults` is null.
    explicit SettingsSuitePreferencesStore(Configuration configuration);

    // The configuration of the interface and command-line processes: the production key in
    // `standardDefaults`, the legacy key, the legacy suite "com.pelloran.quillane" beside
    // `standardDefaults` (none where suites are not files in a folder or it cannot be opened),
    // and the lock file in the folder of `standardDefaults` (none where suites are not files in a
    // folder).
    static SettingsSuitePreferencesStore production(std::shared_ptr<platform::SettingsSuite> standardDefaults);
    // The same with the legacy suite given (null for none).
    static SettingsSuitePreferencesStore production(std::shared_ptr<platform::SettingsSuite> standardDefaults,
                                                    std::shared_ptr<platform::SettingsSuite> legacySuite);

    // "ulvo-preferences-", `storageKey` with every scalar that is not a letter, mark or digit
    // replaced by "_" and cut to its first 96 scalars, then ".lock".
    static std::string lockFileName(std::string_view storageKey);

    const Configuration& configuration() const { return configuration_; }
    std::filesystem::path lockFilePath() const;

    PreferencesLoadResult loadResult() override;
    // Neither the record decoded nor the suite the defaults parsed stays behind: both are let go
    // before the colour-safety pass copies the record for the caller.
    PreferencesLoadResult loadResultOnce() override;
    // The same, keeping only the lists shown while the record is decoded.
    PreferencesLoadResult loadListsOnce(const std::vector<std::string>& listsShown) override;
    std::optional<Preferences> mutateLatest(const PreferencesMutation& mutation) override;
    // Holds the preferences lock file and then the settings suite's own lock for the
    // reservation's life, once the defaults are readable: the save through it needs no lock it
    // does not hold, and nor do this thread's other writes to the suite meanwhile (the journal
    // entry of the same change). `problem` names the lock file or the settings file, what holds
    // or spoils it, and what to do.
    std::optional<PreferencesWriteReservation> reserveWrite(std::string* problem = nullptr) override;

private:
    // loadResult, with `once` as loadResultOnce and `listsShown` (unless null) as loadListsOnce.
    PreferencesLoadResult load(bool once, const std::vector<std::string>* listsShown = nullptr);
    // loadResultOnce, or loadListsOnce with `listsShown`.
    PreferencesLoadResult loadOnce(const std::vector<std::string>* listsShown);
    // `bytes` are read where they are stored (shared with the defaults), never copied.
    PreferencesLoadResult decodePrimaryData(std::string_view bytes) const;
    std::string damagedRecordNotice() const;
    // The data values under the legacy keys, in the order they are tried; nothing for a suite
    // that could not be read, whose description (the first one) goes to `problem`.
    // `outOfReach` tells whether that suite still cannot be read.
    std::vector<std::optional<std::string>> legacyDataCandidates(std::optional<std::string>& problem,
                                                                 bool& outOfReach) const;
    // The lock file, or nothing with what is wrong in `problem` (unless null).
    std::optional<BoundedLockFile> acquireLock(std::string* problem) const;
    // Whether the defaults can be read now (synchronizeDefaults); when not, what is wrong goes to
    // `problem` (unless null).
    bool synchronizedDefaults(std::string* problem) const;
    // mutateLatest once the lock is held; why nothing was saved goes to `problem` (unless null).
    std::optional<Preferences> mutateHoldingLock(const PreferencesMutation& mutation, std::string* problem);
    // Copies what is stored under the storage key to a ".damaged-<UTC date>" key beside it when
    // it is no readable record; false when that copy cannot be made (nothing may be saved then).
    bool keepUnreadableRecord() const;
    // Whether `value` is something a save would replace without it having been read: data that
    // is no record, or a value of another kind.
    bool holdsUnreadableRecord(const platform::SettingsValue& value) const;

    // The record decoded last from data under the storage key, known by those bytes' length and
    // hash, or that those bytes are no readable record: a load or a save that finds the same
    // bytes again takes it instead of parsing them once more (a command that loads the record and
    // then saves it parses it once, not three times, readable or not). Shared by copies of the
    // store, which read the same key.
    struct DecodedRecordMemo;
    std::shared_ptr<DecodedRecordMemo> decodedRecordMemo_;

    Configuration configuration_;
};

} // namespace ulvo
