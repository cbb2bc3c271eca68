/*
 * Builds the entry for one probed code, answered or not, and converts entries to and from JSON.
 * Details are withheld when the entry is built: a supported entry in redacted mode holds just its
 * code, label and status, and the writer omits the unset fields. Reading accepts such an entry
 * because those three are the required keys.
 */
#include "Models/DDC/Dump/UlvoVCPDumpEntry.h"

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/JSONDecoding.h"
#include "Models/UnicodeText.h"

namespace ulvo {

UlvoVCPDumpEntry UlvoVCPDumpEntry::supported(const UlvoVCPDumpCode& code, const DDCControlValue& value,
                                             UlvoVCPDumpPrivacyMode privacyMode) {
    UlvoVCPDumpEntry entry;
    entry.code = UlvoVCPDumpCode::hex(rawValue(code.code));
    entry.label = code.name;
    entry.status = UlvoVCPDumpEntryStatus::supported;
    if (privacyMode == UlvoVCPDumpPrivacyMode::hardwareDetails) {
        // A maximum of 0 gives no scale for a percentage, so the text merely says that the code
        // answered. The raw fields are still filled, with rawMaximum recorded as 0.
        entry.value = value.maximum != 0 ? value.percentLabel() : std::string("응답함");
        entry.rawCurrent = value.current;
        entry.rawMaximum = value.maximum;
    }
    return entry;
}

UlvoVCPDumpEntry UlvoVCPDumpEntry::unsupported(const UlvoVCPDumpCode& code, const std::string& failureText) {
    UlvoVCPDumpEntry entry;
    entry.code = UlvoVCPDumpCode::hex(rawValue(code.code));
    entry.label = code.name;
    entry.status = UlvoVCPDumpEntryStatus::unsupported;
    // Trimming serves only the blank test; a text with content is stored as it came, including
    // surrounding spaces. A text of spaces and newlines alone gets the fixed message.
    entry.message =
        unicode::trimmingWhitespaceAndNewlines(failureText).empty() ? std::string("응답하지 않음") : failureText;
    return entry;
}

void to_json(nlohmann::json& json, const UlvoVCPDumpEntry& entry) {
    json = nlohmann::json::object();
    json["code"] = entry.code;
    json["label"] = entry.label;
    json["status"] = rawValue(entry.status);
    setIfPresent(json, "value", entry.value);
    setIfPresent(json, "rawCurrent", entry.rawCurrent);
    setIfPresent(json, "rawMaximum", entry.rawMaximum);
    setIfPresent(json, "message", entry.message);
}

void from_json(const nlohmann::json& json, UlvoVCPDumpEntry& entry) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "UlvoVCPDumpEntry");
    UlvoVCPDumpEntry decoded;
    decoded.code = requiredString(object, "code");
    decoded.label = requiredString(object, "label");
    // enumerationCase takes the JSON value itself, so the key is looked up first and its absence
    // reported as a decoding error; dereferencing the end iterator would be invalid.
    const auto status = object.find("status");
    if (status == object.end()) {
        throw JSONDecodingError("missing key \"status\"");
    }
    decoded.status = enumerationCase<UlvoVCPDumpEntryStatus>(*status, "entry status");
    decoded.value = optionalString(object, "value");
    // The raw values are 16-bit, matching the fields, and may be absent, as they are in redacted
    // and unsupported entries.
    decoded.rawCurrent = optionalInteger<std::uint16_t>(object, "rawCurrent");
    decoded.rawMaximum = optionalInteger<std::uint16_t>(object, "rawMaximum");
    decoded.message = optionalString(object, "message");
    // Assigned last, so an entry that fails to decode leaves the caller's object as it was.
    entry = std::move(decoded);
}

} // namespace ulvo
