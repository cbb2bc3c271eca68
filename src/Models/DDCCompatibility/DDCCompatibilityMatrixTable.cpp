/*
 * Renders a compatibility matrix as plain text cells in Korean or English for display. `of` builds
 * the headings and then one line of cells per matrix row, leaving the code lists, the last saved
 * check and the write counts to the three helpers above it. `fromDocument` starts from encoded
 * JSON instead: it decodes a matrix and passes it to `of`, so both paths give the same table for
 * the same matrix. Nothing is kept between calls.
 */
#include "Models/DDCCompatibility/DDCCompatibilityMatrixTable.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "Models/DDC/DDCReliabilityProbeStatus.h"
#include "Models/DDC/DDCWriteReliabilityStatus.h"
#include "Models/DDCCompatibility/DDCCompatibilityMatrix.h"

namespace ulvo {

namespace {

// An em dash stands for an empty list, so the cell is not blank. {"0x10", "0x12"} becomes "0x10,
// 0x12", in the order given.
std::string compatibilityTableCodes(const std::vector<std::string>& codes) {
    if (codes.empty()) return "—";
    std::string text;
    for (const auto& code : codes) text += (text.empty() ? "" : ", ") + code;
    return text;
}

// The day decides first: without one the cell says "Never" and the flags are not looked at, even
// if they have values. Otherwise suffixes are appended in a fixed order, so a failed and stale
// check reads "yyyy-MM-dd · failed · old".
std::string compatibilityTableLastCheck(const DDCCompatibilityRow& row, bool english) {
    if (!row.lastCheckedDayUTC) return english ? "Never" : "없음";
    std::string text = *row.lastCheckedDayUTC;
    if (row.lastCheckFailed.value_or(false)) text += english ? " · failed" : " · 실패";
    if (row.evidenceIsStale.value_or(false)) text += english ? " · old" : " · 오래됨";
    // The default is true here, unlike the two flags above, because this suffix marks a false
    // value; an absent flag must add nothing.
    if (!row.evidenceMatchesCurrentConnection.value_or(true)) {
        text += english ? " · another connection" : " · 다른 연결";
    }
    return text;
}

std::string compatibilityTableWrites(const DDCCompatibilityRow& row, Language language) {
    std::string text = displayLabel(row.sessionWriteStatus, language);
    // Counts are shown only after at least one attempt: 5 attempts with 2 failures add " (5 tried,
    // 2 failed)", while zero attempts leave the status label alone.
    if (row.sessionAttemptedWriteCount > 0) {
        const auto attempted = std::to_string(row.sessionAttemptedWriteCount);
        const auto failed = std::to_string(row.sessionFailedWriteCount);
        text += language == Language::english ? " (" + attempted + " tried, " + failed + " failed)"
                                              : " (" + attempted + "번 시도, " + failed + "번 실패)";
    }
    return text;
}

} // namespace

DDCCompatibilityMatrixTable DDCCompatibilityMatrixTable::of(const DDCCompatibilityMatrix& matrix, Language language) {
    const bool english = language == Language::english;
    DDCCompatibilityMatrixTable table;
    // Headings and cells are matched by position only, so a column added or moved here must change
    // in both language lists and in the row initializer below.
    table.columns = english ? std::vector<std::string>{"Display",
                                                       "Monitor control",
                                                       "Answering codes",
                                                       "Silent codes",
                                                       "Unstable codes",
                                                       "Last saved check",
                                                       "Check this session",
                                                       "Writes this session"}
                            : std::vector<std::string>{"디스플레이",       "모니터 제어",     "응답한 코드",
                                                       "응답 없는 코드",   "불안정한 코드",   "마지막 저장된 확인",
                                                       "이번 실행의 확인", "이번 실행의 쓰기"};
    for (const auto& row : matrix.rows) {
        // The delivery class is labelled afresh in `language` rather than taken from
        // `row.deliveryClassLabel`, whereas `row.displayLabel` is copied as it stands and keeps
        // the language the matrix was made in.
        table.rows.push_back({
            row.displayLabel,
            displayLabel(row.deliveryClass, language),
            compatibilityTableCodes(row.respondingCodes),
            compatibilityTableCodes(row.nonRespondingCodes),
            compatibilityTableCodes(row.unstableCodes),
            compatibilityTableLastCheck(row, english),
            displayLabel(row.sessionProbeStatus, language),
            compatibilityTableWrites(row, language),
        });
    }
    return table;
}

std::optional<DDCCompatibilityMatrixTable> DDCCompatibilityMatrixTable::fromDocument(std::string_view json,
                                                                                     Language language) {
    // Parsing, decoding and building the table share one try block, so a standard exception from
    // any of these steps ends as no table.
    try {
        const auto matrix = nlohmann::json::parse(json).get<DDCCompatibilityMatrix>();
        return of(matrix, language);
    } catch (const std::exception&) {
        // Not JSON, or not a matrix (the strict decoding names the member it missed).
        return std::nullopt;
    }
}

} // namespace ulvo
