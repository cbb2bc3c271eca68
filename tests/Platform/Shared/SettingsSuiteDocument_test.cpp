/*
 * Tests two decoders of the settings suite's text and two JSON parsers, mostly by holding one way
 * of reading against another. decodeSettingsSuiteDocument and its Reusing variant get equal texts
 * and must agree on the values and on the words of a failure. parseStoredJSON builds the whole
 * tree and is the reference for parseStoredJSONMembers, which hands top-level members to the
 * callbacks of a StoredJSONMemberTaker and leaves null in their place. Those callbacks write into
 * a vector owned by the test, so it must outlive the parse.
 */
#include "Platform/Shared/SettingsSuiteDocument.h"
#include "Platform/Shared/StoredJSON.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace ulvo::platform {
namespace {

// The values are pasted in as raw text, neither parsed nor escaped, so a case can hold repeated
// keys, odd spacing or broken JSON. For example, "a":5 becomes {"values":{"a":5},"version":1}.
std::string suiteWithValues(const std::string& values) {
    return R"({"values":{)" + values + R"(},"version":1})";
}

// The bytes may include NUL. A caller with such bytes has to build the string with an explicit
// length, because the conversion from a plain literal stops at the first NUL.
SettingsValue dataValue(std::string bytes) {
    return SettingsValue(SettingsData{std::move(bytes)});
}

TEST(SettingsSuiteDocumentTest, DataReadsBackWhereverItIsAndHoweverItIsSpelled) {
    const struct {
        const char* name;
        std::string values;
        SettingsValue::Dictionary expected;
    } cases[] = {
        {"two data values beside a string that looks like base64",
         R"("a":{"type":"data","base64":"AAEC"}, "b" : { "base64" :
            "/w==" , "type" : "data" },"c":{"type":"string","value":"AAEC"})",
         {{"a", dataValue(std::string("\x00\x01\x02", 3))}, {"b", dataValue("\xFF")}, {"c", SettingsValue("AAEC")}}},
        {"inside an array and a dictionary whose key is \"base64\"",
         R"("list":{"type":"array","value":[{"type":"data","base64":"YQ=="},{"type":"data","base64":""}]},)"
         R"("map":{"type":"dictionary","value":{"base64":{"type":"data","base64":"YmM="}}})",
         {{"list", SettingsValue(SettingsValue::Array{dataValue("a"), dataValue("")})},
          {"map", SettingsValue(SettingsValue::Dictionary{{"base64", dataValue("bc")}})}}},
        {"a payload spelled with an escape", R"("a":{"type":"data","base64":"Y\u0051=="})", {{"a", dataValue("a")}}},
        {"beside a text that spells a NUL",
         R"("a":{"type":"data","base64":"YQ=="},"z":{"type":"string","value":"\u00001"})",
         {{"a", dataValue("a")},
          {"z", SettingsValue(std::string("\0"
                                          "1",
                                          2))}}},
        {"a key spelled \"base64\" whose value is an object",
         R"("base64":{"type":"data","base64":"YQ=="})",
         {{"base64", dataValue("a")}}},
        // One payload: read into the memory of the text it lies in.
        {"the only payload, before other values",
         R"("a":{"type":"data","base64":"AAECAwQF"},"b":{"type":"integer","value":5},"c":{"type":"string","value":"x"})",
         {{"a", dataValue(std::string("\x00\x01\x02\x03\x04\x05", 6))},
          {"b", SettingsValue(std::int64_t{5})},
          {"c", SettingsValue("x")}}},
        {"the only payload, deep in a dictionary",
         R"("m":{"type":"dictionary","value":{"k":{"type":"array","value":[{"type":"data","base64":"YWJjZA=="}]}}})",
         {{"m",
           SettingsValue(SettingsValue::Dictionary{{"k", SettingsValue(SettingsValue::Array{dataValue("abcd")})}})}}},
        {"the only payload, in a value a repeated key replaced",
         R"("a":{"type":"data","base64":"YWJj"},"a":{"type":"string","value":"YWJj"})",
         {{"a", SettingsValue("YWJj")}}},
        {"the only payload, beside the value of a string",
         R"("a":{"type":"string","value":"x","base64":"YWJj"})",
         {{"a", SettingsValue("x")}}},
        {"the only payload, empty", R"("a":{"type":"data","base64":""})", {{"a", dataValue("")}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::string problem;
        const auto values = decodeSettingsSuiteDocument(suiteWithValues(testCase.values), &problem);
        ASSERT_TRUE(values) << problem;
        EXPECT_EQ(*values, testCase.expected);
        std::string reusingProblem;
        // The text is built anew for this call, so nothing the decoder does to its memory can
        // reach the text of the first call. The comparison is between optionals, so a failure here
        // would also show as a difference.
        EXPECT_EQ(decodeSettingsSuiteDocumentReusing(suiteWithValues(testCase.values), &reusingProblem), values);
        EXPECT_EQ(reusingProblem, problem);
    }
}

TEST(SettingsSuiteDocumentTest, ALargeRecordReadsBackAsWritten) {
    std::string bytes;
    // 7919 is odd, so each run of 256 consecutive indexes gives every byte value once, starting 0,
    // 239, 222. The length of 300000 is a multiple of three, so in base64 the record takes 400000
    // characters and no padding.
    for (std::size_t index = 0; index < 300000; ++index) bytes += static_cast<char>((index * 7919) % 256);
    const SettingsValue::Dictionary stored{{"record", dataValue(bytes)}, {"other", dataValue("x")}};
    const auto text = encodeSettingsSuiteDocument(stored);
    ASSERT_TRUE(text);
    EXPECT_EQ(decodeSettingsSuiteDocument(*text), stored);
    EXPECT_EQ(decodeSettingsSuiteDocumentReusing(*text), stored);
    // Alone, the record is decoded into the text's own memory.
    const SettingsValue::Dictionary alone{{"record", dataValue(bytes)}};
    // A second text is needed because the first holds two data values, and the case of interest
    // here is a document with exactly one.
    const auto aloneText = encodeSettingsSuiteDocument(alone);
    ASSERT_TRUE(aloneText);
    EXPECT_EQ(decodeSettingsSuiteDocumentReusing(*aloneText), alone);
}

// Expected words come from two places. Where the text is no JSON, they are what parseStoredJSON
// says of the same unaltered text, so a position shifted by decoding the payload early would show.
// Where the JSON is sound but a value is not, they are spelled out and name the key.
TEST(SettingsSuiteDocumentTest, WhatIsWrongIsSaidOfTheDocumentAsStored) {
    // The parser's own words about the text as it stands, place included.
    const auto notJSON = [](const std::string& text) {
        // If the text did parse after all, problem would stay empty, and the check for an empty
        // expectation in the loop below would stop the test instead of comparing two empty
        // strings.
        nlohmann::json ignored;
        std::string problem;
        EXPECT_FALSE(parseStoredJSON(text, ignored, &problem));
        return problem;
    };
    const std::string afterPayload = suiteWithValues(R"("a":{"type":"data","base64":"AAECAwQF"} x)");
    // The control character stands in an ordinary literal between two raw ones, because a raw
    // literal would keep \x01 as four visible characters, which is a different error.
    const std::string insidePayload = suiteWithValues(R"("a":{"type":"data","base64":"AAEC)"
                                                      "\x01"
                                                      R"("})");
    // Written out instead of going through suiteWithValues, whose tail contains a quote that would
    // end the open payload.
    const std::string unterminated = R"({"values":{"a":{"type":"data","base64":"AAEC)";
    // In AB== the letters stand for 0 and 1, twelve bits in all: the first eight make one zero
    // byte and the last four are 0001. Those leftover bits have to be zero, so the payload is
    // refused rather than rounded to a byte. The next two cases put the fault in the first of two
    // groups, so checking only the last group would miss it.
    const struct {
        const char* name;
        std::string text;
        std::string problem;
    } cases[] = {
        {"a syntax error after a payload", afterPayload, notJSON(afterPayload)},
        {"a control character in a payload", insidePayload, notJSON(insidePayload)},
        {"a payload without its end", unterminated, notJSON(unterminated)},
        {"a payload whose length is no multiple of four", suiteWithValues(R"("a":{"type":"data","base64":"AAE"})"),
         "the value of \"a\" holds malformed base64 data"},
        {"a payload with bits beyond its last byte", suiteWithValues(R"("a":{"type":"data","base64":"AB=="})"),
         "the value of \"a\" holds malformed base64 data"},
        {"padding before the last group", suiteWithValues(R"("a":{"type":"data","base64":"YQ==YWJj"})"),
         "the value of \"a\" holds malformed base64 data"},
        {"a character outside the alphabet before the last group",
         suiteWithValues(R"("a":{"type":"data","base64":"YW-jYWJj"})"),
         "the value of \"a\" holds malformed base64 data"},
        {"a payload that is no text", suiteWithValues(R"("a":{"type":"data","base64":12})"),
         "the value of \"a\" has no \"base64\" text"},
        {"a good payload beside a value that fails",
         suiteWithValues(R"("a":{"type":"data","base64":"YWJj"},"b":{"type":"integer","value":1.5})"),
         "the value of \"b\" is an integer without a whole number"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ASSERT_FALSE(testCase.problem.empty());
        std::string problem;
        // Both decoders must return no value at all, even when another value in the same document
        // is good, as in the last case.
        EXPECT_EQ(decodeSettingsSuiteDocument(testCase.text, &problem), std::nullopt);
        EXPECT_EQ(problem, testCase.problem);
        std::string reusingProblem;
        EXPECT_EQ(decodeSettingsSuiteDocumentReusing(testCase.text, &reusingProblem), std::nullopt);
        EXPECT_EQ(reusingProblem, testCase.problem);
    }
}

