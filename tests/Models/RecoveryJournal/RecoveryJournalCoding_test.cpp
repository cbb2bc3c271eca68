/*
 * Pins the stored JSON form of the recovery journal in both directions: the exact fields written,
 * the values read back, and the input that must be refused or tolerated. One valid document serves
 * as the base; tests decode it as it stands, or change it and decode it again, so that the result
 * can be traced to the change. Entries, IDs and dates come from the shared fixtures, and the UUID
 * text form that the journal's IDs use is also tested on its own.
 */
#include "Models/RecoveryJournal/RecoveryJournal.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Models/RecoveryJournal/RecoveryJournalFixtures.h"
#include "Models/RecoveryJournal/UUIDString.h"

namespace ulvo {
namespace {

using nlohmann::json;
using test::journalEntry;
using test::journalEntryID;
using test::utcDate;

// Being a raw string, this hands the backslash in "Studio \/ 27" to the JSON parser, which must
// turn the escape into a plain slash. The first displayID is the largest 32-bit value, and the
// empty detail shows that an empty text is valid where a missing one is not.
const char* const validJournal = R"({"entries":[{
    "id":"6B1F2C3D-4E5F-4071-8293-A4B5C6D70007",
    "createdAt":"2026-12-12T05:00:09Z",
    "status":"partial",
    "actionTitle":"장면 적용",
    "summary":"2개 화면 중 1개에 적용했습니다.",
    "detail":"",
    "targets":[{"displayID":4294967295,"displayIdentityRawValue":"vendor:1|model:2","displayName":"Studio \/ 27"},
               {"displayID":2,"displayIdentityRawValue":"abc","displayName":"외장"}]}]})";

TEST(RecoveryJournalCoding, EntryIsWrittenWithItsFieldNamesAndISODates) {
    // The extra 750 milliseconds show that the fraction is cut, not rounded: 05:00:09.750 must be
    // written as 05:00:09Z, not 05:00:10Z.
    auto entry = journalEntry(7, utcDate(2026, 12, 12, 5, 0, 9) + std::chrono::milliseconds(750));
    entry.status = RecoveryJournalStatus::undone;
    entry.targets.push_back({4294967295u, "abc", "외장"});

    const json written = RecoveryJournal{{entry}};
    const json expected = {
        {"entries",
         {{{"id", "6B1F2C3D-4E5F-4071-8293-A4B5C6D70007"},
           {"createdAt", "2026-12-12T05:00:09Z"},
           {"status", "undone"},
           {"actionTitle", "색감 적용"},
           {"summary", "화면 색감을 적용했습니다."},
           {"detail", "항목 7"},
           {"targets",
            {{{"displayID", 1},
              {"displayIdentityRawValue", "vendor:1|model:2|serial:3"},
              {"displayName", "내장 디스플레이"}},
             {{"displayID", 4294967295u}, {"displayIdentityRawValue", "abc"}, {"displayName", "외장"}}}}}}}};
    EXPECT_EQ(written, expected);
    // The comparison above treats an integer and a floating-point number of equal value as equal,
    // so the stored number type needs a check of its own.
    EXPECT_TRUE(written["entries"][0]["targets"][1]["displayID"].is_number_integer());
}

TEST(RecoveryJournalCoding, ReadsBackWhatItWrites) {
    // The round trip needs dates at whole seconds, since a fraction would be lost in writing and
    // the journals would then differ. The emptied detail and targets must come back empty and not
    // make the entry unreadable.
    auto entry = journalEntry(3, utcDate(2030, 2, 28, 23, 59, 59));
    entry.detail = "";
    entry.targets.clear();
    const RecoveryJournal journal{{entry, journalEntry(2, utcDate(1999, 1, 1, 0, 0, 0))}};
    EXPECT_EQ(json(journal).get<RecoveryJournal>(), journal);

    const auto decoded = json::parse(validJournal).get<RecoveryJournal>();
    ASSERT_EQ(decoded.entries.size(), 1u);
    EXPECT_EQ(decoded.entries[0].id, journalEntryID(7));
    EXPECT_EQ(decoded.entries[0].createdAt, utcDate(2026, 12, 12, 5, 0, 9));
    EXPECT_EQ(decoded.entries[0].status, RecoveryJournalStatus::partial);
    EXPECT_EQ(decoded.entries[0].detail, "");
    ASSERT_EQ(decoded.entries[0].targets.size(), 2u);
    EXPECT_EQ(decoded.entries[0].targets[0].displayID, 4294967295u);
    EXPECT_EQ(decoded.entries[0].targets[0].displayName, "Studio / 27");
    // A target's id() joins the display ID and the identity text with a hyphen, here 2 and "abc".
    EXPECT_EQ(decoded.entries[0].targets[1].id(), "2-abc");
}

