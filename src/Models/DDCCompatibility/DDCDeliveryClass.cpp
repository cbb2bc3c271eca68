/*
 * Ties the delivery classes to two kinds of text: fixed raw values for JSON and labels for people.
 * One compile-time table serves both directions of the raw value conversion, and the JSON
 * functions are built on it. The labels come from a separate switch, so changing their wording
 * does not affect stored documents.
 */
#include "Models/DDCCompatibility/DDCDeliveryClass.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

// These texts are written into rows and used as keys in the summary, so renaming one makes
// documents that contain the old text fail to decode.
constexpr auto dDCDeliveryClassRawValues = rawValueTable<DDCDeliveryClass>(
    {
        {DDCDeliveryClass::builtinDisplay, "builtinDisplay"},
        {DDCDeliveryClass::notProbedYet, "notProbedYet"},
        {DDCDeliveryClass::recheckNeeded, "recheckNeeded"},
        {DDCDeliveryClass::checkFailed, "checkFailed"},
        {DDCDeliveryClass::busWithoutResponse, "busWithoutResponse"},
        {DDCDeliveryClass::partialResponse, "partialResponse"},
        {DDCDeliveryClass::fullResponse, "fullResponse"},
    },
    DDCDeliveryClass::notProbedYet);
// Ties the table to the list of all cases at compile time. A new class needs an entry in both, as
// well as a label in `displayLabel`.
static_assert(dDCDeliveryClassRawValues.listsExactly(dDCDeliveryClassAllCases));

std::string rawValue(DDCDeliveryClass deliveryClass) {
    return std::string(dDCDeliveryClassRawValues.rawValue(deliveryClass));
}

// Specializing the shared template lets generic readers look up a class by type alone, as the
// summary does for its keys.
template <>
std::optional<DDCDeliveryClass> fromRawValue<DDCDeliveryClass>(std::string_view rawValue) {
    return dDCDeliveryClassRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, DDCDeliveryClass deliveryClass) {
    json = rawValue(deliveryClass);
}

void from_json(const nlohmann::json& json, DDCDeliveryClass& deliveryClass) {
    // An unknown text throws before the assignment, so `deliveryClass` then keeps its previous
    // value.
    deliveryClass = json_decoding::enumerationCase<DDCDeliveryClass>(json, "delivery class");
}

std::string displayLabel(DDCDeliveryClass deliveryClass, Language language) {
    // Without a default branch, compilers can warn when a new class has no label. The Korean text
    // comes first in every `choosing` call.
    switch (deliveryClass) {
    case DDCDeliveryClass::builtinDisplay:
        return std::string(
            choosing(language, "내장 디스플레이 · DDC/CI 대상 아님", "Built-in display · not a DDC/CI target"));
    case DDCDeliveryClass::notProbedYet: return std::string(choosing(language, "아직 확인하지 않음", "Not probed yet"));
    case DDCDeliveryClass::recheckNeeded:
        return std::string(choosing(language, "예전 결과여서 다시 확인 필요", "Earlier result, needs a new check"));
    case DDCDeliveryClass::checkFailed:
        return std::string(choosing(language, "확인 결과를 얻지 못함", "Check did not produce a usable result"));
    case DDCDeliveryClass::busWithoutResponse:
        return std::string(
            choosing(language, "연결은 찾았고 응답한 항목 없음", "Connection found, no control answered"));
    case DDCDeliveryClass::partialResponse:
        return std::string(choosing(language, "일부 항목만 응답함", "Some controls answered"));
    case DDCDeliveryClass::fullResponse:
        return std::string(choosing(language, "확인한 항목 모두 응답함", "Every probed control answered"));
    }
    // Reached only by a value that matches none of the enumerators, which yields an empty label.
    return {};
}

} // namespace ulvo
