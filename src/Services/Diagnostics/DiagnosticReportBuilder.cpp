/*
 * Assembles one diagnostic report from the state passed in, in a single pass driven by report().
 * That call first builds the redaction context, then sorts the displays, because a display's place
 * in the sorted list becomes its name in the report. For each display it decides once whether this
 * run's probe still applies to the monitor now connected or saved evidence stands in, and that
 * decision feeds the badge, the capability record and the snapshot. Helpers that copy free text
 * share the same context and privacy mode, while raw DDC values and exact durations are copied
 * only when hardware details are on.
 */
#include "Services/Diagnostics/DiagnosticReportBuilder.h"

#include <algorithm>
#include <cstdio>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DDC/DDCCapabilityBadgeResolver.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DisplayIdentity.h"
#include "Models/Language.h"

namespace ulvo {
namespace {

// The single test for revealing numbers. A mode other than hardwareDetails counts as
// privacy-preserving, so a mode added later hides details until it is named here.
bool includesHardwareDetails(DiagnosticPrivacyMode privacyMode) {
    return privacyMode == DiagnosticPrivacyMode::hardwareDetails;
}

// Turns a zero-based index into a one-based name: index 0 gives "Display 1". The same text serves
// as the report ID and, in a privacy-preserving report, as the display name, so both must receive
// the same index.
std::string positionName(std::size_t index) {
    return "Display " + std::to_string(index + 1);
}

// The label of a known code, else "기술 코드 " and the byte in decimal.
std::string controlLabel(std::uint8_t codeRawValue) {
    // An unknown code still gets a readable label instead of being dropped. std::to_string
    // promotes the byte to int, so 0xE0, if unknown, reads as 224 and not as a character.
    if (const auto code = ddcVCPCodeFromRawValue(codeRawValue)) {
        return label(*code);
    }
    return "기술 코드 " + std::to_string(codeRawValue);
}

// For texts that may quote DDC values: tokens and paths go in both modes, numbers only in a
// privacy-preserving one. An absent text stays absent, while a present but empty one stays present
// and empty.
std::optional<std::string> optionalFreeText(const std::optional<std::string>& text,
                                            const DiagnosticRedactionContext& redaction,
                                            DiagnosticPrivacyMode privacyMode) {
    if (!text) {
        return std::nullopt;
    }
    return DiagnosticRedaction::redactingFreeText(*text, redaction, privacyMode);
}

// The milder counterpart of optionalFreeText: it takes no privacy mode because digits survive in
// both. Use it only for text whose numbers are not DDC readings.
std::optional<std::string> optionalIdentifyingText(const std::optional<std::string>& text,
                                                   const DiagnosticRedactionContext& redaction) {
    if (!text) {
        return std::nullopt;
    }
    return DiagnosticRedaction::redactingTokensAndPaths(*text, redaction);
}

// Holds no privacy check of its own; the caller must have established that hardware details are
// wanted.
DiagnosticDisplayMode modeReport(const DisplayModeSnapshot& mode) {
    DiagnosticDisplayMode record;
    record.label = mode.label();
    record.width = mode.width;
    record.height = mode.height;
    record.pixelWidth = mode.pixelWidth;
    record.pixelHeight = mode.pixelHeight;
    record.refreshRate = mode.refreshRate;
    return record;
}

// The two fields are independent: a probe of this run can be current while the entry still comes
// from the saved cache, or no entry exists at all.
struct DisplayEvidence {
    bool probedInCurrentSession = false;
    std::optional<DDCCapabilityEntry> entry;
};

// A probe of this run counts only while it was made on the display's present identity and
// connection (another resolution of the same monitor is the same connection, as for the badge);
// otherwise the saved evidence of the identity stands in, whatever connection it came from (the
// badge then asks for a new check).
DisplayEvidence evidence(const DiagnosticReportInput& input, const DisplaySnapshot& display,
                         const std::string& identityRawValue, const std::string& fingerprint) {
    // Built from the display as it is now, so a probe taken before another monitor was plugged in
    // under the same display ID does not match it.
    const DDCCapabilityCacheKey presentKey{identityRawValue, fingerprint};
    const auto matchesPresentConnection = [&](const DDCCapabilityCacheKey& key) {
        return key.isSameMonitorConnection(presentKey);
    };
    DisplayEvidence result;
    const auto probeKey = input.currentSessionDDCProbeKeysByDisplayID.find(display.id);
    // The end() test must come first, since the second operand dereferences the iterator.
    result.probedInCurrentSession =
        probeKey != input.currentSessionDDCProbeKeysByDisplayID.end() && matchesPresentConnection(probeKey->second);
    if (result.probedInCurrentSession) {
        // The entry carries its own key and is checked again, because the probe key and the entry
        // live in separate maps. If the entry is missing or belongs to another connection, control
        // falls through to the saved one, with probedInCurrentSession still true.
        const auto sessionEntry = input.currentSessionDDCCapabilityEntriesByDisplayID.find(display.id);
        if (sessionEntry != input.currentSessionDDCCapabilityEntriesByDisplayID.end() &&
            matchesPresentConnection(sessionEntry->second.key)) {
            result.entry = sessionEntry->second;
            return result;
        }
    }
    // Looked up by identity alone, without comparing fingerprints, so the entry may describe an
    // earlier connection of the same monitor. With nothing saved, the entry stays empty and the
    // capability record holds only the badge.
    const auto saved = input.ddcCapabilityCache.entriesByDisplayIdentity.find(identityRawValue);
    if (saved != input.ddcCapabilityCache.entriesByDisplayIdentity.end()) {
        result.entry = saved->second;
    }
    return result;
}

// Builds the record of one display. `index` must be the position in the sorted list, not in
// input.displays, since it names the display.
DiagnosticDisplayRecord displayReport(const DiagnosticReportInput& input, const DisplaySnapshot& display,
                                      std::size_t index, const DiagnosticRedactionContext& redaction) {
    const auto privacyMode = input.privacyMode;
    const bool hardwareDetails = includesHardwareDetails(privacyMode);
    const auto identity = DisplayIdentity::of(display);
    const auto fingerprint = DDCCapabilityCacheKey::connectionFingerprintFor(display);
    const auto displayEvidence = evidence(input, display, identity.rawValue, fingerprint);
    const bool probeBusy = input.ddcProbeBusyDisplayIDs.count(display.id) > 0;
    // This run's check, while it was made on the connection present now.
    std::optional<DDCSnapshot> sessionSnapshot;
    // A snapshot found under the display ID is not enough: without a current probe it could
    // describe a monitor that has since been replaced. The same optional later adjusts the badge
    // and fills ddc.snapshot, so the two cannot disagree.
    if (const auto snapshot = input.ddcSnapshots.find(display.id);
        displayEvidence.probedInCurrentSession && snapshot != input.ddcSnapshots.end()) {
        sessionSnapshot = snapshot->second;
    }
    // The report is read by whoever supports the user, whatever language the user's interface
    // shows: its badge speaks the program's own (Korean) words.
    const auto badge = DDCCapabilityBadgeResolver::withSessionAccessFailure(
        DDCCapabilityBadgeResolver::badge(display, displayEvidence.entry, probeBusy,
                                          displayEvidence.probedInCurrentSession, input.generatedAt,
                                          DiagnosticReportBuilder::evidenceStaleInterval, Language::korean),
        sessionSnapshot, Language::korean);

    DiagnosticDisplayRecord record;
    record.reportID = positionName(index);
    record.displayName = DiagnosticReportBuilder::diagnosticDisplayName(display, index, privacyMode);
    record.displayKind = display.isBuiltin ? "built-in" : "external";
    record.isMain = display.isMain;
    record.isBuiltin = display.isBuiltin;
    // In a privacy-preserving report these fields keep their defaults. The mode is tested
    // separately because a display may have none at the moment.
    if (hardwareDetails) {
        record.vendorNumber = display.vendorNumber;
        record.modelNumber = display.modelNumber;
        record.bounds = DiagnosticBounds::make(display.bounds);
        if (display.currentMode) {
            record.currentMode = modeReport(*display.currentMode);
        }
    }
    // A serial number of 0 means there is none. Only its presence is reported, in both modes; the
    // number itself is not copied into this field.
    record.serial.status = display.serialNumber != 0 ? "present-redacted" : "missing";
    // Reliability is judged by the identity and is separate from presence, so a display can show a
    // serial number that is present yet not reliable.
    record.serial.isReliable = identity.hasReliableSerial;
    record.hardwareBrightnessAvailable = display.hardwareBrightness.has_value();

    // A display without a known state gets no colour profile record, which differs from a record
    // whose status is "unavailable".
    if (const auto state = input.colorProfileStates.find(display.id); state != input.colorProfileStates.end()) {
        record.colorProfile = DiagnosticReportBuilder::colorProfileReport(state->second, redaction, privacyMode);
    }
    if (const auto observation = input.colorPathLabObservations.find(display.id);
        observation != input.colorPathLabObservations.end()) {
        record.colorPathLab = DiagnosticColorPathLabState{rawValue(observation->second.readBackStatus),
                                                          rawValue(observation->second.visualStatus)};
    }

    auto& ddc = record.ddc;
    ddc.probeBusy = probeBusy;
    // Statuses are keyed by display and code together, so there is no direct lookup by display.
    // The scan stops at the first pending write: one waiting control is enough to mark the display
    // busy.
    ddc.writeBusy = std::any_of(input.ddcWriteStatuses.begin(), input.ddcWriteStatuses.end(), [&](const auto& entry) {
        return entry.first.displayID == display.id && entry.second.phase == DDCWriteStatusPhase::pending;
    });
    ddc.capability = DiagnosticReportBuilder::capabilityReport(displayEvidence.entry, badge, redaction, privacyMode);
    if (sessionSnapshot) {
        ddc.snapshot = DiagnosticReportBuilder::snapshotReport(*sessionSnapshot, redaction, privacyMode);
    }
    ddc.writeStatuses =
        DiagnosticReportBuilder::writeStatusReports(display.id, input.ddcWriteStatuses, redaction, privacyMode);
    const auto summary = input.ddcReliabilitySummaries.find(display.id);
    // A display without a summary is reported with a default-constructed one, so the reliability
    // section is filled for each display.
    ddc.reliability = DiagnosticReportBuilder::reliabilityReport(
        summary != input.ddcReliabilitySummaries.end() ? summary->second : DDCReliabilitySummary{}, privacyMode);
    return record;
}

// Identifying text always goes; numbers go only from a privacy-preserving report, and only when
// the message is about DDC values (it repeats a write status, the store says so, or it names
// a VCP control). Ordinary status messages keep their numbers.
std::string statusMessageReport(const DiagnosticReportInput& input, const DiagnosticRedactionContext& redaction) {
    // Must be computed on the original message: the comparison with the write statuses is exact,
    // and a token already replaced by "[redacted]" would make a repeated message look unrelated.
    const bool writeContext =
        DiagnosticRedaction::statusMessageHasDDCWriteContext(input.appState.statusMessage, input.ddcWriteStatuses);
    auto message = DiagnosticRedaction::redactingTokensAndPaths(input.appState.statusMessage, redaction);
    // One of the three signs is enough. The label search runs on the message after token and path
    // redaction, which is also the text whose numbers are then removed.
    if (!includesHardwareDetails(input.privacyMode) && (writeContext || input.statusMessageRequiresDDCValueRedaction ||
                                                        DiagnosticRedaction::containsDDCLabel(message))) {
        message = DiagnosticRedaction::redactingValueFragmentsFromFreeText(message);
    }
    return message;
}

} // namespace

DiagnosticReport DiagnosticReportBuilder::report(const DiagnosticReportInput& input) {
    DiagnosticRedactionContext redaction;
    // Tokens come from all displays, the cache and the caller before any record is built, so a
    // text about one display also loses the name or serial number of another.
    redaction.tokens =
        DiagnosticRedaction::redactionTokens(input.displays, input.ddcCapabilityCache, input.additionalRedactionTokens);
    redaction.homeDirectory = input.homeDirectory;

    // Sorted as a copy, since the input is const. Positions depend on ID and then name, not on the
    // order of arrival: IDs 5, 2 and 9 become Display 2, Display 1 and Display 3.
    auto displays = input.displays;
    // Displays equal in both ID and name keep their input order, so the same input gives the same
    // numbering.
    std::stable_sort(displays.begin(), displays.end(), [](const DisplaySnapshot& left, const DisplaySnapshot& right) {
        if (left.id != right.id) {
            return left.id < right.id;
        }
        return left.name < right.name;
    });

    DiagnosticReport report;
    report.privacyMode = input.privacyMode;
    report.hardwareDetailsIncluded = includesHardwareDetails(input.privacyMode);
    report.generatedAt = input.generatedAt;
    report.environment = input.environment;

    for (std::size_t index = 0; index < displays.size(); ++index) {
        report.displays.push_back(displayReport(input, displays[index], index, redaction));
    }

    // The whole state is copied first and its two redacted texts are then overwritten, so this
    // line must stay ahead of them. A new field holding identifying text needs its own overwrite
    // here.
    report.appState = input.appState;
    report.appState.statusMessage = statusMessageReport(input, redaction);
    report.appState.brightnessSyncGroupID = optionalIdentifyingText(input.appState.brightnessSyncGroupID, redaction);

    report.flightRecorder = input.flightRecorderEvents;
    return report;
}

std::string DiagnosticReportBuilder::diagnosticDisplayName(const DisplaySnapshot& display, std::size_t index,
                                                           DiagnosticPrivacyMode privacyMode) {
    if (!includesHardwareDetails(privacyMode)) {
        return positionName(index);
    }
    // The name is used only when a reliable serial number backs it. Otherwise the position keeps
    // apart two displays that may share a name: index 1 gives "Display 2 (serial missing)".
    if (DisplayIdentity::of(display).hasReliableSerial) {
        return display.name;
    }
    return positionName(index) + " (serial missing)";
}

std::string DiagnosticReportBuilder::technicalCode(std::uint8_t code) {
    // The longest result, "0xFF", takes five bytes with its terminator, so eight suffice. The cast
    // matches %X, which expects an unsigned int.
    char text[8];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(code));
    return text;
}

