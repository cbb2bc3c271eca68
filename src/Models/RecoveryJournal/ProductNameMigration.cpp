/*
 * Rewrites a fixed table of phrases in stored journal texts. Journal migration calls entry
 * migration, which calls migrateText for each of three text fields; inputs are left untouched and
 * copies are returned. Running it again on its own result changes nothing, because no replacement
 * contains the former name.
 */
#include "Models/RecoveryJournal/ProductNameMigration.h"

#include <array>
#include <utility>

namespace ulvo {
namespace {

// Every search phrase in the table contains this name, so migrateText can skip the whole table
// when a text lacks it.
constexpr std::string_view formerName = "Quillane";

// Applied in this order.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> replacements{{
    {"요청한 Quillane 화면 색감", "요청한 Ulvo 화면 색감"},
    {"이전 Quillane 화면 색감 값", "이전 Ulvo 화면 색감 값"},
    {"이전 Quillane 색상값", "이전 Ulvo 색상값"},
    {"직전 Quillane 색상값", "직전 Ulvo 색상값"},
    {"Quillane 색감/RGB 보정", "Ulvo 색감/RGB 보정"},
    {"Quillane 효과", "Ulvo 효과"},
    {"previous Quillane color values", "previous Ulvo color values"},
    {"Quillane screen color", "Ulvo screen color"},
}};

void replaceEveryOccurrence(std::string& text, std::string_view from, std::string_view to) {
    std::string::size_type position = 0;
    while ((position = text.find(from, position)) != std::string::npos) {
        text.replace(position, from.size(), to);
        // Continues after the inserted text, so a replacement is never searched again and the loop
        // ends even if one contained its own search phrase.
        position += to.size();
    }
}

} // namespace

std::string ProductNameMigration::migrateText(std::string_view text) {
    std::string migrated(text);
    if (migrated.find(formerName) == std::string::npos) {
        return migrated;
    }
    for (const auto& [from, to] : replacements) {
        replaceEveryOccurrence(migrated, from, to);
    }
    return migrated;
}

RecoveryJournalEntry ProductNameMigration::migrate(const RecoveryJournalEntry& entry) {
    auto migrated = entry;
    migrated.actionTitle = migrateText(entry.actionTitle);
    migrated.summary = migrateText(entry.summary);
    migrated.detail = migrateText(entry.detail);
    return migrated;
}

RecoveryJournal ProductNameMigration::migrate(const RecoveryJournal& journal) {
    RecoveryJournal migrated;
    migrated.entries.reserve(journal.entries.size());
    for (const auto& entry : journal.entries) {
        migrated.entries.push_back(migrate(entry));
    }
    return migrated;
}

} // namespace ulvo
