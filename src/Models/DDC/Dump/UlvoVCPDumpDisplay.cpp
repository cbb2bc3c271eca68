/*
 * Builds the display part of a VCP dump report and converts it to and from JSON. The privacy mode
 * is applied once, in make, so the JSON functions write whatever the record holds without checking
 * it again.
 */
#include "Models/DDC/Dump/UlvoVCPDumpDisplay.h"

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

UlvoVCPDumpDisplay UlvoVCPDumpDisplay::make(const DisplaySnapshot& display, UlvoVCPDumpPrivacyMode privacyMode) {
    UlvoVCPDumpDisplay record;
    record.selectedExternalDisplay = !display.isBuiltin;
    if (privacyMode == UlvoVCPDumpPrivacyMode::hardwareDetails) {
        record.displayName = display.name;
        record.displayID = display.id;
    } else {
        // The name is replaced by a fixed text and displayID stays unset, so setIfPresent later
        // leaves the "displayID" key out of the JSON.
        record.displayName = "privacy-redacted";
    }
    return record;
}

void to_json(nlohmann::json& json, const UlvoVCPDumpDisplay& display) {
    json = nlohmann::json::object();
    json["selectedExternalDisplay"] = display.selectedExternalDisplay;
    setIfPresent(json, "displayName", display.displayName);
    setIfPresent(json, "displayID", display.displayID);
}

void from_json(const nlohmann::json& json, UlvoVCPDumpDisplay& display) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "UlvoVCPDumpDisplay");
    // Decoding fills a local record first, so an exception from a missing or wrong field leaves
    // the caller's display unchanged.
    UlvoVCPDumpDisplay decoded;
    decoded.selectedExternalDisplay = requiredBool(object, "selectedExternalDisplay");
    decoded.displayName = optionalString(object, "displayName");
    decoded.displayID = optionalInteger<std::uint32_t>(object, "displayID");
    display = std::move(decoded);
}

} // namespace ulvo