// Status, profile count and message are reported in both modes; profile names, IDs and flags only
// with hardware details.
DiagnosticColorProfileState DiagnosticReportBuilder::colorProfileReport(const DisplayColorProfileState& state,
                                                                        const DiagnosticRedactionContext& redaction,
                                                                        DiagnosticPrivacyMode privacyMode) {
    DiagnosticColorProfileState record;
    record.status =
        state.availability == DisplayColorProfileState::Availability::unavailable ? "unavailable" : "available";
    record.availableProfileCount = static_cast<std::int64_t>(state.profiles.size());
    // Digits in this message stay in both modes, since only tokens and home paths are replaced.
    record.message = optionalIdentifyingText(state.message, redaction);
    // Everything below this return identifies individual profiles. A field meant for both modes
    // must be set above it.
    if (!includesHardwareDetails(privacyMode)) {
        return record;
    }
    // With no current profile these four fields keep their defaults, while the list below is still
    // filled.
    if (const auto current = state.currentProfile()) {
        record.currentProfileName = DiagnosticRedaction::redactingTokensAndPaths(current->displayName(), redaction);
        record.currentProfileID = DiagnosticRedaction::redactingTokensAndPaths(current->id, redaction);
        record.currentProfileIsDefault = current->isDefault;
        record.currentProfileIsFactory = current->isFactory;
    }
    for (const auto& profile : state.profiles) {
        // Filled by position: ID, name, then the current, default and factory flags. Reordering
        // the three flags in the record type would still compile and silently swap their meaning.
        // ID and name are redacted even here, so a monitor name or home path inside them is
        // replaced.
        record.profiles.push_back({DiagnosticRedaction::redactingTokensAndPaths(profile.id, redaction),
                                   DiagnosticRedaction::redactingTokensAndPaths(profile.displayName(), redaction),
                                   profile.isCurrent, profile.isDefault, profile.isFactory});
    }
    return record;
}

