#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Models/DDC/CapabilityCache/DDCCapabilityEntry.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/DisplaySnapshot.h"
#include "Foundation/Date.h"

namespace ulvo {

// Every monitor ever probed, with what its controls did: one entry per display identity raw
// value. Entries are never removed one by one; only replacing the whole cache drops them.
struct DDCCapabilityCache {
    static constexpr std::int64_t currentSchemaVersion = 1;

    std::int64_t schemaVersion = currentSchemaVersion;
    // Keyed by the identity raw value, which equals the entry's `key.displayIdentityRawValue`.
    std::map<std::string, DDCCapabilityEntry> entriesByDisplayIdentity;

    // Schema version 1 and no entries.
    static DDCCapabilityCache empty();

    // Folds one probe result into the entry of the display's identity, stores the entry and
    // returns it. `checkedAt` is the time the caller attributes to the probe.
    // The previous entry is found by identity alone, so evidence carries over from one
    // connection to the next. For each of the eight probed codes: an answer makes the record
    // `supported` with the reading (keeping the last failure time); a refusal makes it
    // `unstable` when it had ever answered, else `unsupported` (keeping the last good values);
    // a code the probe did not reach keeps its record. Records of any other code are dropped.
    DDCCapabilityEntry merge(const DDCSnapshot& snapshot, const DisplaySnapshot& display, Date checkedAt);

    bool operator==(const DDCCapabilityCache&) const = default;
};

// Keys equal the field names, both required. Any integer is read as the schema version; whether
// it is one this version understands is for the reader of the stored document to decide.
void to_json(nlohmann::json& json, const DDCCapabilityCache& cache);
void from_json(const nlohmann::json& json, DDCCapabilityCache& cache);

} // namespace ulvo
