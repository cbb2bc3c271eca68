/*
 * Builds the compatibility matrix from evidence already in the input, without contacting a
 * display. For each display, makeRow picks one source, the saved capability entry or this
 * session's snapshot, and both are brought into the same Evidence form. deliveryClass then sorts
 * that evidence into a class, and the privacy mode decides which identifying details enter the
 * row. Rows must be made in display order, because a running count numbers the external displays;
 * the summary is computed from the finished rows.
 */
#include "Models/DisplayNameDistinction.h"
#include "Models/DDCCompatibility/DDCCompatibilityMatrixBuilder.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DisplayIdentity.h"
#include "Models/FixedLocaleDateText.h"
#include "Foundation/DateCoding.h"

namespace ulvo::DDCCompatibilityMatrixBuilder {
namespace {

// What one display's evidence says, whichever kind it is.
struct Evidence {
    // The three code lists hold texts such as "0x10", sorted by code value.
    std::vector<std::string> respondingCodes;
    std::vector<std::string> nonRespondingCodes;
    // Filled from saved evidence only; a session snapshot leaves it empty.
    std::vector<std::string> unstableCodes;
    bool matchesCurrentConnection = false;
    bool isStale = false;
    bool lastCheckFailed = false;
    std::uint32_t busCount = 0;
    // Only saved evidence has a day.
    std::optional<std::string> lastCheckedDay;
};

// Seconds since 1970 as a double. The age of saved evidence is measured this way rather than by
// subtracting the dates: a hand-edited or very old check date lies further from now than the
// nanosecond difference of two dates can hold.
double secondsSinceEpoch(Date date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count();
}

Evidence savedEvidence(const DDCCapabilityEntry& entry, const DisplaySnapshot& display, Date generatedAt,
                       double staleInterval) {
    Evidence evidence;
    // A control record in a state other than these three appears in none of the lists.
    evidence.respondingCodes = codeLabels(entry, {DDCCapabilityControlState::supported});
    evidence.unstableCodes = codeLabels(entry, {DDCCapabilityControlState::unstable});
    evidence.nonRespondingCodes = codeLabels(entry, {DDCCapabilityControlState::unsupported});
    // The fingerprint is worked out from the display as it is connected now. If it differs from
    // the one saved with the entry, the row asks for a new check.
    evidence.matchesCurrentConnection =
        entry.key.connectionFingerprint == DDCCapabilityCacheKey::connectionFingerprintFor(display);
    // The age must exceed the interval: with 100 seconds allowed, an age of 100 is still fresh and
    // 101 is stale. A check dated after generatedAt has a negative age, so it does not count as
    // stale under an interval of 0 or more.
    evidence.isStale = secondsSinceEpoch(generatedAt) - secondsSinceEpoch(entry.lastCheckedAt) > staleInterval;
    evidence.lastCheckFailed = entry.displayFailureReason.has_value();
    evidence.busCount = entry.busCount;
    evidence.lastCheckedDay = dayString(entry.lastCheckedAt);
    return evidence;
}

// A probe of this run, made on the present connection, is fresh by definition.
Evidence sessionEvidence(const DDCSnapshot& snapshot) {
    // Only the codes are kept; the values and messages stay out of the matrix. hexCodes sorts
    // them, so the order of the snapshot's containers does not matter.
    std::vector<DDCVCPCode> answered;
    for (const auto& [code, value] : snapshot.values) {
        answered.push_back(code);
    }
    std::vector<DDCVCPCode> silent;
    for (const auto& [code, message] : snapshot.unsupported) {
        silent.push_back(code);
    }
    Evidence evidence;
    evidence.respondingCodes = hexCodes(std::move(answered));
    evidence.nonRespondingCodes = hexCodes(std::move(silent));
    evidence.matchesCurrentConnection = true;
    evidence.isStale = false;
    evidence.lastCheckFailed = snapshot.lastError.has_value();
    evidence.busCount = snapshot.busCount;
    return evidence;
}

// The order of the tests sets the result. Connection and age come before the answers, so an old
// full response is recheckNeeded, and a failed last check outranks codes that did answer. Fresh
// evidence with 0x10 answering, 0x12 silent and no failure passes every earlier test and ends as
// partialResponse.
DDCDeliveryClass deliveryClass(bool isBuiltin, const std::optional<Evidence>& evidence) {
    if (isBuiltin) {
        return DDCDeliveryClass::builtinDisplay;
    }
    if (!evidence) {
        return DDCDeliveryClass::notProbedYet;
    }
    if (!evidence->matchesCurrentConnection || evidence->isStale) {
        return DDCDeliveryClass::recheckNeeded;
    }
    if (evidence->respondingCodes.empty() && evidence->unstableCodes.empty()) {
        // The bus count decides even where the privacy mode keeps it out of the row, so a
        // display gets the same class in both modes.
        if (evidence->busCount != 0 && !evidence->nonRespondingCodes.empty()) {
            return DDCDeliveryClass::busWithoutResponse;
        }
        // Evidence without answers, without a failure, and lacking either a bus or a silent code
        // says nothing about the display, so it counts as not probed.
        return evidence->lastCheckFailed ? DDCDeliveryClass::checkFailed : DDCDeliveryClass::notProbedYet;
    }
    if (evidence->lastCheckFailed) {
        return DDCDeliveryClass::checkFailed;
    }
    // At least one code has answered or is unstable here, since the case with neither returned
    // above. Empty lists therefore mean that every listed code responded.
    if (evidence->nonRespondingCodes.empty() && evidence->unstableCodes.empty()) {
        return DDCDeliveryClass::fullResponse;
    }
    return DDCDeliveryClass::partialResponse;
}

// The display's own name, with the platform's English fallback names put into Korean, and what
// tells it apart from another display of the same name.
std::string ownName(const DisplaySnapshot& display, const std::vector<DisplaySnapshot>& displays, Language language) {
    return DisplayNameDistinction::distinctName(display, displays, language);
}

DDCCompatibilityRow makeRow(const DDCCompatibilityMatrixInput& input, const DisplaySnapshot& display,
                            std::size_t position, int& externalCount) {
    if (!display.isBuiltin) {
        // Counts in both privacy modes. For a built-in display followed by two external ones, the
        // indexes are 0, 1 and 2, while the row IDs run from display-1 to display-3.
        ++externalCount;
    }
    const int externalIndex = externalCount;
    const auto identity = DisplayIdentity::of(display);

    DDCCompatibilityRow row;
    // An external display without a reliable serial, or with an identity listed as ambiguous, may
    // share its cache key with another screen. A built-in display is never marked so.
    row.sharedIdentityEvidence =
        !display.isBuiltin &&
        (!identity.hasReliableSerial || input.ambiguousDisplayIdentityRawValues.count(identity.rawValue) != 0);

    std::optional<Evidence> evidence;
    // Shared identities skip the cache, where the entry could belong to another screen, and use
    // only the snapshot stored under this display's own ID. The other displays use only the cache,
    // even when a session snapshot exists. If the chosen source has nothing, evidence stays empty.
    if (row.sharedIdentityEvidence) {
        const auto snapshot = input.sessionSnapshots.find(display.id);
        if (snapshot != input.sessionSnapshots.end()) {
            evidence = sessionEvidence(snapshot->second);
        }
    } else {
        const auto& entries = input.capabilityCache.entriesByDisplayIdentity;
        const auto entry = entries.find(identity.rawValue);
        if (entry != entries.end()) {
            evidence = savedEvidence(entry->second, display, input.generatedAt, input.staleInterval);
        }
    }

    // The reliability summary is looked up by display ID, apart from the evidence, so a row can
    // carry session results while its class is notProbedYet. A display with no record gets the
    // default summary.
    const auto recorded = input.reliabilitySummaries.find(display.id);
    const DDCReliabilitySummary summary =
        recorded != input.reliabilitySummaries.end() ? recorded->second : DDCReliabilitySummary{};

    row.rowID = "display-" + std::to_string(position + 1);
    row.isBuiltin = display.isBuiltin;
    row.hasReliableSerial = identity.hasReliableSerial;
    row.deliveryClass = deliveryClass(display.isBuiltin, evidence);
    row.deliveryClassLabel = displayLabel(row.deliveryClass, input.language);
    // Without evidence the row keeps its own default values for these members.
    if (evidence) {
        row.respondingCodes = evidence->respondingCodes;
        row.nonRespondingCodes = evidence->nonRespondingCodes;
        row.unstableCodes = evidence->unstableCodes;
        row.lastCheckedDayUTC = evidence->lastCheckedDay;
        row.lastCheckFailed = evidence->lastCheckFailed;
        row.evidenceMatchesCurrentConnection = evidence->matchesCurrentConnection;
        row.evidenceIsStale = evidence->isStale;
    }

    // The identity, the bus count and the display's own name are copied in this branch alone.
    // Anything else that could identify a monitor belongs here too, or it would appear in
    // privacy-preserving exports.
    if (input.privacyMode == DiagnosticPrivacyMode::hardwareDetails) {
        const auto label = input.displayLabels.find(display.id);
        row.displayLabel =
            label != input.displayLabels.end() ? label->second : ownName(display, input.displays, input.language);
        row.displayIdentity = identity.rawValue;
        if (evidence) {
            row.busCount = evidence->busCount;
        }
    } else {
        row.displayLabel = redactedLabel(externalIndex, display.isBuiltin, input.language);
    }

    row.sessionProbeStatus = summary.probeStatus;
    row.sessionProbeDurationBucket = summary.probeDurationBucket();
    row.sessionWriteStatus = summary.lastWriteStatus;
    row.sessionWriteDurationBucket = summary.lastWriteDurationBucket();
    row.sessionAttemptedWriteCount = summary.attemptedWriteCount;
    row.sessionFailedWriteCount = summary.failedWriteCount;
    return row;
}

} // namespace

DDCCompatibilityMatrix make(const DDCCompatibilityMatrixInput& input) {
    int externalCount = 0;
    DDCCompatibilityMatrix matrix;
    matrix.generatedAt = input.generatedAt;
    matrix.privacyMode = input.privacyMode;
    matrix.rows.reserve(input.displays.size());
    for (std::size_t position = 0; position < input.displays.size(); ++position) {
        matrix.rows.push_back(makeRow(input, input.displays[position], position, externalCount));
    }
    // Has to follow the loop, as it is derived from the completed rows.
    matrix.summary = DDCCompatibilitySummary::fromRows(matrix.rows);
    matrix.evidenceNotice = DDCCompatibilityMatrix::evidenceNoticeText(input.language);
    matrix.evidenceScopeNotice = DDCCompatibilityMatrix::evidenceScopeNoticeText(input.language);
    matrix.limitationNotice = DDCCompatibilityMatrix::limitationNoticeText(input.language);
    return matrix;
}

std::vector<std::string> codeLabels(const DDCCapabilityEntry& entry,
                                    const std::set<DDCCapabilityControlState>& states) {
    std::vector<DDCVCPCode> codes;
    for (const auto& [key, record] : entry.controls) {
        if (states.count(record.state) == 0) {
            continue;
        }
        // A record whose raw value matches no known code is left out silently, so the list can be
        // shorter than the number of matching records.
        if (const auto code = ddcVCPCodeFromRawValue(record.codeRawValue)) {
            codes.push_back(*code);
        }
    }
    return hexCodes(std::move(codes));
}

// Takes the codes by value so that it can sort its own copy. Codes 0x12 and 0x10 come out as
// "0x10", "0x12"; duplicates are kept.
std::vector<std::string> hexCodes(std::vector<DDCVCPCode> codes) {
    std::stable_sort(codes.begin(), codes.end(),
                     [](DDCVCPCode left, DDCVCPCode right) { return rawValue(left) < rawValue(right); });
    std::vector<std::string> texts;
    texts.reserve(codes.size());
    for (const auto code : codes) {
        char buffer[8];
        // Pads to two digits, so 4 becomes "0x04".
        std::snprintf(buffer, sizeof buffer, "0x%02X", static_cast<unsigned>(rawValue(code)));
        texts.emplace_back(buffer);
    }
    return texts;
}

std::string redactedLabel(int externalIndex, bool isBuiltin, Language language) {
    if (isBuiltin) {
        return std::string(choosing(language, "내장 디스플레이", "Built-in display"));
    }
    // The Korean and English texts both end in a space, so index 2 gives "External display 2".
    return std::string(choosing(language, "외장 디스플레이 ", "External display ")) + std::to_string(externalIndex);
}

// If the formatter gives nothing, the first ten characters of the ISO-8601 text are used, which
// are its yyyy-MM-dd part.
std::string dayString(Date date) {
    // In UTC and the POSIX locale, so the day never follows the user's locale, calendar or time
    // zone.
    if (auto day = fixedLocaleDateText(date, "yyyy-MM-dd", "UTC")) return *day;
    // The same day as the formatter would give for any date of the Gregorian era.
    return formatISO8601(date).substr(0, 10);
}

} // namespace ulvo::DDCCompatibilityMatrixBuilder
