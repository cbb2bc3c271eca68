/*
 * Converts one matrix row to and from a JSON object whose keys equal the field names. Writing
 * leaves out optional members without a value and stores enumerations as their raw texts. Reading
 * goes through the strict shared readers, which throw on a member they cannot accept, and fills a
 * local row that replaces the caller's only at the end. A field added to the row needs a line in
 * both functions, or it is lost on a round trip.
 */
#include "Models/DDCCompatibility/DDCCompatibilityRow.h"

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/DDCCompatibility/DDCCompatibilityJSONDecoding.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

void to_json(nlohmann::json& json, const DDCCompatibilityRow& row) {
    // Starting from a fresh object discards whatever `json` held before, so no optional key from
    // an earlier value can linger.
    json = nlohmann::json::object();
    json["rowID"] = row.rowID;
    json["displayLabel"] = row.displayLabel;
    setIfPresent(json, "displayIdentity", row.displayIdentity);
    json["isBuiltin"] = row.isBuiltin;
    json["hasReliableSerial"] = row.hasReliableSerial;
    setIfPresent(json, "busCount", row.busCount);
    // The raw text does not depend on the enumerator's position, so reordering the cases leaves
    // written documents readable. The label on the next line is for people and stays in the matrix
    // language.
    json["deliveryClass"] = rawValue(row.deliveryClass);
    json["deliveryClassLabel"] = row.deliveryClassLabel;
    json["respondingCodes"] = row.respondingCodes;
    json["nonRespondingCodes"] = row.nonRespondingCodes;
    json["unstableCodes"] = row.unstableCodes;
    setIfPresent(json, "lastCheckedDayUTC", row.lastCheckedDayUTC);
    setIfPresent(json, "lastCheckFailed", row.lastCheckFailed);
    setIfPresent(json, "evidenceMatchesCurrentConnection", row.evidenceMatchesCurrentConnection);
    setIfPresent(json, "evidenceIsStale", row.evidenceIsStale);
    json["sharedIdentityEvidence"] = row.sharedIdentityEvidence;
    json["sessionProbeStatus"] = rawValue(row.sessionProbeStatus);
    json["sessionProbeDurationBucket"] = rawValue(row.sessionProbeDurationBucket);
    json["sessionWriteStatus"] = rawValue(row.sessionWriteStatus);
    json["sessionWriteDurationBucket"] = rawValue(row.sessionWriteDurationBucket);
    json["sessionAttemptedWriteCount"] = row.sessionAttemptedWriteCount;
    json["sessionFailedWriteCount"] = row.sessionFailedWriteCount;
}

void from_json(const nlohmann::json& json, DDCCompatibilityRow& row) {
    using namespace json_decoding;
    using namespace json_decoding::ddc_compatibility;
    const auto& object = requireObject(json, "compatibility row");
    // Decoding into a local row means that an exception halfway through leaves the caller's `row`
    // as it was.
    DDCCompatibilityRow decoded;
    decoded.rowID = requiredString(object, "rowID");
    decoded.displayLabel = requiredString(object, "displayLabel");
    decoded.displayIdentity = optionalString(object, "displayIdentity");
    decoded.isBuiltin = requiredBool(object, "isBuiltin");
    decoded.hasReliableSerial = requiredBool(object, "hasReliableSerial");
    // The target type sets the accepted range: a negative number or one above 4294967295 fails
    // instead of wrapping.
    decoded.busCount = optionalInteger<std::uint32_t>(object, "busCount");
    decoded.deliveryClass = requiredCase<DDCDeliveryClass>(object, "deliveryClass");
    // Taken as written and not compared with `deliveryClass`; code that needs another language
    // derives the label from the class.
    decoded.deliveryClassLabel = requiredString(object, "deliveryClassLabel");
    // The three code lists must be present even when empty, as the writer always emits them. Their
    // order is kept, and the texts are not checked for the "0x10" form.
    decoded.respondingCodes = requiredStringArray(object, "respondingCodes");
    decoded.nonRespondingCodes = requiredStringArray(object, "nonRespondingCodes");
    decoded.unstableCodes = requiredStringArray(object, "unstableCodes");
    decoded.lastCheckedDayUTC = optionalString(object, "lastCheckedDayUTC");
    // Absent and false stay distinct for these three flags: absent means there was no evidence to
    // judge. They are read independently, so their being present together is a rule for whoever
    // builds the row.
    decoded.lastCheckFailed = optionalBool(object, "lastCheckFailed");
    decoded.evidenceMatchesCurrentConnection = optionalBool(object, "evidenceMatchesCurrentConnection");
    decoded.evidenceIsStale = optionalBool(object, "evidenceIsStale");
    decoded.sharedIdentityEvidence = requiredBool(object, "sharedIdentityEvidence");
    decoded.sessionProbeStatus = requiredCase<DDCReliabilityProbeStatus>(object, "sessionProbeStatus");
    decoded.sessionProbeDurationBucket =
        requiredCase<DDCReliabilityDurationBucket>(object, "sessionProbeDurationBucket");
    decoded.sessionWriteStatus = requiredCase<DDCWriteReliabilityStatus>(object, "sessionWriteStatus");
    decoded.sessionWriteDurationBucket =
        requiredCase<DDCReliabilityDurationBucket>(object, "sessionWriteDurationBucket");
    // Both counts are read as signed 64-bit integers, matching the fields, and are stored without
    // being compared with each other.
    decoded.sessionAttemptedWriteCount = requiredInteger<std::int64_t>(object, "sessionAttemptedWriteCount");
    decoded.sessionFailedWriteCount = requiredInteger<std::int64_t>(object, "sessionFailedWriteCount");
    row = std::move(decoded);
}

} // namespace ulvo
