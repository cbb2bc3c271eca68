#pragma once

#include <optional>

#include "Models/RecoveryJournal/QuillaneRecoveryJournal.h"
#include "Services/RecoveryJournal/QuillaneRecoveryJournalStoring.h"

namespace ulvo::test {

// The recovery journal in memory: a save merges into what is stored, as the real store does.
class FakeRecoveryJournalStore final : public QuillaneRecoveryJournalStoring {
public:
    QuillaneRecoveryJournal stored;

    QuillaneRecoveryJournalLoadResult loadResult() override { return {stored, false, std::nullopt}; }
    std::optional<QuillaneRecoveryJournal> save(const QuillaneRecoveryJournal& journal) override {
        stored = journal.merging(stored);
        return stored;
    }
};

} // namespace ulvo::test
