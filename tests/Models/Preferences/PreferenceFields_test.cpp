#include "Models/Preferences/PreferenceFields.h"

#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/Preferences/PreferencesFixtures.h"
#include "Models/Preferences/Preferences.h"

namespace ulvo {
namespace {

// The record's members come from the table; one declared beside it would be missed by every
// walk (coding, merge, the store's mirrors, reset, import). A record of the table's members
// alone has the record's size only when there is no other member.
struct PreferenceTableMirror {
#define ULVO_MIRROR_PREFERENCE(Type, member, defaultValue, key, coder, carriage, published) Type member;
    ULVO_PREFERENCE_FIELDS(ULVO_MIRROR_PREFERENCE)
#undef ULVO_MIRROR_PREFERENCE
};
static_assert(sizeof(PreferenceTableMirror) == sizeof(Preferences),
              "every member of Preferences is declared in the table");

// Two rows with one key would write one field over the other; a key without a row is a field
// that the coders lose.
TEST(PreferenceTable, EveryFieldHasItsOwnKeyAndTheFullRecordSetsEveryField) {
    const auto full = test::everyFieldOffItsDefault();
    const auto defaults = Preferences::defaults();
    const nlohmann::json stored = full;
    std::set<std::string> keys;
    forEachPreferenceField([&]<typename Field>(Field field) {
        EXPECT_TRUE(keys.insert(field.key).second) << field.key << " is the key of two fields";
        EXPECT_TRUE(stored.contains(field.key)) << field.key;
        EXPECT_FALSE(full.*Field::member == defaults.*Field::member) << field.key << " is at its default";
    });
    EXPECT_EQ(keys.size(), stored.size());
}

TEST(PreferenceTable, EveryFieldSurvivesTheMergeAndBothCodings) {
    const auto full = test::everyFieldOffItsDefault();
    const auto defaults = Preferences::defaults();
    // A writer that changed every field wins everywhere; one that changed nothing leaves the
    // latest record whole.
    EXPECT_EQ(Preferences::mergingChanges(defaults, full, defaults), full);
    EXPECT_EQ(Preferences::mergingChanges(full, full, defaults), defaults);

    for (const auto coding : {Preferences::Coding::storedRecord, Preferences::Coding::settingsDocument}) {
        nlohmann::json written;
        encodePreferences(written, full, coding);
        EXPECT_EQ(Preferences::decoded(written, {"en-US"}, coding), full)
            << (coding == Preferences::Coding::storedRecord ? "stored record" : "settings document");
    }
}

} // namespace
} // namespace ulvo