// What a parse handed over: each member of the document's top-level object, and each element
// of the arrays taken element by element (their key marked "[]").
using HandedMembers = std::vector<std::pair<std::string, nlohmann::json>>;

// Builds a taker that logs each call in the order it comes. The list is captured by reference and
// has to stay alive while the taker is in use; the keys are copied into the callback, so a
// temporary list of keys is fine.
StoredJSONMemberTaker recordingTaker(HandedMembers& handed, std::vector<std::string> keysTakenByElement = {}) {
    StoredJSONMemberTaker taker;
    taker.member = [&handed](const std::string& key, nlohmann::json&& value) {
        handed.emplace_back(key, std::move(value));
    };
    taker.beginElements = [&handed, keysTakenByElement](const std::string& key) {
        // Returning true asks for the array's elements one at a time, and false for the array as
        // one member. The "begin" entry is logged only for true, which is how an empty array such
        // as "n" : [] still leaves a trace although no element follows.
        const bool byElement =
            std::find(keysTakenByElement.begin(), keysTakenByElement.end(), key) != keysTakenByElement.end();
        if (byElement) handed.emplace_back(key + "[]", "begin");
        return byElement;
    };
    taker.element = [&handed](const std::string& key, nlohmann::json&& element) {
        handed.emplace_back(key + "[]", std::move(element));
    };
    return taker;
}

