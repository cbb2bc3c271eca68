/*
 * Turns a display into the record a dump report carries and moves that record to and from JSON.
 * Redaction happens once, in make, so the JSON writer simply writes whichever fields are filled.
 */
#include "Models/DDC/Dump/VCPDumpDisplay.h"

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

VCPDumpDisplay VCPDumpDisplay::make(const DisplaySnapshot& display, VCPDumpPrivacyMode privacyMode) {
    VCPDumpDisplay record;
    record.selectedExternalDisplay = !display.isBuiltin;
    if (privacyMode == VCPDumpPrivacyMode::hardwareDetails) {
        record.displayName = display.name;
        record.displayID = display.id;
    } else {
        // The name gets a placeholder while displayID stays empty, so redacted JSON has a
        // "displayName" key but no "displayID" key.
        record.displayName = "privacy-redacted";
    }
    return record;
}

void to_json(nlohmann::json& json, const VCPDumpDisplay& display) {
    json = nlohmann::json::object();
    json["selectedExternalDisplay"] = display.selectedExternalDisplay;
    setIfPresent(json, "displayName", display.displayName);
    setIfPresent(json, "displayID", display.displayID);
}

void from_json(const nlohmann::json& json, VCPDumpDisplay& display) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "VCPDumpDisplay");
    // Fields are read into a local, so a throw part-way leaves the caller's display as it was.
    VCPDumpDisplay decoded;
    decoded.selectedExternalDisplay = requiredBool(object, "selectedExternalDisplay");
    decoded.displayName = optionalString(object, "displayName");
    decoded.displayID = optionalInteger<std::uint32_t>(object, "displayID");
    display = std::move(decoded);
}

} // namespace ulvo