// Combines a badge that is already decided with the evidence behind it; the badge is not
// recomputed here.
DiagnosticCapability DiagnosticReportBuilder::capabilityReport(const std::optional<DDCCapabilityEntry>& entry,
                                                               const DDCCapabilityBadge& badge,
                                                               const DiagnosticRedactionContext& redaction,
                                                               DiagnosticPrivacyMode privacyMode) {
    const bool hardwareDetails = includesHardwareDetails(privacyMode);
    DiagnosticCapability record;
    record.badgeKind = rawValue(badge.kind);
    record.badgeTitle = badge.title;
    record.badgeDetail = optionalFreeText(badge.detail, redaction, privacyMode);
    // The badge is written before this return, so a display that was never checked still tells the
    // reader its state, with no check time and an empty control list.
    if (!entry) {
        return record;
    }
    record.lastCheckedAt = entry->lastCheckedAt;
    if (hardwareDetails) {
        record.busCount = entry->busCount;
    }
    record.displayFailureReason = optionalFreeText(entry->displayFailureReason, redaction, privacyMode);

    // Copied into a vector because a map cannot be reordered by a field of its values.
    std::vector<DDCCapabilityControlRecord> controls;
    controls.reserve(entry->controls.size());
    for (const auto& [key, control] : entry->controls) {
        controls.push_back(control);
    }
    // Orders by the code stored in the record, not by the map's key: 0x8D, 0x10 and 0x12 come out
    // as 0x10, 0x12 and 0x8D.
    std::stable_sort(controls.begin(), controls.end(),
                     [](const auto& left, const auto& right) { return left.codeRawValue < right.codeRawValue; });
    for (const auto& control : controls) {
        DiagnosticCapabilityControl controlRecord;
        controlRecord.label = controlLabel(control.codeRawValue);
        controlRecord.state = rawValue(control.state);
        // Without hardware details the label and state still say which control works, but not its
        // readings.
        if (hardwareDetails) {
            controlRecord.technicalCode = technicalCode(control.codeRawValue);
            controlRecord.currentValue = control.currentValue;
            controlRecord.maximumValue = control.maximumValue;
        }
        controlRecord.failureReason = optionalFreeText(control.failureReason, redaction, privacyMode);
        controlRecord.lastSucceededAt = control.lastSucceededAt;
        controlRecord.lastFailedAt = control.lastFailedAt;
        record.controls.push_back(std::move(controlRecord));
    }
    return record;
}

