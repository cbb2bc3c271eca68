/*
 * Builds the plain-text lines that describe a display's technical state for support. Both entry
 * points hand one shared routine a set of words, Korean or English, and that routine adds the
 * lines in a fixed order, leaving out those whose input is absent. Badge and snapshot texts arrive
 * as Korean source texts, so the English output translates each piece before joining it to its
 * English heading. The rule for the connection note reads the same badge, snapshot and saved entry
 * as the lines above it.
 */
#include "Models/DisplayIdentity.h"
#include "Models/DisplayNameDistinction.h"
#include "Models/Support/DisplaySupportSummaryBuilder.h"

namespace ulvo {

namespace {

constexpr const char* koreanConnectionNote =
    "연결 참고: DDC/CI 동작은 USB-C, HDMI, 독, 동글, DisplayLink 구성을 포함한 정확한 화면 연결 경로에 "
    "따라 달라질 수 있습니다. 일부 독·동글·USB-C-HDMI 어댑터는 DDC를 안정적으로 전달하지 못할 수 있고, DisplayLink의 "
    "밝기·대비 제어에는 문서화된 요구 사항과 USB-C-HDMI 제한이 있습니다. 하드웨어 DDC를 사용할 수 없으면 모니터 "
    "OSD나 Ulvo 조정한 색감 적용을 사용하세요.";

constexpr const char* englishConnectionNote =
    "Connection note: DDC/CI behavior can depend on the exact display path, including USB-C, HDMI, "
    "dock, dongle, or DisplayLink setups. Some docks, dongles, and USB-C-to-HDMI adapters may not relay DDC "
    "reliably; DisplayLink brightness/contrast control has documented requirements and a USB-C-to-HDMI "
    "limitation. If hardware DDC is unavailable, use the monitor OSD or Ulvo software color fallback.";

// The short Korean word for what the badge says; the English lines translate it.
std::string badgeText(DDCCapabilityBadgeKind kind) {
    switch (kind) {
    case DDCCapabilityBadgeKind::unchecked: return "아직 확인하지 않음";
    case DDCCapabilityBadgeKind::checking: return "확인 중";
    case DDCCapabilityBadgeKind::confirmed: return "사용 가능";
    case DDCCapabilityBadgeKind::unstable: return "일부 항목 재확인 필요";
    case DDCCapabilityBadgeKind::unsupported: return "이 연결에서는 찾지 못함";
    case DDCCapabilityBadgeKind::recheckNeeded: return "다시 확인 필요";
    }
    // Reached only by a value outside the enumerators, which reads as not yet checked.
    return "아직 확인하지 않음";
}

template <typename Map>
std::vector<std::uint8_t> codesOf(const Map& map) {
    // Only the map's keys are kept, as raw bytes. Being a template, this serves both the confirmed
    // values and the unsupported codes of a snapshot, whatever their mapped types are.
    std::vector<std::uint8_t> codes;
    for (const auto& [code, value] : map) {
        codes.push_back(rawValue(code));
    }
    return codes;
}

// The labels of the codes in order, joined with ", "; `none` when there is no code.
std::string controlList(const std::vector<std::uint8_t>& codes, Language language, std::string_view none) {
    std::string result;
    // The order shown comes from this call and not from the order in which the codes were
    // collected.
    for (const auto code : supportControlCodesInOrder(codes)) {
        if (!result.empty()) {
            result += ", ";
        }
        // The label is a Korean source text, so each one is translated by itself before joining; a
        // finished list would not match a single source text.
        result += localizedString(language, label(code));
    }
    return result.empty() ? std::string(none) : result;
}

// The words each line is made of, in one language.
struct DetailWords {
    // Governs the wording of the lines. It is separate from the language argument of detailLines,
    // which can differ from it when the English lines are requested directly.
    Language language;
    const char* currentDisplay;
    const char* currentMode;
    const char* noCurrentMode;
    const char* identity;
    const char* reliableSerial;
    const char* noSerial;
    const char* capabilityCheck;
    const char* statusDetail;
    const char* confirmedControls;
    const char* unresponsiveControls;
    // Stands in for a control list without codes, so the heading is never left with nothing behind
    // it.
    const char* none;
    const char* lastCheckResult;
    const char* recentConnectionCheck;
    const char* recentDirectApply;
    // A complete line of its own, unlike the headings around it, which end in ": " and have a
    // value appended.
    const char* connectionNote;
    const char* profileInfo;
    const char* profilesRead;
};

// The entries are matched to the fields by position. Nearly all are plain character pointers, so
// two swapped entries would still compile and put a heading on the wrong line; keep both sets in
// the field order.
constexpr DetailWords koreanWords{
    Language::korean,
    "현재 화면: ",
    "현재 모드: ",
    "창 시스템이 현재 해상도 정보를 제공하지 않음",
    "모니터 구분: ",
    "안정적으로 구분 가능",
    "고유번호 없음",
    "모니터 기능 확인: ",
    "상태 설명: ",
    "확인된 모니터 설정: ",
    "응답 없는 모니터 설정: ",
    "없음",
    "마지막 확인 결과: ",
    "최근 연결 확인: ",
    "최근 직접 적용: ",
    koreanConnectionNote,
    "색상 기준 정보: ",
    "읽은 색상 기준: ",
};

// Must stay in step with koreanWords: a field added to DetailWords needs an entry at the same
// position in both sets, since a forgotten last one would be a null pointer.
constexpr DetailWords englishWords{
    Language::english,
    "Current display: ",
    "Current mode: ",
    "The window system did not provide current resolution information",
    "Display identity: ",
    "Reliable serial number",
    "No serial number",
    "Monitor capability check: ",
    "Status detail: ",
    "Confirmed monitor controls: ",
    "Unresponsive monitor controls: ",
    "none",
    "Last check result: ",
    "Recent connection check: ",
    "Recent direct apply: ",
    englishConnectionNote,
    "Color profile info: ",
    "Color profiles read: ",
};

std::vector<std::string> detailLines(const DetailWords& words, Language language, const DisplaySnapshot& display,
                                     const DDCCapabilityBadge& badge, const std::optional<DDCSnapshot>& snapshot,
                                     const std::optional<DDCCapabilityEntry>& entry,
                                     const std::optional<DisplayColorProfileState>& colorProfileState,
                                     const std::optional<DDCReliabilitySummary>& ddcReliability,
                                     const std::vector<DisplaySnapshot>& displays) {
    // Follows the words and not the language argument, so the hand-written sentences below agree
    // with the headings.
    const bool english = words.language == Language::english;
    // The Korean source texts that the English lines carry (badge word, badge detail, probe
    // error, control labels) go through the localization call; Korean keeps them as they are.
    const auto translated = [&words](std::string_view text) { return localizedString(words.language, text); };

    std::vector<std::string> lines;
    // The full display list is passed along with the display so that its name can be told apart
    // from those of the others.
    lines.push_back(words.currentDisplay + DisplayNameDistinction::distinctName(
                                               display, displays, english ? Language::english : Language::korean));
    // The fallback is wrapped in a std::string because both branches must give a string that can
    // be appended to the heading; two character pointers cannot be added.
    lines.push_back(words.currentMode +
                    (display.currentMode ? display.currentMode->label() : std::string(words.noCurrentMode)));
    lines.push_back(words.identity + std::string(DisplayIdentity::of(display).hasReliableSerial ? words.reliableSerial
                                                                                                : words.noSerial));
    lines.push_back(words.capabilityCheck + translated(badgeText(badge.kind)));
    // An empty detail is treated like an absent one, so no heading appears without text.
    if (badge.detail && !badge.detail->empty()) {
        lines.push_back(words.statusDetail + translated(*badge.detail));
    }
    // With a snapshot both control lines appear, even when a list is empty and reads "none".
    // Without one neither appears, which keeps "nothing answered" apart from "no snapshot".
    if (snapshot) {
        lines.push_back(words.confirmedControls + controlList(codesOf(snapshot->values), words.language, words.none));
        lines.push_back(words.unresponsiveControls +
                        controlList(codesOf(snapshot->unsupported), words.language, words.none));
        if (snapshot->lastError) {
            lines.push_back(words.lastCheckResult + translated(*snapshot->lastError));
        }
    }
    if (entry) {
        // These counts come from the saved entry and not from the snapshot, so the two can
        // disagree. With 3 supported and 1 unstable record the English line reads "Saved check
        // result: 3 available, 1 need recheck".
        const auto supported = std::to_string(entry->supportedRecords().size());
        const auto unstable = std::to_string(entry->unstableRecords().size());
        lines.push_back(english ? "Saved check result: " + supported + " available, " + unstable + " need recheck"
                                : "저장된 확인 결과: 가능 " + supported + "개, 재확인 필요 " + unstable + "개");
    }
    if (ddcReliability) {
        // Korean lines ask for Korean labels; English lines for the display language.
        const auto labelLanguage = english ? language : Language::korean;
        // Status and detail share one line, separated by a middle dot. The probe comes first and
        // the last write follows in the same form.
        lines.push_back(words.recentConnectionCheck + displayLabel(ddcReliability->probeStatus, labelLanguage) + " · " +
                        ddcReliability->probeDetailLabel(labelLanguage));
        lines.push_back(words.recentDirectApply + displayLabel(ddcReliability->lastWriteStatus, labelLanguage) + " · " +
                        ddcReliability->writeDetailLabel(labelLanguage));
    }
    // Placed after the check results and before the colour profile lines; it depends on the badge
    // as well, so it can appear with neither a snapshot nor an entry.
    if (DisplaySupportSummaryBuilder::shouldShowDDCConnectionPathNote(badge, snapshot, entry)) {
        lines.emplace_back(words.connectionNote);
    }
    if (colorProfileState) {
        // Unavailable alone does not mean a failed read: when noProfileSet is true, the lookup
        // counts as read and the line below shows how many profiles the state holds. Only
        // unavailable without that flag is reported as unreadable.
        const bool unreadable =
            colorProfileState->availability == DisplayColorProfileState::Availability::unavailable &&
            !colorProfileState->noProfileSet;
        lines.push_back(words.profileInfo + translated(unreadable ? "읽지 못함" : "읽음"));
        const auto count = std::to_string(colorProfileState->profiles.size());
        // Korean adds a counter word to the number: two profiles give "2" in English and "2개" in
        // Korean.
        lines.push_back(words.profilesRead + (english ? count : count + "개"));
    }
    return lines;
}

} // namespace

// Only English takes the other path; any other language value gets the Korean words. The language
// is passed on unchanged, so here it agrees with the words for both Korean and English.
std::vector<std::string> DisplaySupportSummaryBuilder::technicalDetails(
    const DisplaySnapshot& display, const DDCCapabilityBadge& badge, const std::optional<DDCSnapshot>& snapshot,
    const std::optional<DDCCapabilityEntry>& entry, const std::optional<DisplayColorProfileState>& colorProfileState,
    const std::optional<DDCReliabilitySummary>& ddcReliability, Language language,
    const std::vector<DisplaySnapshot>& displays) {
    if (language == Language::english) {
        return englishTechnicalDetails(display, badge, snapshot, entry, colorProfileState, ddcReliability, language,
                                       displays);
    }
    return detailLines(koreanWords, language, display, badge, snapshot, entry, colorProfileState, ddcReliability,
                       displays);
}

// Uses the English words whatever language is passed. The argument then affects only the status
// and detail labels in the two reliability lines: with Korean, those labels are requested in
// Korean while headings, display name and translated texts stay English.
std::vector<std::string> DisplaySupportSummaryBuilder::englishTechnicalDetails(
    const DisplaySnapshot& display, const DDCCapabilityBadge& badge, const std::optional<DDCSnapshot>& snapshot,
    const std::optional<DDCCapabilityEntry>& entry, const std::optional<DisplayColorProfileState>& colorProfileState,
    const std::optional<DDCReliabilitySummary>& ddcReliability, Language language,
    const std::vector<DisplaySnapshot>& displays) {
    return detailLines(englishWords, language, display, badge, snapshot, entry, colorProfileState, ddcReliability,
                       displays);
}

// Gives true unless the badge is confirmed and neither the snapshot nor the saved entry holds a
// doubtful control.
bool DisplaySupportSummaryBuilder::shouldShowDDCConnectionPathNote(const DDCCapabilityBadge& badge,
                                                                   const std::optional<DDCSnapshot>& snapshot,
                                                                   const std::optional<DDCCapabilityEntry>& entry) {
    // Covers unchecked and checking too, so the note can be shown before any result exists.
    if (badge.kind != DDCCapabilityBadgeKind::confirmed) {
        return true;
    }
    // A confirmed badge can still go with controls that did not answer: one unsupported code in
    // the snapshot is enough to show the note.
    if (snapshot && !snapshot->unsupported.empty()) {
        return true;
    }
    // An absent entry counts as nothing unstable. A confirmed badge with no snapshot and no entry
    // therefore gives false, while one unstable saved record gives true.
    return entry && !entry->unstableRecords().empty();
}

} // namespace ulvo
