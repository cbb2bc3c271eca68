#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/DDC/DDCReliabilityDurationBucket.h"
#include "Models/DDC/DDCReliabilityProbeStatus.h"
#include "Models/DDC/DDCWriteReliabilityStatus.h"
#include "Models/DDCCompatibility/DDCDeliveryClass.h"

namespace ulvo {

// One display of the compatibility matrix: what its DDC/CI evidence says and how far that
// evidence can be trusted. Identified by `rowID`. Optional members are left out of the JSON
// when they have no value.
struct DDCCompatibilityRow {
    // "display-" followed by the display's 1-based position in the display list.
    std::string rowID;
    // The display's label; only generic labels in the privacy-preserving mode.
    std::string displayLabel;
    // The identity raw value; hardware details only.
    std::optional<std::string> displayIdentity;
    bool isBuiltin = false;
    // The display reports a non-zero serial number.
    bool hasReliableSerial = false;
    // The number of DDC/CI buses recorded with the evidence; hardware details only.
    std::optional<std::uint32_t> busCount;
    DDCDeliveryClass deliveryClass = DDCDeliveryClass::notProbedYet;
    // `deliveryClass` labelled in the matrix language.
    std::string deliveryClassLabel;
    // VCP codes as "0x" and two upper-case hexadecimal digits, ascending.
    std::vector<std::string> respondingCodes;
    std::vector<std::string> nonRespondingCodes;
    std::vector<std::string> unstableCodes;
    // "yyyy-MM-dd" (UTC) of the last saved check; only with saved evidence.
    std::optional<std::string> lastCheckedDayUTC;
    // The next three are present exactly when there is evidence.
    std::optional<bool> lastCheckFailed;
    std::optional<bool> evidenceMatchesCurrentConnection;
    std::optional<bool> evidenceIsStale;
    // The identity is shared with look-alike screens, so only this run's answers are used.
    bool sharedIdentityEvidence = false;
    DDCReliabilityProbeStatus sessionProbeStatus = DDCReliabilityProbeStatus::notRun;
    DDCReliabilityDurationBucket sessionProbeDurationBucket = DDCReliabilityDurationBucket::none;
    DDCWriteReliabilityStatus sessionWriteStatus = DDCWriteReliabilityStatus::noRecord;
    DDCReliabilityDurationBucket sessionWriteDurationBucket = DDCReliabilityDurationBucket::none;
    std::int64_t sessionAttemptedWriteCount = 0;
    std::int64_t sessionFailedWriteCount = 0;

    bool operator==(const DDCCompatibilityRow&) const = default;
};

// Keys equal the field names. Reading requires every member that is always written, takes a
// missing or null optional member as absent, ignores unknown members and fails on a wrong JSON
// type, an out-of-range integer or an unknown enumeration text.
void to_json(nlohmann::json& json, const DDCCompatibilityRow& row);
void from_json(const nlohmann::json& json, DDCCompatibilityRow& row);

} // namespace ulvo
