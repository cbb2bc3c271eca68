/*
 * Keeps what each monitor's controls answered from probe to probe, and converts that record to and
 * from JSON. merge builds a fresh entry, asks mergedRecord for each code in the probe order with
 * the earlier record as evidence, and replaces the stored entry at the end. from_json also decodes
 * into a separate object and assigns it last, so a document that fails to decode leaves the target
 * cache as it was.
 */
#include "Models/DDC/CapabilityCache/DDCCapabilityCache.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "Models/DDC/DDCVCPCode.h"
#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/DisplayIdentity.h"
#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

// The record of one probed code after a probe, or nothing when the code has none.
std::optional<DDCCapabilityControlRecord> mergedRecord(DDCVCPCode code, const DDCSnapshot& snapshot,
                                                       const DDCCapabilityControlRecord* prior, Date checkedAt) {
    // Answers are looked up before refusals, so a code found in both counts as answered. The
    // earlier failure reason is not carried over, though the time of that failure is.
    if (const auto answered = snapshot.values.find(code); answered != snapshot.values.end()) {
        DDCCapabilityControlRecord record;
        record.codeRawValue = rawValue(code);
        record.state = DDCCapabilityControlState::supported;
        record.currentValue = answered->second.current;
        record.maximumValue = answered->second.maximum;
        record.lastSucceededAt = checkedAt;
        record.lastFailedAt = prior ? prior->lastFailedAt : std::nullopt;
        return record;
    }
    if (const auto refused = snapshot.unsupported.find(code); refused != snapshot.unsupported.end()) {
        // The state alone would forget: after one refusal a supported control is unstable, and a
        // second refusal would make it unsupported. The kept lastSucceededAt makes it stay
        // unstable.
        const bool answeredBefore =
            prior && (prior->state == DDCCapabilityControlState::supported || prior->lastSucceededAt.has_value());
        DDCCapabilityControlRecord record;
        record.codeRawValue = rawValue(code);
        record.state = answeredBefore ? DDCCapabilityControlState::unstable : DDCCapabilityControlState::unsupported;
        if (prior) {
            record.currentValue = prior->currentValue;
            record.maximumValue = prior->maximumValue;
            record.lastSucceededAt = prior->lastSucceededAt;
        }
        record.failureReason = refused->second;
        record.lastFailedAt = checkedAt;
        return record;
    }
    // The probe did not get to this code.
    if (prior) {
        // Returned whole with its old times, so a record can be older than the entry's
        // lastCheckedAt.
        return *prior;
    }
    return std::nullopt;
}

} // namespace

DDCCapabilityCache DDCCapabilityCache::empty() {
    return DDCCapabilityCache{};
}

DDCCapabilityEntry DDCCapabilityCache::merge(const DDCSnapshot& snapshot, const DisplaySnapshot& display,
                                             Date checkedAt) {
    const auto identity = DisplayIdentity::of(display);
    const auto previous = entriesByDisplayIdentity.find(identity.rawValue);

    DDCCapabilityEntry entry;
    // The fingerprint describes the present connection, even when records below are carried over
    // from an earlier one.
    entry.key = {identity.rawValue, DDCCapabilityCacheKey::connectionFingerprintFor(display)};
    entry.displayName = display.name;
    entry.hasReliableSerial = identity.hasReliableSerial;
    entry.lastCheckedAt = checkedAt;
    entry.busCount = snapshot.busCount;
    entry.displayFailureReason = snapshot.lastError;
    for (const auto code : ddcVCPCodeProbeOrder) {
        const auto key = ddcCapabilityControlKey(rawValue(code));
        const DDCCapabilityControlRecord* prior = nullptr;
        if (previous != entriesByDisplayIdentity.end()) {
            if (const auto found = previous->second.controls.find(key); found != previous->second.controls.end()) {
                prior = &found->second;
            }
        }
        // A code that was neither reached now nor recorded before gets no record, so `controls`
        // may hold fewer codes than the probe order.
        if (auto record = mergedRecord(code, snapshot, prior, checkedAt)) {
            entry.controls.emplace(key, std::move(*record));
        }
    }

    // Must come after the loop, because `prior` points into the entry that this overwrites. The
    // entry is copied into the map since it is also returned.
    entriesByDisplayIdentity.insert_or_assign(identity.rawValue, entry);
    return entry;
}

void to_json(nlohmann::json& json, const DDCCapabilityCache& cache) {
    json = nlohmann::json::object();
    json["schemaVersion"] = cache.schemaVersion;
    // Made an object at once rather than left null: from_json rejects null here, so an empty cache
    // could not be read back.
    auto entries = nlohmann::json::object();
    for (const auto& [identity, entry] : cache.entriesByDisplayIdentity) {
        entries[identity] = entry;
    }
    json["entriesByDisplayIdentity"] = std::move(entries);
}

void from_json(const nlohmann::json& json, DDCCapabilityCache& cache) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "capability cache");
    const auto entries = object.find("entriesByDisplayIdentity");
    // A null counts as a missing key and gives the same error; an empty object is accepted and
    // yields no entries.
    if (entries == object.end() || entries->is_null()) {
        throw JSONDecodingError("missing value for key \"entriesByDisplayIdentity\"");
    }
    DDCCapabilityCache decoded;
    decoded.schemaVersion = requiredInteger<std::int64_t>(object, "schemaVersion");
    for (const auto& [identity, entry] : requireObject(*entries, "capability cache entries").items()) {
        decoded.entriesByDisplayIdentity.emplace(identity, entry.get<DDCCapabilityEntry>());
    }
    cache = std::move(decoded);
}

} // namespace ulvo
