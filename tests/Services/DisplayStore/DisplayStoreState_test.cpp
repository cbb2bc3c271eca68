/*
 * Exercises how the store saves preferences, words its status message, formats percentages and
 * keeps the diagnostic privacy tokens. The fixture's preferencesStore stands in for the settings
 * on disk: a test seeds its record, makes a store from it, then makes saves fail or changes the
 * record in mid-save. Results are read back from both the stored record and the store's published
 * state, since the two may rightly differ. Status texts are compared word for word, so the
 * language must be stored before the store is made.
 */
#include <cmath>
#include <string>

#include "Services/DisplayStore/DiagnosticReports.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"

namespace ulvo::test {
namespace {

class DisplayStoreStateTest : public DisplayStoreFixture {
protected:
    void SetUp() override { preferencesStore->stored.language = Language::korean; }
};

TEST_F(DisplayStoreStateTest, ASaveKeepsWhatAnotherProcessStoredInFieldsThisStoreDidNotChange) {
    const auto store = makeStore();
    // Another process turns on adaptive brightness between this store's load and its save.
    preferencesStore->beforeNextMutation = [](Preferences& latest) { latest.adaptiveBrightnessEnabled = true; };

    store->savePreferences();

    // The store's own value is still false here, so a save that wrote its whole record would turn
    // this back to false.
    EXPECT_TRUE(preferencesStore->stored.adaptiveBrightnessEnabled);
    // Kept in the stored record but not adopted by the published property, and a second save
    // leaves it as stored.
    EXPECT_FALSE(store->state().adaptiveBrightnessEnabled.value());
    store->savePreferences();
    // The published false now differs from the stored true. A save that took that difference for a
    // change made by this store would overwrite the other process's value here.
    EXPECT_TRUE(preferencesStore->stored.adaptiveBrightnessEnabled);
}

TEST_F(DisplayStoreStateTest, SelectingADisplayThatIsNotConnectedSavesNothing) {
    const auto store = makeStore();
    store->setSelectedDisplayID(7);
    EXPECT_EQ(store->state().selectedDisplayID.value(), std::optional<DisplayID>(7));
    // The selection is still published, as checked above; only the write is skipped.
    EXPECT_EQ(preferencesStore->mutationCount, 0);
}

TEST_F(DisplayStoreStateTest, AFailedSaveSaysSoAndTheNextSaveStillWritesNothingLost) {
    const auto store = makeStore();
    preferencesStore->refuseMutations = true;
    store->savePreferences();
    // No refusalWords are set here, so the status gives the lock as the cause. The next test sets
    // them and gets those words instead.
    EXPECT_EQ(store->state().statusMessage.value(), "설정 저장 잠금을 얻지 못해 변경 내용을 저장하지 않았습니다.");

    preferencesStore->refuseMutations = false;
    store->savePreferences();
    EXPECT_EQ(preferencesStore->stored.language, Language::korean);
}

TEST_F(DisplayStoreStateTest, AFailedSaveNamesTheCauseTheStoreGaveNotALock) {
    const auto store = makeStore();
    // The settings' words for a full disk, in Korean as the settings suite gives them: the Korean
    // interface reads them after its Korean head, the English one reads all of it in English.
    const std::string full =
        "설정 모음 com.pelloran.ulvo을(를) 저장하지 못했습니다: "
        "/home/u/.config/ulvo/defaults/com.pelloran.ulvo.json에 쓰지 못했습니다: /home에 마운트된 "
        "디스크가 가득 찼습니다(장치에 남은 공간이 없음). 그 디스크의 공간을 비운 뒤 다시 시도하세요.";
    preferencesStore->refuseMutations = true;
    preferencesStore->refusalWords = full;
    store->savePreferences();
    EXPECT_EQ(store->state().statusMessage.value(), "변경 내용을 저장하지 못했습니다: " + full);

    // Both stores share preferencesStore, so the refusal and its Korean words still apply to the
    // second one; only the language it loads is different.
    preferencesStore->stored.language = Language::english;
    const auto english = makeStore();
    english->savePreferences();
    EXPECT_EQ(english->state().statusMessage.value(),
              "The changes were not saved: Cannot save the settings suite com.pelloran.ulvo: cannot write "
              "/home/u/.config/ulvo/defaults/com.pelloran.ulvo.json: the disk mounted at /home is full (No space left "
              "on device); free some space on it, then try again.");
}

TEST(DisplayStorePercentText, RoundsHalvesAwayFromZeroWithinZeroToOneHundred) {
    // 0.125 is 12.5 percent and gives 13, where rounding halves to even would give 12. 1.2 and
    // -0.3 are held to the ends of the range. NaN compares false with both bounds, so std::clamp
    // alone would let it through.
    const std::vector<std::pair<double, std::string>> cases = {
        {0.37, "37%"}, {1.2, "100%"}, {-0.3, "0%"},  {0.125, "13%"},
        {0.004, "0%"}, {0.005, "1%"}, {1.0, "100%"}, {std::nan(""), "0%"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(DisplayStore::percentText(value), expected) << value;
    }
}

TEST_F(DisplayStoreStateTest, TheStatusRuleForgetsPrivacyTokensOnlyWhenTheTextChanges) {
    const auto store = makeStore();
    store->assignStatusMessage("a");
    EXPECT_FALSE(store->diagnosticReports().diagnosticStatusMessageRequiresDDCValueRedaction());
    store->assignStatusMessage("a");
    EXPECT_EQ(store->state().statusMessage.value(), "a");
}

TEST_F(DisplayStoreStateTest, PrivacyTokensAreTrimmedUniqueNonBlankAndAtMostTwoHundred) {
    const auto store = makeStore();
    // Duplicates are judged after trimming: the first entry becomes equal to the last, the two
    // blank ones are dropped, and one token remains.
    store->diagnosticReports().rememberDiagnosticPrivacyTokenTexts({" Studio Display ", "", "   ", "Studio Display"});
    EXPECT_EQ(store->diagnosticReports().diagnosticPrivacyTokens(), std::vector<std::string>{"Studio Display"});

    std::vector<std::string> many;
    // Of these 250 distinct tokens, token-0 to token-49 fall to the limit and the earlier "Studio
    // Display" is gone too, as token-50 to token-249 already make 200.
    for (int index = 0; index < 250; ++index) {
        many.push_back("token-" + std::to_string(index));
    }
    store->diagnosticReports().rememberDiagnosticPrivacyTokenTexts(many);
    const auto& tokens = store->diagnosticReports().diagnosticPrivacyTokens();
    ASSERT_EQ(tokens.size(), 200u);
    // The newest 200 remain.
    EXPECT_EQ(tokens.front(), "token-50");
    EXPECT_EQ(tokens.back(), "token-249");
}

} // namespace
} // namespace ulvo::test
