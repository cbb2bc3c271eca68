/*
 * Turns the compatibility matrix into JSON and back, and holds its three fixed notices in Korean
 * and English. On export, jsonData builds a JSON value through to_json and hands it to the writer,
 * which settles the layout and may refuse. On import, from_json checks each member in turn and
 * throws at the first bad one.
 */
#include "Models/DDCCompatibility/DDCCompatibilityMatrix.h"

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/DDCCompatibility/DDCCompatibilityJSONDecoding.h"
#include "Models/JSONDecoding.h"
#include "Foundation/DateCoding.h"

namespace ulvo {

std::string DDCCompatibilityMatrix::evidenceNoticeText(Language language) {
    return std::string(choosing(language,
                                "이미 사용자가 실행한 확인 결과만 모았습니다. 이 표를 만드는 동작은 모니터를 새로 "
                                "확인하거나 DDC/CI 값을 쓰지 않습니다.",
                                "Built from checks you already ran in this app. Generating this table does not "
                                "probe monitors or write any DDC/CI value."));
}

std::string DDCCompatibilityMatrix::evidenceScopeNoticeText(Language language) {
    return std::string(choosing(language,
                                "고유번호가 없거나 지금 다른 화면과 똑같이 보이는 화면은 같은 모델과 저장 결과를 "
                                "공유하므로, 그 줄에는 이번 세션에 직접 확인한 내용만 표시합니다.",
                                "A screen without its own serial number, or one that currently looks identical to "
                                "another screen, shares saved results with same-model screens, so its row shows "
                                "only what it answered in this session."));
}

std::string DDCCompatibilityMatrix::limitationNoticeText(Language language) {
    return std::string(choosing(language,
                                "결과는 이 컴퓨터에서 관찰된 내용이며 모니터 모델 전체의 성질이 아닙니다. Linux는 "
                                "모니터가 꽂힌 단자의 이름(DP-1, HDMI-A-1 등)은 알려 주지만 케이블·독·어댑터 종류는 "
                                "알려주지 않으므로 이 표도 그것을 단정하지 않습니다.",
                                "Results describe what this computer observed, not the monitor model in general. "
                                "Linux names the connector a monitor is plugged into (such as DP-1 or HDMI-A-1) but "
                                "does not expose the cable, dock, or adapter type, so this table never claims one."));
}

JSONWriteResult DDCCompatibilityMatrix::jsonData() const {
    // Constructing the JSON value calls to_json below, which in turn converts the rows and the
    // summary through their own conversions.
    return JSONWriter(JSONLayout::pretty).write(nlohmann::json(*this));
}

void to_json(nlohmann::json& json, const DDCCompatibilityMatrix& matrix) {
    // Replaces whatever the target held, so no earlier member can survive into the document.
    json = nlohmann::json::object();
    json["schema"] = matrix.schema;
    json["version"] = matrix.version;
    json["generatedAt"] = formatISO8601(matrix.generatedAt);
    json["privacyMode"] = rawValue(matrix.privacyMode);
    json["rows"] = matrix.rows;
    json["summary"] = matrix.summary;
    json["evidenceNotice"] = matrix.evidenceNotice;
    json["evidenceScopeNotice"] = matrix.evidenceScopeNotice;
    json["limitationNotice"] = matrix.limitationNotice;
}

void from_json(const nlohmann::json& json, DDCCompatibilityMatrix& matrix) {
    using namespace json_decoding;
    using namespace json_decoding::ddc_compatibility;
    const auto& object = requireObject(json, "compatibility matrix");
    // Everything is decoded into a local matrix and moved out at the end, so an exception part-way
    // leaves the caller's matrix as it was.
    DDCCompatibilityMatrix decoded;
    decoded.schema = requiredString(object, "schema");
    decoded.version = requiredInteger<std::int64_t>(object, "version");
    const auto generatedAtText = requiredString(object, "generatedAt");
    const auto generatedAt = parseISO8601(generatedAtText);
    if (!generatedAt) {
        throw JSONDecodingError("\"generatedAt\" is not an ISO-8601 date: \"" + generatedAtText + "\"");
    }
    decoded.generatedAt = *generatedAt;
    decoded.privacyMode = requiredCase<DiagnosticPrivacyMode>(object, "privacyMode");
    const auto& rows = requiredMember(object, "rows");
    // Needed because the loop below would also run over a JSON object, taking its member values
    // for rows. An empty array passes and gives a matrix without rows.
    if (!rows.is_array()) {
        throw JSONDecodingError("value for key \"rows\" is not an array");
    }
    for (const auto& row : rows) {
        // The first row that cannot be decoded throws and ends the whole read; rows are not
        // skipped.
        decoded.rows.push_back(row.get<DDCCompatibilityRow>());
    }
    decoded.summary = requiredMember(object, "summary").get<DDCCompatibilitySummary>();
    // The notices are taken as stored rather than made again, so an imported matrix keeps the
    // language it was exported in.
    decoded.evidenceNotice = requiredString(object, "evidenceNotice");
    decoded.evidenceScopeNotice = requiredString(object, "evidenceScopeNotice");
    decoded.limitationNotice = requiredString(object, "limitationNotice");
    matrix = std::move(decoded);
}

} // namespace ulvo