TEST(StoredJSONMembersTest, EachTopLevelMemberIsHandedOverWholeAndNotKept) {
    // The key "a" appears twice, so the log must show both values in their places, while the
    // document can hold the key only once. "l" mixes arrays, an object, a number and null, to show
    // that elements are split at the outer level only.
    const std::string text = R"({"a" : 1, "b" : {"c" : [1, {"d" : null}], "e" : "f"}, "g" : [{"h" : [2]}, 3],)"
                             R"( "a" : "again", "i" : {}, "l" : [[4], {"m" : [5]}, 6, null], "n" : []})";
    const struct {
        const char* name;
        std::vector<std::string> keysTakenByElement;
        HandedMembers expected;
    } cases[] = {
        {"every member whole",
         {},
         {{"a", 1},
          {"b", nlohmann::json::parse(R"({"c" : [1, {"d" : null}], "e" : "f"})")},
          {"g", nlohmann::json::parse(R"([{"h" : [2]}, 3])")},
          {"a", "again"},
          {"i", nlohmann::json::object()},
          {"l", nlohmann::json::parse(R"([[4], {"m" : [5]}, 6, null])")},
          {"n", nlohmann::json::array()}}},
        // Asked for keys whose value is no array ("b"), or is absent ("z"), nothing changes.
        {"two arrays element by element",
         {"l", "n", "b", "z"},
         {{"a", 1},
          {"b", nlohmann::json::parse(R"({"c" : [1, {"d" : null}], "e" : "f"})")},
          {"g", nlohmann::json::parse(R"([{"h" : [2]}, 3])")},
          {"a", "again"},
          {"i", nlohmann::json::object()},
          {"l[]", "begin"},
          {"l[]", nlohmann::json::parse("[4]")},
          {"l[]", nlohmann::json::parse(R"({"m" : [5]})")},
          {"l[]", 6},
          {"l[]", nullptr},
          {"n[]", "begin"}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        HandedMembers handed;
        nlohmann::json document;
        std::string problem;
        ASSERT_TRUE(
            parseStoredJSONMembers(text, document, recordingTaker(handed, testCase.keysTakenByElement), &problem))
            << problem;
        // In the order of the text, repeated keys included, nothing of them lost, and no nested
        // member handed over on its own.
        EXPECT_EQ(handed, testCase.expected);
        // Each key remains in the document with null for its value, however its value was taken.
        // Code that looks at the document after such a parse can tell which keys were there but
        // not what they held.
        EXPECT_EQ(document,
                  nlohmann::json::parse(R"({"a" : null, "b" : null, "g" : null, "i" : null, "l" : null, "n" : null})"));
    }
}

// The keys "a" and "b" are asked for by element, yet here they occur only in objects inside
// arrays. They are not members of a top-level object, so no callback may log anything and the
// document keeps its full content.
TEST(StoredJSONMembersTest, ADocumentThatIsNoObjectIsParsedAsItStands) {
    for (const std::string text : {R"([{"a" : 1}, {"b" : [2]}])", "5", R"("text")", "null", R"([[{"a" : {}}]])"}) {
        SCOPED_TRACE(text);
        HandedMembers handed;
        nlohmann::json document;
        ASSERT_TRUE(parseStoredJSONMembers(text, document, recordingTaker(handed, {"a", "b"})));
        EXPECT_TRUE(handed.empty());
        EXPECT_EQ(document, nlohmann::json::parse(text));
    }
}

TEST(StoredJSONMembersTest, WhatIsNoJSONFailsWithTheSameWordsAsAWholeParse) {
    // "a" is taken by element in all these cases, so the faults fall before, inside and after an
    // array that is being handed over in pieces. 1e400 is well-formed JSON but exceeds the largest
    // double, about 1.8e308, and so has to fail as well.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"cut off after a member", R"({"a" : [1, 2], "b" : )"},
        {"cut off inside an array taken element by element", R"({"a" : [1, 2, )"},
        {"text after the object", R"({"a" : [1, 2]} x)"},
        {"a number beyond a double in a later member", R"({"a" : [1, 2], "b" : [1e400]})"},
        {"text that is not UTF-8", "{\"a\" : 1, \"b\" : \"\xC3\x28\"}"},
        {"nested too deeply", R"({"a" : )" + std::string(600, '[') + std::string(600, ']') + "}"},
        {"empty", ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        nlohmann::json whole;
        std::string wholeProblem;
        ASSERT_FALSE(parseStoredJSON(testCase.text, whole, &wholeProblem));
        HandedMembers handed;
        nlohmann::json document;
        std::string problem;
        // What was logged is not checked: members before the fault may have been handed over
        // already. A taker therefore cannot treat them as final until the parse has returned true.
        EXPECT_FALSE(parseStoredJSONMembers(testCase.text, document, recordingTaker(handed, {"a"}), &problem));
        EXPECT_EQ(problem, wholeProblem);
        EXPECT_FALSE(problem.empty());
    }
}

// A value's JSON with the kind of every number spelled out: the library calls 1, 1u and 1.0 equal,
// but a decoder that asks for a whole or an unsigned number tells them apart.
std::string withNumberKinds(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::object: {
        std::string text = "{";
        for (const auto& [key, member] : value.items())
            text += nlohmann::json(key).dump() + ":" + withNumberKinds(member) + ",";
        return text + "}";
    }
    case nlohmann::json::value_t::array: {
        std::string text = "[";
        for (const auto& element : value) text += withNumberKinds(element) + ",";
        return text + "]";
    }
    case nlohmann::json::value_t::number_integer: return "signed " + value.dump();
    case nlohmann::json::value_t::number_unsigned: return "unsigned " + value.dump();
    case nlohmann::json::value_t::number_float: return "double " + value.dump();
    default: return value.dump();
    }
}

// Whatever the text, member by member gives what one parse of the whole text gives: the same
// values, numbers of the same kinds, the same texts refused with the same words. (Texts the
// program writes itself are read by a faster reader; every other goes to the general parser.)
TEST(StoredJSONMembersTest, EveryTextReadsAsAWholeParseReadsIt) {
    // Standing in "v", these reach 512 and 513 levels, as the enclosing object counts for one.
    // Standing in "w", the list adds a further level.
    const std::string deepest = std::string(511, '[') + std::string(511, ']');
    const std::string tooDeep = std::string(512, '[') + std::string(512, ']');
    // Beyond the range of doubles without an exponent.
    const std::string tinyFraction = "0." + std::string(320, '0') + "1";
    // 320 nines come close to 1e320, which is more than a double can hold.
    const std::string hugeWhole = std::string(320, '9') + ".5";
    // 18446744073709551615 is the largest unsigned 64-bit number and -9223372036854775808 the
    // smallest signed one. The number one step beyond each no longer fits a whole number and is
    // read as a double, which is where a reader of its own is likely to differ in kind.
    const std::string values[] = {
        // Numbers of every kind, at the edges of whole numbers and of doubles.
        "0", "-0", "7", "-7", "123456789012345678", "-123456789012345678", "1234567890123456789",
        "18446744073709551615", "18446744073709551616", "-9223372036854775808", "-9223372036854775809", "0.5", "-0.0",
        "1.0", "1e2", "1E+2", "2.5e-3", "0.1", "0.30000000000000004", "1.7976931348623157e308", "4.9e-324", "2e-320",
        "1e-400", "123456789012345678901234567890.5", "1e400", "-1e400",
        // Malformed numbers.
        "01", "1.", ".5", "-", "1e", "+1", "1.5e+", "0x10",
        // Texts: plain, in UTF-8, escaped, and bytes that are no UTF-8.
        R"("")", R"("plain text")", "\"\xC3\xA9t\xC3\xA9 \xED\x95\x9C \xE2\x82\xAC \xF0\x9F\x98\x80\"",
        R"("a \"quoted\" word\n")", R"("\u00e9\u0000")", "\"\xC0\x80\"", "\"\xC3\x28\"", "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"", "\"\xF8\x88\x80\x80\x80\"", "\"\xE2\x82\"", "\"\x7F\"", "\"tab\there\"",
        // Escapes of every kind, good and bad, and a byte that is no UTF-8 outside a text.
        R"("\/\b\f\r\t\\")", R"("\ud83d\ude00")", R"("\ud800")", R"("\udc00\ud800")", R"("\ud800\u0041")", R"("\u12")",
        R"("\u12G4")", R"("\x")", R"("\)", R"("\u")", "\xC3\xA9",
        // Words, containers and what surrounds them.
        "true", "false", "null", "tru", "nul", "[]", "{}", R"([1, [2, {"x" : [3]}], "y"])",
        R"({"k" : 1, "k" : 2, "j" : {"k" : 3}})", "[1,]", R"({"a" : 1,})", "[1 2]", " \t\r\n[ 1 , 2 ] \n", deepest,
        tooDeep, tinyFraction, hugeWhole};
    for (const auto& value : values) {
        // Each value is tried in three texts: as a member and twice as an element, after a UTF-8
        // byte order mark, and before a NUL with more text behind it. The NUL is added as a
        // counted string, since a literal would end there.
        for (const std::string& text :
             {"{\"v\" : " + value + ", \"w\" : [" + value + ", " + value + "]}", "\xEF\xBB\xBF{\"v\":" + value + "}",
              "{\"v\":" + value + "}" + std::string(1, '\0') + "x"}) {
            SCOPED_TRACE(text.size() > 200 ? text.substr(0, 200) + "..." : text);
            nlohmann::json whole;
            std::string wholeProblem;
            const bool wholeParsed = parseStoredJSON(text, whole, &wholeProblem);
            HandedMembers handed;
            nlohmann::json document;
            std::string problem;
            ASSERT_EQ(parseStoredJSONMembers(text, document, recordingTaker(handed, {"w"}), &problem), wholeParsed);
            EXPECT_EQ(problem, wholeProblem);
            // Asked for no description, the verdict is the same (a text plainly no JSON is then
            // refused without the general parser).
            HandedMembers handedUndescribed;
            nlohmann::json undescribed;
            // No pointer for the words is passed, which may take a different path to the verdict,
            // so both the verdict and the members handed over are compared again.
            EXPECT_EQ(parseStoredJSONMembers(text, undescribed, recordingTaker(handedUndescribed, {"w"})), wholeParsed);
            // A refused text leaves no tree to build the expectation from, and looking up "v" in
            // it would throw.
            if (!wholeParsed) continue;
            EXPECT_EQ(handedUndescribed, handed);
            // The expected log is derived from the whole parse. For the value 7 in the first text
            // it is v with 7, then w[] with "begin", then w[] with 7 twice. The other texts have
            // no "w" and give one entry.
            HandedMembers expected{{"v", whole.at("v")}};
            if (whole.contains("w")) {
                expected.emplace_back("w[]", "begin");
                for (const auto& element : whole.at("w")) expected.emplace_back("w[]", element);
            }
            // The sizes must match before the loop, which indexes both lists with the same number.
            ASSERT_EQ(handed.size(), expected.size());
            for (std::size_t index = 0; index < handed.size(); ++index) {
                EXPECT_EQ(handed[index].first, expected[index].first);
                EXPECT_EQ(withNumberKinds(handed[index].second), withNumberKinds(expected[index].second));
            }
        }
    }
}
// The elements of a list of the plain form (no escapes, whole numbers of at most 18 digits: the
// text the program writes, read by the faster reader) are read one into what the one before
// left, when the taker copies rather than consumes them: each must still be exactly what a whole
// parse gives, whatever came before it, in either order.
TEST(StoredJSONMembersTest, EachElementReadsAsItselfWhateverCameBeforeIt) {
    // Neighbours are chosen so that leftovers would show. After "c" : [1, 2, 3] comes "c" : [4],
    // which must not keep the 2 and 3, and the element after that has no "b", so the earlier text
    // must be gone. Others change the type of a member, repeat a key or swap an object for an
    // array or a bare value.
    const std::vector<std::string> elements = {
        R"({"a" : 1, "b" : "text", "c" : [1, 2, 3]})",
        R"({"a" : 1, "b" : "text", "c" : [1, 2, 3]})",
        R"({"a" : -1, "b" : "a longer text than the one before it", "c" : [4]})",
        R"({"a" : 1.5, "c" : [], "d" : {"e" : null}})",
        R"({"c" : [5, 6], "a" : 2, "b" : "out of order"})",
        R"({"a" : 1, "a" : "repeated", "b" : true})",
        R"({"a" : 1, "b" : 2, "a" : 3})",
        R"({"a" : {"b" : {"c" : [{"d" : 1}, {"d" : 2, "e" : 3}]}}, "b" : [[1], [2, [3]]]})",
        R"({"a" : {"b" : {"c" : [{"e" : 3}]}}, "b" : [[], 4]})",
        R"({})",
        R"([1, "two", {"three" : 3}])",
        R"(["one", 2])",
        R"("text")",
        R"(123456789012345678)",
        R"(-5)",
        R"(0.25)",
        R"(null)",
        R"({"a" : "é escaped"})",
    };
    // Turning the list round makes each pair meet the other way, so a short element that followed
    // a long one now comes before it.
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "in order");
        auto ordered = elements;
        if (reversed) std::reverse(ordered.begin(), ordered.end());
        std::string list;
        for (const auto& element : ordered) list += (list.empty() ? "" : ", ") + element;
        // The same list is read with and without a space after the colon, and both spellings must
        // give the same elements.
        for (const std::string& text : {"{\"w\" : [" + list + "]}", "{\"w\":[" + list + "]}"}) {
            nlohmann::json whole;
            ASSERT_TRUE(parseStoredJSON(text, whole));
            std::vector<std::string> handed;
            StoredJSONMemberTaker taker;
            taker.member = [](const std::string&, nlohmann::json&&) {};
            taker.beginElements = [](const std::string&) { return true; };
            // The element is turned into text during the call and is not moved from, unlike in
            // recordingTaker, so its memory is left for the parser to use again. Keeping a
            // reference to it instead would be wrong, as the next element may overwrite it.
            taker.element = [&handed](const std::string&, nlohmann::json&& element) {
                handed.push_back(withNumberKinds(element));
            };
            nlohmann::json document;
            ASSERT_TRUE(parseStoredJSONMembers(text, document, taker));
            // A lost or doubled element stops the test here, before the loop uses the index on the
            // whole parse and on the list of source texts.
            ASSERT_EQ(handed.size(), whole.at("w").size());
            for (std::size_t index = 0; index < handed.size(); ++index) {
                EXPECT_EQ(handed[index], withNumberKinds(whole.at("w")[index])) << ordered[index];
            }
        }
    }
}

} // namespace
} // namespace ulvo::platform
