#pragma once

#include <optional>

#include "Models/RecoveryJournal/QuillaneRecoveryJournal.h"
#include "Services/RecoveryJournal/QuillaneRecoveryJournalStoring.h"

namespace ulvo::test {

// The recovery journal in memory: a save adds its new entries on top of what is stored, as the
// real store does.
class FakeRecoveryJournalStore final : public QuillaneRecoveryJournalStoring {
public:
    QuillaneRecoveryJournal stored;
    // What loads answer instead of the stored journal: a journal that had to be reset.
    std::optional<QuillaneRecoveryJournalLoadResult> loadAnswer;

    QuillaneRecoveryJournalLoadResult loadResult() override {
        return loadAnswer ? *loadAnswer : QuillaneRecoveryJournalLoadResult{stored, false, std::nullopt};
    }
    std::optional<QuillaneRecoveryJournal> save(const QuillaneRecoveryJournal& journal) override {
        stored = journal.addingNewEntriesTo(stored);
        return stored;
    }
};

} // namespace ulvo::test
