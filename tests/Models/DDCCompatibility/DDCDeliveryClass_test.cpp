/*
 * Pins the text forms of DDCDeliveryClass: the raw value, the JSON string and the labels in
 * English and Korean. One table drives the conversions in both directions and also fixes the order
 * of dDCDeliveryClassAllCases. Text or JSON that matches no raw value must give nullopt from
 * fromRawValue and a JSONDecodingError from the JSON path.
 */
#include "Models/DDCCompatibility/DDCDeliveryClass.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

TEST(DDCDeliveryClassTest, RawValuesAndLabelsInBothLanguages) {
    const struct {
        DDCDeliveryClass deliveryClass;
        const char* rawValue;
        const char* english;
        const char* korean;
    } cases[] = {
        {DDCDeliveryClass::builtinDisplay, "builtinDisplay", "Built-in display · not a DDC/CI target",
         "내장 디스플레이 · DDC/CI 대상 아님"},
        {DDCDeliveryClass::notProbedYet, "notProbedYet", "Not probed yet", "아직 확인하지 않음"},
        {DDCDeliveryClass::recheckNeeded, "recheckNeeded", "Earlier result, needs a new check",
         "예전 결과여서 다시 확인 필요"},
        {DDCDeliveryClass::checkFailed, "checkFailed", "Check did not produce a usable result",
         "확인 결과를 얻지 못함"},
        {DDCDeliveryClass::busWithoutResponse, "busWithoutResponse", "Connection found, no control answered",
         "연결은 찾았고 응답한 항목 없음"},
        {DDCDeliveryClass::partialResponse, "partialResponse", "Some controls answered", "일부 항목만 응답함"},
        {DDCDeliveryClass::fullResponse, "fullResponse", "Every probed control answered", "확인한 항목 모두 응답함"},
    };
    // Stops the test on a mismatch, because the loop below indexes dDCDeliveryClassAllCases by
    // table row and could read past its end. A class added to that list therefore needs a row here
    // too.
    ASSERT_EQ(std::size(cases), dDCDeliveryClassAllCases.size());
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const auto& c = cases[index];
        SCOPED_TRACE(c.rawValue);
        EXPECT_EQ(dDCDeliveryClassAllCases[index], c.deliveryClass) << "declaration order";
        EXPECT_EQ(rawValue(c.deliveryClass), c.rawValue);
        EXPECT_EQ(fromRawValue<DDCDeliveryClass>(c.rawValue), c.deliveryClass);
        EXPECT_EQ(nlohmann::json(c.deliveryClass), nlohmann::json(c.rawValue));
        EXPECT_EQ(nlohmann::json(c.rawValue).get<DDCDeliveryClass>(), c.deliveryClass);
        EXPECT_EQ(displayLabel(c.deliveryClass, Language::english), c.english);
        EXPECT_EQ(displayLabel(c.deliveryClass, Language::korean), c.korean);
    }
}

// Matching is exact, with no case folding, trimming or fallback class, so a trailing space alone
// is enough to refuse "fullResponse ".
TEST(DDCDeliveryClassTest, TextThatIsNotExactlyARawValueIsNoClass) {
    for (const char* text : {"FullResponse", "fullresponse", "fullResponse ", "", "full-response", "unknown"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(fromRawValue<DDCDeliveryClass>(text), std::nullopt);
        EXPECT_THROW(nlohmann::json(text).get<DDCDeliveryClass>(), JSONDecodingError);
    }
    // A wrong JSON type fails with the same error as unknown text.
    EXPECT_THROW(nlohmann::json(3).get<DDCDeliveryClass>(), JSONDecodingError);
}

} // namespace
} // namespace ulvo
