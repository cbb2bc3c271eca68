#pragma once

#include <string>
#include <string_view>

#include "Models/RecoveryJournal/RecoveryJournal.h"
#include "Models/RecoveryJournal/RecoveryJournalEntry.h"

namespace ulvo {

// Journal texts written before the product was renamed still carry the former name in a few
// fixed phrases; these are rewritten to the current name when the journal is read.
struct ProductNameMigration {
    ProductNameMigration() = delete;

    // `text` with the known phrases renamed, every occurrence of each; a text without the former
    // name, or with it only in other phrases, is returned unchanged.
    static std::string migrateText(std::string_view text);

    // The entry with its action title, summary and detail migrated; id, date, status and targets
    // (display names included) are kept as they are.
    static RecoveryJournalEntry migrate(const RecoveryJournalEntry& entry);

    // Every entry migrated, order kept.
    static RecoveryJournal migrate(const RecoveryJournal& journal);
};

} // namespace ulvo
