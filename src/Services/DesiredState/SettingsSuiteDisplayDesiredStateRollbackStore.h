#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/SettingsSuite.h"
#include "Services/DesiredState/DisplayDesiredStateRollbackStoring.h"
#include "Foundation/Clock.h"
#include "Foundation/Sleeper.h"

namespace ulvo {

// Keeps the one rollback record as compact JSON, a data value under `storageKey` in the user
// defaults. There is no older key to migrate from. A stored value that is no readable record is
// never lost: a save or a clear first keeps it beside itself as "<storageKey>.damaged-<UTC
// second>" in the same suite, and changes nothing where that copy cannot be made. The intent of an
// apply or rollback in progress is kept the same way under "<storageKey>.pending", which earlier
// versions do not read. The apply lock is a file in `temporaryDirectory` named after the storage key.
class SettingsSuiteDisplayDesiredStateRollbackStore final : public DisplayDesiredStateRollbackStoring {
public:
    static constexpr std::string_view productionStorageKey = "com.pelloran.ulvo.displayDesiredState.rollback.v1";

    struct Configuration {
        // Must not be null.
        std::shared_ptr<platform::SettingsSuite> defaults;
        std::string storageKey{productionStorageKey};
        // The folder of the apply lock file, despite the member's name no temporary folder: one of
        // the user's own that every process sharing the record finds (production: the folder of
        // the suite, beside the preferences lock). Empty: no lock can be taken, so no apply or
        // rollback runs.
        std::filesystem::path temporaryDirectory;
        // Time for the bounded lock wait; null: the system clock and sleeper.
        std::shared_ptr<const Clock> clock;
        std::shared_ptr<Sleeper> sleeper;
        double lockWaitSeconds = DisplayDesiredStateApplyLock::defaultWaitSeconds;
    };

    // Throws std::invalid_argument when `defaults` is null.
    explicit SettingsSuiteDisplayDesiredStateRollbackStore(Configuration configuration);

    // The command line's store: the production key in `standardDefaults` and the lock in the
    // folder of `standardDefaults` (none where suites are not files in a folder).
    static SettingsSuiteDisplayDesiredStateRollbackStore production(
        std::shared_ptr<platform::SettingsSuite> standardDefaults);

    const Configuration& configuration() const { return configuration_; }
    std::filesystem::path lockFilePath() const;

    // Nothing for a missing key, a value that is not data, data that is not a record, or a suite
    // that cannot be read.
    std::optional<DisplayDesiredStateRollbackRecord> loadLastRollback() override;
    std::optional<std::string> saveLastRollback(const DisplayDesiredStateRollbackRecord& record) override;
    void clearLastRollback() override;
    std::optional<DisplayDesiredStateIntent> loadIntent() override;
    std::optional<std::string> saveIntent(const DisplayDesiredStateIntent& intent) override;
    std::optional<std::string> clearIntent() override;
    std::optional<std::string> unreadableRecordNotice() override;
    std::optional<DisplayDesiredStateApplyLock> acquireApplyLock(std::string* error = nullptr) override;

    // The stored bytes of a record; nothing when it cannot be encoded (a value that is not finite).
    static std::optional<std::string> encode(const DisplayDesiredStateRollbackRecord& record);
    // Nothing when `bytes` are not JSON or not a record.
    static std::optional<DisplayDesiredStateRollbackRecord> decode(std::string_view bytes);
    // The same for the intent of an apply or rollback in progress.
    static std::optional<std::string> encodeIntent(const DisplayDesiredStateIntent& intent);
    static std::optional<DisplayDesiredStateIntent> decodeIntent(std::string_view bytes);

private:
    std::string pendingStorageKey() const;
    std::optional<std::string> storedBytes(const std::string& key) const;
    std::optional<std::string> saveBytes(const std::string& key, std::optional<std::string> bytes);
    std::optional<std::string> clearRecord(const std::string& key);

    Configuration configuration_;
};

} // namespace ulvo
