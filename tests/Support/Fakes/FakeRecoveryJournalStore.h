#pragma once

#include <optional>

#include "Models/RecoveryJournal/RecoveryJournal.h"
#include "Services/RecoveryJournal/RecoveryJournalStoring.h"

namespace ulvo::test {

// The recovery journal in memory: a save adds its new entries on top of what is stored, as the
// real store does.
class FakeRecoveryJournalStore final : public RecoveryJournalStoring {
public:
    RecoveryJournal stored;
    // What loads answer instead of the stored journal: a journal that had to be reset.
    std::optional<RecoveryJournalLoadResult> loadAnswer;

    RecoveryJournalLoadResult loadResult() override {
        return loadAnswer ? *loadAnswer : RecoveryJournalLoadResult{stored, false, std::nullopt};
    }
    std::optional<RecoveryJournal> save(const RecoveryJournal& journal) override {
        stored = journal.addingNewEntriesTo(stored);
        return stored;
    }
};

} // namespace ulvo::test
