/*
 * Builds the report entry for one code, either from a value that was read or from a failure text,
 * and converts entries to and from JSON. Both factories fill code, label and status the same way;
 * a supported entry may then carry values, an unsupported one carries a message. The privacy mode
 * is applied here, before any JSON exists.
 */
#include "Models/DDC/Dump/VCPDumpEntry.h"

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/JSONDecoding.h"
#include "Models/UnicodeText.h"

namespace ulvo {

VCPDumpEntry VCPDumpEntry::supported(const VCPDumpCode& code, const DDCControlValue& value,
                                     VCPDumpPrivacyMode privacyMode) {
    VCPDumpEntry entry;
    entry.code = VCPDumpCode::hex(rawValue(code.code));
    entry.label = code.name;
    entry.status = VCPDumpEntryStatus::supported;
    if (privacyMode == VCPDumpPrivacyMode::hardwareDetails) {
        // A maximum of 0 gives no scale for a percentage, so a fixed text stands in. The raw pair
        // below is kept even then, so the report still shows the reported 0.
        entry.value = value.maximum != 0 ? value.percentLabel() : std::string("응답함");
        entry.rawCurrent = value.current;
        entry.rawMaximum = value.maximum;
    }
    return entry;
}

VCPDumpEntry VCPDumpEntry::unsupported(const VCPDumpCode& code, const std::string& failureText) {
    VCPDumpEntry entry;
    entry.code = VCPDumpCode::hex(rawValue(code.code));
    entry.label = code.name;
    entry.status = VCPDumpEntryStatus::unsupported;
    // Trimming only decides whether the text is blank: "  \n" is replaced, while " timeout " is
    // stored with its spaces.
    entry.message =
        unicode::trimmingWhitespaceAndNewlines(failureText).empty() ? std::string("응답하지 않음") : failureText;
    return entry;
}

void to_json(nlohmann::json& json, const VCPDumpEntry& entry) {
    json = nlohmann::json::object();
    json["code"] = entry.code;
    json["label"] = entry.label;
    json["status"] = rawValue(entry.status);
    setIfPresent(json, "value", entry.value);
    setIfPresent(json, "rawCurrent", entry.rawCurrent);
    setIfPresent(json, "rawMaximum", entry.rawMaximum);
    setIfPresent(json, "message", entry.message);
}

void from_json(const nlohmann::json& json, VCPDumpEntry& entry) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "VCPDumpEntry");
    VCPDumpEntry decoded;
    decoded.code = requiredString(object, "code");
    decoded.label = requiredString(object, "label");
    const auto status = object.find("status");
    // The lookup is done by hand because enumerationCase takes the JSON value itself, and
    // dereferencing end() would be undefined.
    if (status == object.end()) {
        throw JSONDecodingError("missing key \"status\"");
    }
    decoded.status = enumerationCase<VCPDumpEntryStatus>(*status, "entry status");
    decoded.value = optionalString(object, "value");
    // The 16-bit type sets the accepted range: 65535 is read, while 65536 throws instead of
    // wrapping to 0.
    decoded.rawCurrent = optionalInteger<std::uint16_t>(object, "rawCurrent");
    decoded.rawMaximum = optionalInteger<std::uint16_t>(object, "rawMaximum");
    decoded.message = optionalString(object, "message");
    entry = std::move(decoded);
}

} // namespace ulvo
