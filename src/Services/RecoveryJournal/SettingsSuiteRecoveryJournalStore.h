#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Clock.h"
#include "Platform/Shared/StoredDataPlace.h"
#include "Services/RecoveryJournal/RecoveryJournalStoring.h"

namespace ulvo {

// Keeps the recovery journal as one data value (the bytes of RecoveryJournalCoding.h)
// in the settings suite.
//
// Loading reads the journal under the storage key and migrates the former product name in its
// texts without writing them back. When nothing is stored there, it takes over the journal that
// earlier versions kept under an older key or in an older suite, copying it under the storage
// key (re-encoded only when its texts needed migrating) and leaving the older values in place.
// Unreadable data is never deleted or overwritten by loading.
//
// Saving is a read-modify-write under the suite's lock: the entries of the journal being saved
// that were never stored go on top of the journal stored now
// (RecoveryJournal::addingNewEntriesTo), so processes that append at the same time keep
// each other's entries, and an entry another process has pushed out stays out. The store
// remembers which entries it has seen stored (loaded or saved) to tell the two apart; the order is
// the order of insertion, whatever the clock says.
// Stored data that is no readable journal is never lost: before a save replaces it, it is kept
// beside itself as "<storageKey>.damaged-<UTC second>" in the same suite, and where that copy
// cannot be made nothing is saved.
class SettingsSuiteRecoveryJournalStore final : public RecoveryJournalStoring {
public:
    static constexpr std::string_view primaryStorageKey = "com.pelloran.ulvo.recoveryJournal.v1";
    static constexpr std::string_view legacyStorageKey = "com.pelloran.quillane.recoveryJournal.v1";
    static constexpr std::string_view legacySuiteName = "com.pelloran.quillane";

    // Whatever could not be read stays: a damaged journal is kept as a copy named after it with
    // ".damaged-" and the date, and a damaged settings file is kept the same way.
    static constexpr std::string_view resetMessage =
        "최근 변경 기록을 읽지 못해 새로 시작합니다. 읽지 못한 기록은 지우지 않고 이름 끝에 \".damaged-날짜\"가 "
        "붙은 사본으로 보관합니다. 저장된 화면 설정은 그대로 둡니다.";

    // `defaults` must not be null; a null `legacyDefaults` means no older suite. `clock` dates the
    // copies of damaged journals (null: the system clock).
    SettingsSuiteRecoveryJournalStore(std::shared_ptr<platform::SettingsSuite> defaults, std::string storageKey,
                                      std::vector<std::string> legacyStorageKeys,
                                      std::shared_ptr<platform::SettingsSuite> legacyDefaults,
                                      std::shared_ptr<const Clock> clock = nullptr);

    // The configuration of the interface and command-line processes: the primary key in
    // `standardDefaults`, the legacy key, and the legacy suite beside `standardDefaults` (none
    // where suites are not files in a folder or the suite cannot be opened).
    static SettingsSuiteRecoveryJournalStore production(std::shared_ptr<platform::SettingsSuite> standardDefaults);

    const platform::StoredDataPlace& place() const { return place_; }

    // 1. A data value under the storage key decides alone: its journal, migrated; or, when it
    //    cannot be read, an empty journal with the reset message. A suite that cannot be read
    //    counts as unreadable data. A value of another kind counts as nothing stored.
    // 2. Otherwise the data values under the legacy keys, first in `defaults`, then in the
    //    legacy suite, are tried in order; the first readable one is migrated, stored under the
    //    storage key and returned. A value of another kind under the storage key is first kept
    //    beside itself as "<storageKey>.damaged-<UTC second>" (the journal is still returned,
    //    and nothing is written, when that copy cannot be made). Should another process store a
    //    journal under the storage key meanwhile, that journal is used instead and nothing is
    //    written.
    // 3. Candidates but none readable: an empty journal with the reset message. None at all: an
    //    empty journal, silently.
    RecoveryJournalLoadResult loadResult() override;

    // Reads the stored journal under the suite's lock, adds `journal`'s new entries to it (the stored one
    // migrated first; unreadable stored data, or a value of another kind, is first kept aside as
    // described above) and writes the result. Nothing is stored when the suite cannot be read or
    // written, the unreadable data cannot be kept, or the journal cannot be encoded.
    std::optional<RecoveryJournal> save(const RecoveryJournal& journal) override;
    // The suite's own words for what kept the journal from being stored: the settings file or
    // its lock file, what holds or spoils it.
    std::optional<RecoveryJournal> saveReportingProblem(const RecoveryJournal& journal, std::string* problem) override;

private:
    // loadResult, before its entries are remembered as seen.
    RecoveryJournalLoadResult loadStored();
    // The ids of entries this store has seen stored.
    struct SeenEntries;

    platform::StoredDataPlace place_;
    std::shared_ptr<const Clock> clock_;
    std::shared_ptr<SeenEntries> seen_;
};

} // namespace ulvo