DiagnosticDDCSnapshot DiagnosticReportBuilder::snapshotReport(const DDCSnapshot& snapshot,
                                                              const DiagnosticRedactionContext& redaction,
                                                              DiagnosticPrivacyMode privacyMode) {
    const bool hardwareDetails = includesHardwareDetails(privacyMode);
    DiagnosticDDCSnapshot record;
    if (hardwareDetails) {
        record.busCount = snapshot.busCount;
    }
    // Presence is tested first, and only then may the text be dereferenced below. An access error
    // keeps its digits even in a privacy-preserving report.
    if (snapshot.lastError && snapshot.lastErrorIsHardwareAccess()) {
        // Access words carry no value read from a monitor, only the file and the command, whose
        // digits (i2c, the bus number, the rule's name) are what the reader needs.
        record.lastError = DiagnosticRedaction::redactingTokensAndPaths(*snapshot.lastError, redaction);
    } else {
        // Reached both for other errors, whose numbers depend on the privacy mode, and for no
        // error at all, which leaves the field absent.
        record.lastError = optionalFreeText(snapshot.lastError, redaction, privacyMode);
    }
    // Both maps are keyed by the code, so they iterate in ascending code order.
    for (const auto& [code, value] : snapshot.values) {
        DiagnosticDDCValue valueRecord;
        valueRecord.label = label(code);
        if (hardwareDetails) {
            valueRecord.technicalCode = technicalCode(rawValue(code));
            valueRecord.currentValue = value.current;
            valueRecord.maximumValue = value.maximum;
        }
        record.values.push_back(std::move(valueRecord));
    }
    // Unsupported controls are listed apart from the values, each with its reason. The reason may
    // quote numbers, so it takes the full free-text redaction.
    for (const auto& [code, reason] : snapshot.unsupported) {
        DiagnosticUnsupportedControl unsupportedRecord;
        unsupportedRecord.label = label(code);
        if (hardwareDetails) {
            unsupportedRecord.technicalCode = technicalCode(rawValue(code));
        }
        unsupportedRecord.failureReason = DiagnosticRedaction::redactingFreeText(reason, redaction, privacyMode);
        record.unsupported.push_back(std::move(unsupportedRecord));
    }
    return record;
}

