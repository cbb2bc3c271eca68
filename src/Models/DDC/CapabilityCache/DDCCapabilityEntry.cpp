/*
 * Answers questions about the saved evidence of one monitor and converts it to and from JSON. The
 * state queries and the summary are worked out from the control map at each call, so nothing has
 * to be kept in step with it. Decoding checks that the key and the controls are present, then
 * leaves each nested object to its own from_json.
 */
#include "Models/DDC/CapabilityCache/DDCCapabilityEntry.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Models/DDC/CapabilityCache/DDCCapabilityDateCoding.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

// Copies the matching records in map order, which is the text order of the keys: "141" comes
// before "16".
std::vector<DDCCapabilityControlRecord> recordsInState(
    const std::map<std::string, DDCCapabilityControlRecord>& controls, DDCCapabilityControlState state) {
    std::vector<DDCCapabilityControlRecord> records;
    for (const auto& [key, record] : controls) {
        if (record.state == state) {
            records.push_back(record);
        }
    }
    return records;
}

} // namespace

std::string ddcCapabilityControlKey(std::uint8_t codeRawValue) {
    // std::to_string takes the byte as an int, so 0x10 gives "16" and not a character.
    return std::to_string(codeRawValue);
}

std::vector<DDCCapabilityControlRecord> DDCCapabilityEntry::supportedRecords() const {
    return recordsInState(controls, DDCCapabilityControlState::supported);
}

std::vector<DDCCapabilityControlRecord> DDCCapabilityEntry::unstableRecords() const {
    return recordsInState(controls, DDCCapabilityControlState::unstable);
}

std::string DDCCapabilityEntry::supportedSummary() const {
    std::vector<DDCVCPCode> codes;
    for (const auto& record : supportedRecords()) {
        // Codes unknown to the system have no label and are passed over, so supported records
        // alone do not guarantee a list of labels.
        if (const auto code = ddcVCPCodeFromRawValue(record.codeRawValue)) {
            codes.push_back(*code);
        }
    }
    if (codes.empty()) {
        return displayFailureReason.value_or("응답한 모니터 설정 항목 없음");
    }
    // The map's text order would put 141 before 16; comparing the raw values puts 16 first.
    std::sort(codes.begin(), codes.end(),
              [](DDCVCPCode left, DDCVCPCode right) { return rawValue(left) < rawValue(right); });
    std::string summary;
    for (const auto code : codes) {
        if (!summary.empty()) {
            summary += ", ";
        }
        summary += label(code);
    }
    return summary;
}

void to_json(nlohmann::json& json, const DDCCapabilityEntry& entry) {
    json = nlohmann::json::object();
    json["key"] = entry.key;
    json["displayName"] = entry.displayName;
    json["hasReliableSerial"] = entry.hasReliableSerial;
    json["lastCheckedAt"] = capabilityDateJSON(entry.lastCheckedAt);
    json["busCount"] = entry.busCount;
    setIfPresent(json, "displayFailureReason", entry.displayFailureReason);
    // Starting from an explicit object writes an entry without controls as {}; a default json
    // value would be null, which from_json refuses.
    auto controls = nlohmann::json::object();
    for (const auto& [key, record] : entry.controls) {
        controls[key] = record;
    }
    json["controls"] = std::move(controls);
}

void from_json(const nlohmann::json& json, DDCCapabilityEntry& entry) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "capability entry");
    const auto key = object.find("key");
    if (key == object.end() || key->is_null()) {
        throw JSONDecodingError("missing value for key \"key\"");
    }
    const auto controls = object.find("controls");
    if (controls == object.end() || controls->is_null()) {
        throw JSONDecodingError("missing value for key \"controls\"");
    }
    DDCCapabilityEntry decoded;
    decoded.key = key->get<DDCCapabilityCacheKey>();
    decoded.displayName = requiredString(object, "displayName");
    decoded.hasReliableSerial = requiredBool(object, "hasReliableSerial");
    decoded.lastCheckedAt = requiredCapabilityDate(object, "lastCheckedAt");
    decoded.busCount = requiredInteger<std::uint32_t>(object, "busCount");
    decoded.displayFailureReason = optionalString(object, "displayFailureReason");
    for (const auto& [controlKey, record] : requireObject(*controls, "capability controls").items()) {
        decoded.controls.emplace(controlKey, record.get<DDCCapabilityControlRecord>());
    }
    // Reached only when every part decoded, so a bad control record leaves the caller's entry as
    // it was.
    entry = std::move(decoded);
}

} // namespace ulvo
