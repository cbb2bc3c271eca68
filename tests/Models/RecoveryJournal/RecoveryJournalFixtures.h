#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/RecoveryJournal/RecoveryJournal.h"
#include "Foundation/Date.h"

namespace ulvo {

inline void PrintTo(const RecoveryJournalEntry& entry, std::ostream* os) {
    *os << nlohmann::json(entry).dump();
}

inline void PrintTo(const RecoveryJournal& journal, std::ostream* os) {
    *os << nlohmann::json(journal).dump();
}

namespace test {

// A version-4 UUID whose last two bytes are `number`, so that fixtures are easy to tell apart.
inline UUID journalEntryID(std::uint16_t number) {
    UUID id;
    id.bytes = {0x6B, 0x1F, 0x2C, 0x3D, 0x4E, 0x5F, 0x40, 0x71, 0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0, 0};
    id.bytes[14] = static_cast<std::uint8_t>(number >> 8);
    id.bytes[15] = static_cast<std::uint8_t>(number & 0xFF);
    return id;
}

inline Date utcDate(int year, unsigned month, unsigned day, int hour, int minute, int second = 0) {
    using namespace std::chrono;
    return sys_days(year_month_day{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)}) +
           hours(hour) + minutes(minute) + seconds(second);
}

// An entry at whole seconds, so that it reads back from its stored form unchanged.
inline RecoveryJournalEntry journalEntry(std::uint16_t number, Date createdAt,
                                         std::string summary = "화면 색감을 적용했습니다.") {
    RecoveryJournalEntry entry;
    entry.id = journalEntryID(number);
    entry.createdAt = createdAt;
    entry.status = RecoveryJournalStatus::applied;
    entry.actionTitle = "색감 적용";
    entry.summary = std::move(summary);
    entry.detail = "항목 " + std::to_string(number);
    entry.targets = {{1, "vendor:1|model:2|serial:3", "내장 디스플레이"}};
    return entry;
}

// `count` entries numbered 1... one minute apart from `newest` backwards, newest first.
inline RecoveryJournal journalOfEntries(std::uint16_t count, Date newest, std::uint16_t firstNumber = 1) {
    RecoveryJournal journal;
    for (std::uint16_t index = 0; index < count; ++index) {
        journal.entries.push_back(
            journalEntry(static_cast<std::uint16_t>(firstNumber + index), newest - std::chrono::minutes(index)));
    }
    return journal;
}

inline std::vector<UUID> entryIDs(const RecoveryJournal& journal) {
    std::vector<UUID> ids;
    for (const auto& entry : journal.entries) {
        ids.push_back(entry.id);
    }
    return ids;
}

} // namespace test
} // namespace ulvo