std::vector<DiagnosticWriteStatus> DiagnosticReportBuilder::writeStatusReports(
    DisplayID displayID, const std::unordered_map<DDCWriteKey, DDCWriteStatus>& ddcWriteStatuses,
    const DiagnosticRedactionContext& redaction, DiagnosticPrivacyMode privacyMode) {
    // Pointers avoid copying the statuses before sorting. They stay valid because the map is const
    // here and outlives the call.
    std::vector<const DDCWriteStatus*> statuses;
    // The filter reads the map's key, while the sort and the label read the key inside the status,
    // so both must name the same display and code.
    for (const auto& [key, status] : ddcWriteStatuses) {
        if (key.displayID == displayID) {
            statuses.push_back(&status);
        }
    }
    // The map holds one status per key, so the codes are distinct and the order is total.
    std::sort(statuses.begin(), statuses.end(), [&](const DDCWriteStatus* left, const DDCWriteStatus* right) {
        return rawValue(left->key.code) < rawValue(right->key.code);
    });
    std::vector<DiagnosticWriteStatus> records;
    records.reserve(statuses.size());
    for (const auto* status : statuses) {
        DiagnosticWriteStatus record;
        record.label = label(status->key.code);
        record.phase = rawValue(status->phase);
        if (includesHardwareDetails(privacyMode)) {
            record.technicalCode = technicalCode(rawValue(status->key.code));
            // The requested value is given only with hardware details; otherwise phase and
            // redacted message describe the write.
            record.requestedRawValue = status->requestedRawValue;
        }
        record.message = optionalFreeText(status->message, redaction, privacyMode);
        records.push_back(std::move(record));
    }
    return records;
}

DiagnosticDDCReliability DiagnosticReportBuilder::reliabilityReport(const DDCReliabilitySummary& summary,
                                                                    DiagnosticPrivacyMode privacyMode) {
    DiagnosticDDCReliability record;
    record.probeStatus = rawValue(summary.probeStatus);
    // The bucket gives the duration's range in both modes, while the exact milliseconds follow
    // only with hardware details. The last write is treated the same way.
    record.probeDurationBucket = rawValue(summary.probeDurationBucket());
    record.supportedControlCount = summary.supportedControlCount;
    record.unsupportedControlCount = summary.unsupportedControlCount;
    record.lastWriteStatus = rawValue(summary.lastWriteStatus);
    record.lastWriteDurationBucket = rawValue(summary.lastWriteDurationBucket());
    record.attemptedWriteCount = summary.attemptedWriteCount;
    record.failedWriteCount = summary.failedWriteCount;
    if (includesHardwareDetails(privacyMode)) {
        record.probeDurationMilliseconds = summary.probeDurationMilliseconds;
        record.lastWriteDurationMilliseconds = summary.lastWriteDurationMilliseconds;
    }
    return record;
}

} // namespace ulvo
