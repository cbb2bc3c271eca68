/*
 * Writes a whole dump report as JSON text and rebuilds one from parsed JSON. Writing goes from
 * jsonString through jsonData to to_json, which hands the display and the entries to their own
 * converters. Reading checks each key in turn and throws at the first problem, so a report is
 * taken whole or not at all.
 */
#include "Models/DDC/Dump/VCPDumpReport.h"

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/JSONDecoding.h"
#include "Foundation/DateCoding.h"

namespace ulvo {

JSONWriteResult VCPDumpReport::jsonData() const {
    // Constructing the JSON value from *this calls the to_json below through nlohmann's
    // argument-dependent lookup.
    return JSONWriter(JSONLayout::pretty).write(nlohmann::json(*this));
}

std::optional<std::string> VCPDumpReport::jsonString() const {
    auto written = jsonData();
    if (!written.succeeded()) {
        return std::nullopt;
    }
    // The text is a member of a local, which return would copy without the explicit move.
    return std::move(written.text);
}

void to_json(nlohmann::json& json, const VCPDumpReport& report) {
    json = nlohmann::json::object();
    json["schema"] = report.schema;
    json["version"] = report.version;
    json["generatedAt"] = formatISO8601(report.generatedAt);
    json["privacyMode"] = rawValue(report.privacyMode);
    json["display"] = report.display;
    json["capabilitiesMCCS"] = report.capabilitiesMCCS;
    json["timedOut"] = report.timedOut;
    json["cancelled"] = report.cancelled;
    json["entries"] = report.entries;
}

void from_json(const nlohmann::json& json, VCPDumpReport& report) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "VCPDumpReport");
    // Fetches a required member whose value is not a plain string, number or bool. A null counts
    // as missing, and the returned reference points into the input JSON, so it is valid only while
    // that lives.
    const auto member = [&object](const char* key) -> const nlohmann::json& {
        const auto found = object.find(key);
        if (found == object.end() || found->is_null()) {
            throw JSONDecodingError(std::string("missing key \"") + key + "\"");
        }
        return *found;
    };

    VCPDumpReport decoded;
    decoded.schema = requiredString(object, "schema");
    // Schema and version are stored as read, with no comparison against the struct's defaults; a
    // version of 2 decodes as 2.
    decoded.version = requiredInteger<int>(object, "version");
    const auto generatedAt = requiredString(object, "generatedAt");
    const auto date = parseISO8601(generatedAt);
    if (!date) {
        throw JSONDecodingError("\"generatedAt\" is not an ISO-8601 date");
    }
    decoded.generatedAt = *date;
    decoded.privacyMode = enumerationCase<VCPDumpPrivacyMode>(member("privacyMode"), "privacy mode");
    decoded.display = member("display").get<VCPDumpDisplay>();
    decoded.capabilitiesMCCS = requiredString(object, "capabilitiesMCCS");
    decoded.timedOut = requiredBool(object, "timedOut");
    decoded.cancelled = requiredBool(object, "cancelled");
    const auto& entries = member("entries");
    // nlohmann also lets a range-for walk an object's values or a lone scalar, so without this
    // check {"a": {...}} would pass as a list of entries.
    if (!entries.is_array()) {
        throw JSONDecodingError("\"entries\" is not an array");
    }
    for (const auto& entry : entries) {
        decoded.entries.push_back(entry.get<VCPDumpEntry>());
    }
    report = std::move(decoded);
}

} // namespace ulvo
