#pragma once

#include <optional>
#include <string>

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
    // Saves store nothing and say this: a journal whose lock is held elsewhere.
    std::optional<std::string> saveRefusal;

    RecoveryJournalLoadResult loadResult() override {
        return loadAnswer ? *loadAnswer : RecoveryJournalLoadResult{stored, false, std::nullopt};
    }
    std::optional<RecoveryJournal> save(const RecoveryJournal& journal) override {
        if (saveRefusal) return std::nullopt;
        stored = journal.addingNewEntriesTo(stored);
        return stored;
    }
    std::optional<RecoveryJournal> saveReportingProblem(const RecoveryJournal& journal, std::string* problem) override {
        if (saveRefusal && problem != nullptr) *problem = *saveRefusal;
        return save(journal);
    }
};

} // namespace ulvo::test
