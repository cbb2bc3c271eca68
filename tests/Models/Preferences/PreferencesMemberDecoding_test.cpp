/*
 * Checks that decoding a preferences record one member at a time gives the same record, or the
 * same error text, as decoding the whole JSON object. Both routes end in a MemberDecodingOutcome:
 * one calls Preferences::decoded, the other feeds a PreferencesMemberDecoder and then finishes it.
 * The whole-object route is the yardstick, so failures are compared as well as successes. The
 * cases vary the order of members, repeat keys, and hand lists over either whole or element by
 * element.
 */
#include "Models/Preferences/Preferences.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Models/Preferences/PreferencesFixtures.h"

namespace ulvo {
namespace {

using nlohmann::json;

// Both routes must be given the same list, since a record without a language, such as the empty
// object, may take its language from it.
const std::vector<std::string> memberDecodingLanguages{"ko-KR", "en-US"};

// The record, or the error's text, that a decoder gives.
struct MemberDecodingOutcome {
    // Holds a value exactly when decoding succeeded; after a JSONDecodingError it is empty and
    // `error` carries the text.
    std::optional<Preferences> record;
    std::string error;
};

// Turns a JSONDecodingError into a value, so that two routes can be compared with EXPECT_EQ. An
// exception of another type is not caught here and escapes to the test.
template <typename Decode>
MemberDecodingOutcome memberDecodingOutcome(const Decode& decode) {
    try {
        return {decode(), ""};
    } catch (const JSONDecodingError& error) {
        return {std::nullopt, error.what()};
    }
}

MemberDecodingOutcome wholeObjectOutcome(const json& object) {
    return memberDecodingOutcome([&] { return Preferences::decoded(object, memberDecodingLanguages); });
}

// Hands the members over one at a time, as a parser does, in the order given; with
// `listsByElement`, a list the decoder reads element by element goes over element by element.
MemberDecodingOutcome memberByMemberOutcome(std::vector<std::pair<std::string, json>> members,
                                            bool listsByElement = false) {
    // Construction, each hand-over and finish() all run inside the callable, so an error counts
    // the same whether the decoder throws it at the member or only at the end.
    return memberDecodingOutcome([&] {
        PreferencesMemberDecoder decoder(memberDecodingLanguages);
        // The values are moved out of this function's own copy of the members, which leaves the
        // caller's vector intact for a second run in the other list mode.
        for (auto& [key, value] : members) {
            // The decoder's answer picks the route: true means one decodeElement per element,
            // false means the whole value through decodeMember. An empty list that is accepted
            // gets beginElements and no decodeElement at all, and must still count as a list that
            // was given.
            if (listsByElement && value.is_array() && decoder.beginElements(key)) {
                for (auto& element : value) decoder.decodeElement(key, std::move(element));
            } else {
                decoder.decodeMember(key, std::move(value));
            }
        }
        return std::move(decoder).finish();
    });
}

// A json object iterates its keys in sorted order, so this hands them over from the last key to
// the first: schemaVersion, for example, arrives before customPresets.
std::vector<std::pair<std::string, json>> membersInReverse(const json& object) {
    std::vector<std::pair<std::string, json>> members;
    for (auto member = object.begin(); member != object.end(); ++member) members.emplace_back(member.key(), *member);
    std::reverse(members.begin(), members.end());
    return members;
}

// Eight objects, each compared in both list modes, make sixteen comparisons.
TEST(PreferencesMemberDecoding, MembersInAnyOrderGiveWhatTheWholeObjectGives) {
    auto withUnknownKey = json(test::everyFieldSet());
    withUnknownKey["futureSetting"] = json{{"anything", 1}};
    // Two fields that cannot be read: the error is that of the first in the record's order,
    // whichever member came first.
    auto twoBroken = json(test::everyFieldSet());
    twoBroken["schemaVersion"] = "1";
    twoBroken["profileSchedules"] = json::array({{{"id", "s"}}});
    auto brokenLast = json(test::everyFieldSet());
    brokenLast["brightnessHotKeyBindings"] = json::object();
    // A list whose second element cannot be read, beside one that is no list at all.
    auto brokenElement = json(test::everyFieldSet());
    // everyFieldSet() holds one preset, so this one lands at index 1 and the copy pushed next at
    // index 2. Reading by element thus meets a good, a bad and a good element.
    brokenElement["customPresets"].push_back(json{{"id", "x"}});
    brokenElement["customPresets"].push_back(brokenElement["customPresets"][0]);
    // An object is not an array, so even in element mode it goes through decodeMember, and its
    // error competes with the one from customPresets.
    brokenElement["customScenes"] = json{{"id", "x"}};
    auto emptyLists = json(test::everyFieldSet());
    emptyLists["sceneHotKeyBindings"] = json::array();
    emptyLists["profileSchedules"] = json::array();
    const struct {
        const char* name;
        json object;
    } cases[] = {
        {"every field set", json(test::everyFieldSet())},
        {"no member at all", json::object()},
        {"a key outside the record", withUnknownKey},
        {"two fields that cannot be read", twoBroken},
        {"the last field cannot be read", brokenLast},
        {"a null for a field whose absence is not its default", json{{"mediaKeyBrightnessEnabled", nullptr}}},
        {"an element of a list that cannot be read", brokenElement},
        {"empty lists, one of which the defaults fill", emptyLists},
    };
    for (const auto& c : cases) {
        for (const bool listsByElement : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (listsByElement ? ", lists by element" : ""));
            const auto whole = wholeObjectOutcome(c.object);
            const auto byMember = memberByMemberOutcome(membersInReverse(c.object), listsByElement);
            // Two failures compare equal here as empty optionals, which is why the error texts are
            // compared too.
            EXPECT_EQ(byMember.record, whole.record);
            EXPECT_EQ(byMember.error, whole.error);
        }
    }
    // The cases above do show records and errors alike.
    EXPECT_EQ(wholeObjectOutcome(json(test::everyFieldSet())).record, test::everyFieldSet());
    EXPECT_NE(wholeObjectOutcome(twoBroken).error.find("schemaVersion"), std::string::npos)
        << wholeObjectOutcome(twoBroken).error;
}

// A json object cannot hold a key twice, so the repeats are given as pairs. Replacing whole means
// that neither an earlier value, nor its list elements, nor its error may reach the result.
TEST(PreferencesMemberDecoding, ALaterMemberOfAKeyReplacesTheEarlierOneWhole) {
    const auto everyField = json(test::everyFieldSet());
    const auto withField = [&](const char* key, const json& value) {
        auto object = everyField;
        object[key] = value;
        return object;
    };
    const struct {
        const char* name;
        std::vector<std::pair<std::string, json>> members;
        // What the object a parser keeps (the last member of each key) gives.
        json lastOfEachKey;
    } cases[] = {
        {"an unreadable value, then a readable one",
         {{"schemaVersion", "1"}, {"schemaVersion", 3}},
         json{{"schemaVersion", 3}}},
        {"a readable value, then an unreadable one",
         {{"customPresets", everyField["customPresets"]}, {"customPresets", json::object()}},
         json{{"customPresets", json::object()}}},
        {"a value, then null", {{"schemaVersion", 9}, {"schemaVersion", nullptr}}, json{{"schemaVersion", nullptr}}},
        {"true, then null where absence is off",
         {{"mediaKeyBrightnessEnabled", true}, {"mediaKeyBrightnessEnabled", nullptr}},
         json{{"mediaKeyBrightnessEnabled", nullptr}}},
        {"a list, then a shorter list",
         {{"customPresets", everyField["customPresets"]}, {"customPresets", json::array()}},
         withField("customPresets", json::array())},
        {"a list with an unreadable element, then a readable list",
         {{"customPresets", json::array({everyField["customPresets"][0], json{{"id", "x"}}})},
          {"customPresets", everyField["customPresets"]}},
         everyField},
        {"a readable list, then a list that is no list",
         {{"customPresets", everyField["customPresets"]}, {"customPresets", json{{"id", "x"}}}},
         withField("customPresets", json{{"id", "x"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto members = c.members;
        // The rest of the record, when the expected object has more.
        for (auto member = c.lastOfEachKey.begin(); member != c.lastOfEachKey.end(); ++member) {
            // Keys the case hands over itself are not added again. For the shorter list, members
            // starts with two customPresets entries and then gains the other keys of the full
            // record; where lastOfEachKey holds only the case's own key, nothing is added.
            const bool handedOver = std::any_of(members.begin(), members.end(),
                                                [&](const auto& handed) { return handed.first == member.key(); });
            if (!handedOver) members.emplace_back(member.key(), *member);
        }
        const auto whole = wholeObjectOutcome(c.lastOfEachKey);
        for (const bool listsByElement : {false, true}) {
            SCOPED_TRACE(listsByElement ? "lists by element" : "lists whole");
            const auto byMember = memberByMemberOutcome(members, listsByElement);
            EXPECT_EQ(byMember.record, whole.record);
            EXPECT_EQ(byMember.error, whole.error);
        }
    }
    // The same two values in both orders: ending on 3 gives a record, so the earlier error is
    // forgotten, and ending on the text fails although 3 could be read.
    EXPECT_EQ(memberByMemberOutcome({{"schemaVersion", "1"}, {"schemaVersion", 3}}).record->schemaVersion, 3);
    EXPECT_FALSE(memberByMemberOutcome({{"schemaVersion", 3}, {"schemaVersion", "1"}}).record.has_value());
}

// One decoder is asked about all the keys in turn, so starting one list must not stop it from
// accepting the next.
TEST(PreferencesMemberDecoding, OnlyListsOfRecordsAreReadElementByElement) {
    PreferencesMemberDecoder decoder(memberDecodingLanguages);
    for (const char* key : {"customPresets", "customScenes", "customSetupPresets", "profileSchedules",
                            "sceneHotKeyBindings", "brightnessHotKeyBindings"}) {
        EXPECT_TRUE(decoder.beginElements(key)) << key;
    }
    // Among these are a map, a plain number and a key outside the record; a refused key is handed
    // over whole through decodeMember.
    for (const char* key : {"displayAdjustments", "schemaVersion", "futureSetting", ""}) {
        EXPECT_FALSE(decoder.beginElements(key)) << key;
    }
}

} // namespace
} // namespace ulvo
