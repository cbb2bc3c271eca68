/*
 * Pins the exact bytes that JSONWriter and JSONStreamWriter give for nlohmann values, and what
 * both do with input they refuse. Tables of named cases run through one loop each, and the name is
 * put in the trace so that a failure points to its row. The sorted and the insertion-ordered value
 * types are checked against each other, and the stream writer is checked against the whole-value
 * writer, so a change of format has to reach both writers. A refusal has to leave an empty text.
 * The last test parses written doubles again and compares their bits.
 */
#include "Foundation/JSONWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>

namespace ulvo {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// One row of the format table: a value, the layout to write it in, and the complete text expected,
// compared byte for byte.
struct FormatCase {
    const char* name;
    json value;
    JSONLayout layout;
    std::string expected;
};

// UTF-8 sorts by bytes in the same order as by code points, so a byte comparison of keys is
// enough: EF BD 9A comes before F0 9F 98 80. The fixed form of doubles runs from 1e-4 inclusive to
// 1e16 exclusive, for both signs. 9999999999999999.0 lies midway between two doubles and is held
// as 1e16, hence its text "1e+16". In broken UTF-8, E2 82 is a valid start and becomes one U+FFFD,
// while ED cannot be followed by A0, so ED A0 80 becomes three.
TEST(JSONWriterTest, WritesTheDocumentFormat) {
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // "\x80a" would be one escape, not the byte 80 and the letter a. Joining the pieces would
    // change the bytes under test.
    const std::vector<FormatCase> cases = {
        // Code point order; UTF-16 order would put the emoji (a surrogate
        // pair, D83D) before the full-width z (FF5A).
        {"keys by code point",
         json{{"b", 1},
              {"a", 2},
              {"Z", 3},
              {"\xC3\xA9", 4},
              {"\xED\x95\x9C", 5},
              {"\xEF\xBD\x9A", 6},
              {"\xF0\x9F\x98\x80", 7},
              {"", 8}},
         JSONLayout::compact,
         "{\"\":8,\"Z\":3,\"a\":2,\"b\":1,\"\xC3\xA9\":4,\"\xED\x95\x9C\":5,\"\xEF\xBD\x9A\":6,\"\xF0\x9F\x98\x80\":"
         "7}"},
        {"slashes escaped in keys and values", json{{"a/b", "OSD / Button Control"}}, JSONLayout::compact,
         R"({"a\/b":"OSD \/ Button Control"})"},
        {"quote, backslash and control characters", json(std::string("\"\\\b\f\n\r\t\x01\x1f\x7f")),
         JSONLayout::compact, R"("\"\\\b\f\n\r\t\u0001\u001f\u007f")"},
        // C1 controls (CSI is U+009B) act like ESC on some terminals; the first code point after
        // them (NO-BREAK SPACE) is text again.
        {"C1 controls escaped, the text around them kept",
         json("\xC2\x80"
              "a\xC2\x9B[2J\xC2\x9F\xC2\xA0\xC3\xA9"),
         JSONLayout::compact, "\"\\u0080a\\u009b[2J\\u009f\xC2\xA0\xC3\xA9\""},
        // A bidirectional control (U+202E reverses what follows) would reorder the line a
        // terminal shows; its neighbours (U+200D, U+2065, U+206A) and Arabic text stay raw.
        {"bidirectional controls escaped, their neighbours kept",
         json("a\u202Eexe.txt\u202C\u061C\u200E\u200F\u2066\u2069\u200D\u2065\u206A\u0627"), JSONLayout::compact,
         "\"a\\u202eexe.txt\\u202c\\u061c\\u200e\\u200f\\u2066\\u2069\u200D\u2065\u206A\u0627\""},
        {"non-ASCII as raw UTF-8", json("\xEB\xB0\x9D\xEA\xB8\xB0 \xE2\x98\x80 \xF0\x9F\x98\x80"), JSONLayout::compact,
         "\"\xEB\xB0\x9D\xEA\xB8\xB0 \xE2\x98\x80 \xF0\x9F\x98\x80\""},
        {"64-bit extremes exact",
         json::array({std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                      std::numeric_limits<std::uint64_t>::max(), 0, -1}),
         JSONLayout::compact, "[-9223372036854775808,9223372036854775807,18446744073709551615,0,-1]"},
        {"doubles shortest, integral without fraction",
         json::array({1.0, -2.0, 0.5, 0.1, 0.1 + 0.2, 1e-4, 1e-5, 1e15, 1e16, 123456.789, 4503599627370497.0, 5e-324,
                      1.7976931348623157e308, -0.0}),
         JSONLayout::compact,
         "[1,-2,0.5,0.1,0.30000000000000004,0.0001,1e-05,1000000000000000,1e+16,123456.789,4503599627370497,"
         "5e-324,1.7976931348623157e+308,-0]"},
        // Either side of the limits of the fixed form, both signs.
        {"doubles beside the limits of the fixed form",
         json::array({std::nextafter(1e-4, 0.0), -1e-4, std::nextafter(-1e-4, 0.0), std::nextafter(1e16, 0.0), -1e16,
                      std::nextafter(1e16, 2e16), 0.000100000000000000005, 9999999999999999.0}),
         JSONLayout::compact,
         "[9.999999999999999e-05,-0.0001,-9.999999999999999e-05,9999999999999998,-1e+16,1.0000000000000002e+16,"
         "0.0001,1e+16]"},
        {"pretty nesting with empty containers",
         json{{"e", true}, {"d", json::array()}, {"c", json::object()}, {"a", json::array({1, json{{"b", nullptr}}})}},
         JSONLayout::pretty,
         "{\n"
         "  \"a\" : [\n"
         "    1,\n"
         "    {\n"
         "      \"b\" : null\n"
         "    }\n"
         "  ],\n"
         "  \"c\" : {},\n"
         "  \"d\" : [],\n"
         "  \"e\" : true\n"
         "}"},
        {"compact nesting with empty containers",
         json{{"e", true}, {"d", json::array()}, {"c", json::object()}, {"a", json::array({1, json{{"b", nullptr}}})}},
         JSONLayout::compact, R"({"a":[1,{"b":null}],"c":{},"d":[],"e":true})"},
        {"nested empties in an array", json::array({json::array(), json::array({json::object()})}), JSONLayout::pretty,
         "[\n  [],\n  [\n    {}\n  ]\n]"},
        {"empty array at the top", json::array(), JSONLayout::pretty, "[]"},
        {"empty object at the top", json::object(), JSONLayout::pretty, "{}"},
        {"a scalar at the top", json("x/y"), JSONLayout::pretty, R"("x\/y")"},
        {"false and null", json::array({false, nullptr}), JSONLayout::pretty, "[\n  false,\n  null\n]"},
        // Broken UTF-8 becomes U+FFFD, one per longest valid prefix.
        {"invalid byte",
         json(std::string("a\xFF"
                          "b")),
         JSONLayout::compact,
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"truncated sequence", json(std::string("\xE2\x82")), JSONLayout::compact, "\"\xEF\xBF\xBD\""},
        {"encoded surrogate", json(std::string("\xED\xA0\x80")), JSONLayout::compact,
         "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"overlong slash", json(std::string("\xC0\xAF")), JSONLayout::compact, "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"above U+10FFFF", json(std::string("\xF4\x90\x80\x80")), JSONLayout::compact,
         "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"U+10FFFF itself", json(std::string("\xF4\x8F\xBF\xBF")), JSONLayout::compact, "\"\xF4\x8F\xBF\xBF\""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto result = JSONWriter(testCase.layout).write(testCase.value);
        EXPECT_FALSE(result.error.has_value());
        EXPECT_EQ(result.text, testCase.expected);
    }
}

// Insertion-ordered values must come out sorted, with the nested object reached once through an
// object member and once through an array.
TEST(JSONWriterTest, SortsKeysOfOrderedValuesAtEveryLevel) {
    ordered_json inner;
    // The keys go in as the exact reverse of the sorted order, so a writer that kept insertion
    // order would fail here.
    inner["\xF0\x9F\x98\x80"] = 1;
    inner["\xEF\xBD\x9A"] = 2;
    inner["a"] = 3;
    ordered_json outer;
    outer["z"] = inner;
    outer["m"] = ordered_json::array({inner});
    // The largest unsigned 64-bit integer; passing through a double on the way would round it and
    // change its digits.
    outer["B"] = 18446744073709551615ULL;
    const auto sortedInner = "{\"a\":3,\"\xEF\xBD\x9A\":2,\"\xF0\x9F\x98\x80\":1}";
    EXPECT_EQ(JSONWriter(JSONLayout::compact).write(outer).text,
              std::string("{\"B\":18446744073709551615,\"m\":[") + sortedInner + "],\"z\":" + sortedInner + "}");
    // The same content in the sorted value type prints the same text.
    EXPECT_EQ(JSONWriter(JSONLayout::pretty).write(outer).text,
              JSONWriter(JSONLayout::pretty).write(json::parse(outer.dump())).text);
}

// With asKept the keys stay as inserted at each level, while escaping, number forms and layout
// have to match the sorted output. The keys "z/", a Hangul one and "a" are not in sorted order, so
// sorting at either level would show.
TEST(JSONWriterTest, KeepsTheOrderOfOrderedValuesWhenToldToAndOtherwiseWritesTheSame) {
    ordered_json inner;
    inner["z/"] = 1;
    inner["\xED\x95\x9C"] = "a/b";
    inner["a"] = 2.5;
    ordered_json outer;
    outer["z"] = inner;
    outer["m"] = ordered_json::array({inner, ordered_json::object()});
    outer["B"] = 18446744073709551615ULL;
    const auto keptInner = "{\"z\\/\":1,\"\xED\x95\x9C\":\"a\\/b\",\"a\":2.5}";
    EXPECT_EQ(JSONWriter(JSONLayout::compact, JSONKeyOrder::asKept).write(outer).text,
              std::string("{\"z\":") + keptInner + ",\"m\":[" + keptInner + ",{}],\"B\":18446744073709551615}");
    // The pretty layout takes a separate path for line breaks and indentation, so key order is
    // checked there too.
    EXPECT_EQ(JSONWriter(JSONLayout::pretty, JSONKeyOrder::asKept).write(inner).text,
              "{\n  \"z\\/\" : 1,\n  \"\xED\x95\x9C\" : \"a\\/b\",\n  \"a\" : 2.5\n}");
    // The sorted value type has no order of its own to keep.
    const auto sorted = json::parse(outer.dump());
    // json holds its keys sorted already, so keeping their order and sorting them have to give the
    // same text.
    EXPECT_EQ(JSONWriter(JSONLayout::pretty, JSONKeyOrder::asKept).write(sorted).text,
              JSONWriter(JSONLayout::pretty).write(sorted).text);
}

// A number that is not finite, or binary data, has no JSON form. The writer has to name where it
// met the value and give up the whole text.
TEST(JSONWriterTest, RefusesValuesWithoutAJSONForm) {
    const struct {
        const char* name;
        json value;
        // A JSON Pointer to the refused value. It is empty for the top value, array elements go by
        // index from zero (the NaN after 0.5 is "1"), and a slash inside a key is written "~1" so
        // that it does not read as a separator.
        std::string path;
    } cases[] = {
        {"NaN deep inside", json{{"display", {{"gamma", {0.5, std::numeric_limits<double>::quiet_NaN()}}}}},
         "/display/gamma/1"},
        {"positive infinity at the top", json(std::numeric_limits<double>::infinity()), ""},
        {"negative infinity under a key with a slash", json{{"a/b", -std::numeric_limits<double>::infinity()}},
         "/a~1b"},
        {"binary data", json{{"blob", json::binary({1, 2, 3})}}, "/blob"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        for (const auto layout : {JSONLayout::pretty, JSONLayout::compact}) {
            const auto result = JSONWriter(layout).write(testCase.value);
            // Asserted rather than expected, because the lines below dereference the error.
            ASSERT_TRUE(result.error.has_value());
            EXPECT_FALSE(result.succeeded());
            EXPECT_EQ(result.error->path, testCase.path);
            // Just this part of the message is fixed; the rest of the wording may change without
            // breaking the test.
            EXPECT_NE(result.error->message.find("Cannot write"), std::string::npos) << result.error->message;
            EXPECT_TRUE(result.text.empty()) << "no half-written document";
        }
    }
}

// The stream writer, given the members of each object in order, writes what the writer writes for
// the whole value; whatever it cannot write in that form fails the text.
TEST(JSONWriterTest, StreamWriterWritesWhatTheWholeValueGives) {
    // The member names are in sorted order because the stream writer takes keys in that order
    // alone and does not sort them itself.
    const json nested{
        {"a", json::array({1, json::object(), json::array()})}, {"b", {{"c", "x/y"}}}, {"d", json::array()}};
    // Builds the nested value by mixing single calls with whole values handed to value(). The
    // pretty layout therefore has to indent a whole value by the depth at which it is inserted,
    // and an empty container has to close without a line break whether it came from begin and end
    // calls or from value().
    const auto writeNested = [&](JSONStreamWriter& writer) {
        writer.beginObject();
        writer.key("a");
        writer.beginArray();
        writer.integer(1);
        writer.beginObject();
        writer.endObject();
        writer.value(json::array());
        writer.endArray();
        writer.key("b");
        // The value is const, so this lookup cannot insert a missing member; "b" has to exist.
        writer.value(nested["b"]);
        writer.key("d");
        writer.beginArray();
        writer.endArray();
        writer.endObject();
    };
    for (const auto layout : {JSONLayout::pretty, JSONLayout::compact}) {
        JSONStreamWriter writer(layout);
        writeNested(writer);
        EXPECT_EQ(std::move(writer).take(), JSONWriter(layout).write(nested));
    }
    // Each row makes one mistake. The functions are lambdas without captures so that they convert
    // to plain function pointers, which leaves the writer as their only input.
    const struct {
        const char* name;
        void (*write)(JSONStreamWriter&);
    } failures[] = {
        {"keys out of order",
         [](JSONStreamWriter& writer) {
             writer.beginObject();
             writer.key("b");
             writer.integer(1);
             // "a" sorts before "b", which has already been written, so the writer cannot put it
             // in its place any more.
             writer.key("a");
             writer.integer(2);
             writer.endObject();
         }},
        {"a key twice",
         [](JSONStreamWriter& writer) {
             writer.beginObject();
             writer.key("a");
             writer.integer(1);
             // Keys have to rise strictly: one equal to the key before it is refused as well.
             writer.key("a");
             writer.integer(2);
             writer.endObject();
         }},
        {"a value where a key belongs",
         [](JSONStreamWriter& writer) {
             writer.beginObject();
             writer.string("a");
             writer.endObject();
         }},
        {"a value without a JSON form",
         [](JSONStreamWriter& writer) {
             writer.beginArray();
             // The NaN sits inside a whole value, so a failure within value() has to fail the
             // surrounding text too.
             writer.value(json{{"n", std::numeric_limits<double>::quiet_NaN()}});
             writer.endArray();
         }},
        {"left open",
         [](JSONStreamWriter& writer) {
             writer.beginArray();
             // No single call is wrong here; the open array can be noticed only when the text is
             // taken.
             writer.integer(1);
         }},
        {"closed with the other bracket",
         [](JSONStreamWriter& writer) {
             writer.beginArray();
             writer.endObject();
         }},
        {"a key without its value",
         [](JSONStreamWriter& writer) {
             writer.beginObject();
             writer.key("a");
             writer.endObject();
         }},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        JSONStreamWriter writer(JSONLayout::compact);
        // Calls after the faulty one still run, so a writer that has failed must put up with
        // further calls and keep its failure until take().
        failure.write(writer);
        const auto result = std::move(writer).take();
        EXPECT_FALSE(result.succeeded());
        // What was written before the mistake, such as the "[1" of the array left open, must not
        // come out.
        EXPECT_TRUE(result.text.empty());
    }
}

// The shortest text has to be precise enough to give back the same double, including subnormal
// ones and the edges of the exponent range.
TEST(JSONWriterTest, DoublesReadBackBitForBit) {
    std::vector<double> values = {0.1,
                                  2.0 / 3.0,
                                  1e-300,
                                  2.2250738585072014e-308,
                                  4.9406564584124654e-324,
                                  9007199254740993.0,
                                  123456789012345678901234567890.0,
                                  -1.5e-7,
                                  0.000123456789,
                                  299792.458};
    // The seed is fixed and the standard defines this generator's sequence, so each run tests the
    // same values and a failure can be repeated.
    std::mt19937_64 generator(20261212);
    for (int index = 0; index < 2000; ++index) {
        double value = 0;
        const std::uint64_t bits = generator();
        // Copying the bytes turns random bits into a double without breaking the aliasing rules,
        // and spreads the values over all exponents instead of one numeric range.
        std::memcpy(&value, &bits, sizeof value);
        // Patterns whose exponent bits are all set are infinities or NaNs, which the writer
        // refuses, so they are left out.
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    for (const double value : values) {
        const auto result = JSONWriter(JSONLayout::compact).write(json(value));
        ASSERT_TRUE(result.succeeded());
        // Integral doubles below 1e16 are written without a fraction, so the parser yields an
        // integer that get<double>() converts back. 9007199254740993.0, for instance, is held as
        // 9007199254740992 and takes this way.
        const double readBack = json::parse(result.text).get<double>();
        // Comparing bytes also tells -0 from 0, which == would call equal.
        EXPECT_EQ(std::memcmp(&readBack, &value, sizeof value), 0) << result.text;
    }
}

} // namespace
} // namespace ulvo