// Every change below makes one value of an otherwise valid journal bad; the whole journal must
// then be refused, because a half-read journal would lose entries on the next save unnoticed.
TEST(RecoveryJournalCoding, OneBadValueMakesTheWholeJournalUnreadable) {
    struct Case {
        const char* name;
        std::function<void(json&)> spoil;
    };
    // The explicit reference return type matters: without it the lambda would return a copy, and
    // the edits below would never reach the document.
    const auto entry = [](json& document) -> json& { return document["entries"][0]; };
    const auto target = [&](json& document) -> json& { return entry(document)["targets"][0]; };
    // A missing key and a null are both bad, though an empty text is not. The displayID 4294967296
    // is one above the largest value that fits, which the base document itself uses. Some rows
    // damage the second target or append a second entry, so checking only the first element of a
    // list would not be enough.
    const Case cases[] = {
        {"status pending", [&](json& d) { entry(d)["status"] = "pending"; }},
        {"status in capitals", [&](json& d) { entry(d)["status"] = "Applied"; }},
        {"detail missing", [&](json& d) { entry(d).erase("detail"); }},
        {"detail null", [&](json& d) { entry(d)["detail"] = nullptr; }},
        {"summary a number", [&](json& d) { entry(d)["summary"] = 3; }},
        {"actionTitle missing", [&](json& d) { entry(d).erase("actionTitle"); }},
        {"id missing", [&](json& d) { entry(d).erase("id"); }},
        {"id without hyphens", [&](json& d) { entry(d)["id"] = "6B1F2C3D4E5F40718293A4B5C6D70007"; }},
        {"id in braces", [&](json& d) { entry(d)["id"] = "{6B1F2C3D-4E5F-4071-8293-A4B5C6D70007}"; }},
        {"createdAt with fraction", [&](json& d) { entry(d)["createdAt"] = "2026-12-12T05:00:09.5Z"; }},
        {"createdAt without zone", [&](json& d) { entry(d)["createdAt"] = "2026-12-12T05:00:09"; }},
        {"createdAt as seconds", [&](json& d) { entry(d)["createdAt"] = 787208409; }},
        {"createdAt impossible day", [&](json& d) { entry(d)["createdAt"] = "2026-02-30T05:00:09Z"; }},
        {"targets missing", [&](json& d) { entry(d).erase("targets"); }},
        {"targets an object", [&](json& d) { entry(d)["targets"] = json::object(); }},
        {"target not an object", [&](json& d) { entry(d)["targets"][1] = "abc"; }},
        {"displayID negative", [&](json& d) { target(d)["displayID"] = -1; }},
        {"displayID beyond 32 bits", [&](json& d) { target(d)["displayID"] = 4294967296u; }},
        {"displayID fractional", [&](json& d) { target(d)["displayID"] = 2.5; }},
        {"displayID as text", [&](json& d) { target(d)["displayID"] = "2"; }},
        {"displayName missing", [&](json& d) { target(d).erase("displayName"); }},
        {"identity missing", [&](json& d) { target(d).erase("displayIdentityRawValue"); }},
        {"entry not an object", [&](json& d) { d["entries"].push_back(json::array()); }},
        {"entries missing", [&](json& d) { d.erase("entries"); }},
        {"entries an object", [&](json& d) { d["entries"] = json::object(); }},
        {"journal an array", [&](json& d) { d = d["entries"]; }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Parsed again for each row, so that the damage done by one row does not carry over to the
        // next.
        auto document = json::parse(validJournal);
        // Shows that the document is readable before it is changed, so a throw below can only come
        // from the change.
        ASSERT_NO_THROW(document.get<RecoveryJournal>());
        testCase.spoil(document);
        // The exception type is part of the check: an error of the JSON library's own type
        // escaping from the decoder would fail here.
        EXPECT_THROW(document.get<RecoveryJournal>(), JSONDecodingError);
    }
}

// What the platform's decoder also accepts: keys it does not know, lower-case UUIDs, dates with
// an offset, and whole numbers written with a fraction.
TEST(RecoveryJournalCoding, AcceptsWhatThePlatformDecoderAccepts) {
    auto document = json::parse(validJournal);
    document["writtenBy"] = "a later version";
    document["entries"][0]["note"] = true;
    document["entries"][0]["id"] = "6b1f2c3d-4e5f-4071-8293-a4b5c6d70007";
    // 14:00:09 at nine hours ahead of UTC is 05:00:09 UTC, the same moment as in the base
    // document, so the expected date does not change.
    document["entries"][0]["createdAt"] = "2026-12-12T14:00:09+09:00";
    // 2.0 is held as a floating-point number but has no fractional part, so it reads as 2, while
    // 2.5 is refused in the test above.
    document["entries"][0]["targets"][1]["displayID"] = 2.0;
    const auto decoded = document.get<RecoveryJournal>();
    EXPECT_EQ(decoded.entries[0].id, journalEntryID(7));
    EXPECT_EQ(decoded.entries[0].createdAt, utcDate(2026, 12, 12, 5, 0, 9));
    EXPECT_EQ(decoded.entries[0].targets[1].displayID, 2u);
}

TEST(RecoveryJournalCoding, UUIDTextInEitherCaseAndNothingElse) {
    EXPECT_EQ(uuidFromString("6B1F2C3D-4E5F-4071-8293-A4B5C6D70007"), journalEntryID(7));
    EXPECT_EQ(uuidFromString("6b1f2c3d-4e5f-4071-8293-a4b5c6D70007"), journalEntryID(7));
    // A random UUID ties the writer to the parser for a value that is not one of the fixtures.
    const UUID random = UUID::random();
    EXPECT_EQ(uuidFromString(random.uuidString()), random);
    // Apart from the empty text and the ones a digit short or a digit long, these have the full 36
    // characters, so a length check alone would let them through: a missing hyphen made up for by
    // an extra digit, an underscore in place of a hyphen, a letter beyond F, and a leading space
    // in place of a lost digit.
    for (const char* bad : {"", "6B1F2C3D-4E5F-4071-8293-A4B5C6D7000", "6B1F2C3D-4E5F-4071-8293-A4B5C6D700070",
                            "6B1F2C3D4E5F-4071-8293-A4B5C6D700070", "6B1F2C3D-4E5F-4071-8293_A4B5C6D70007",
                            "6B1F2C3D-4E5F-4071-8293-A4B5C6D7000G", " 6B1F2C3D-4E5F-4071-8293-A4B5C6D7000"}) {
        EXPECT_EQ(uuidFromString(bad), std::nullopt) << bad;
    }
}

} // namespace
} // namespace ulvo
