/*
 * Pins the list that SupportSymptom::symptoms returns in Korean and in English, and checks that
 * equality looks at the destination too. The first test compares whole vectors, so order, ids,
 * text and destinations must match. The second shows that a differing destination is enough to
 * make two symptoms unequal, which the first comparison relies on.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Support/SupportSymptom.h"

namespace ulvo {
namespace {


TEST(SupportSymptoms, FixedListInBothLanguages) {
    const std::vector<SupportSymptom> korean{
        {"monitor-brightness-missing", "모니터 밝기 조절이 보이지 않습니다",
         SupportSymptomNavigate{MainWindowTarget::supportLiveHealth}},
        {"screen-color-looks-wrong", "화면 색이 이상하게 보입니다",
         SupportSymptomNavigate{MainWindowTarget::supportRecovery}},
        {"see-onboarding-again", "시작 안내를 다시 보고 싶습니다", SupportSymptomReopenOnboarding{}},
    };
    // Ids, order and destinations repeat the Korean list; the text alone changes with the
    // language.
    const std::vector<SupportSymptom> english{
        {"monitor-brightness-missing", "I can't see monitor brightness control",
         SupportSymptomNavigate{MainWindowTarget::supportLiveHealth}},
        {"screen-color-looks-wrong", "The screen color looks wrong",
         SupportSymptomNavigate{MainWindowTarget::supportRecovery}},
        {"see-onboarding-again", "I want to see the onboarding guide again", SupportSymptomReopenOnboarding{}},
    };
    EXPECT_EQ(SupportSymptom::symptoms(Language::korean), korean);
    EXPECT_EQ(SupportSymptom::symptoms(Language::english), english);
}

TEST(SupportSymptoms, EqualityComparesTheDestination) {
    const auto symptom = SupportSymptom::symptoms(Language::korean).front();
    EXPECT_EQ(symptom, SupportSymptom(symptom));
    // Changes the destination alone, from supportLiveHealth to supportRecovery, so nothing else
    // can cause the inequality.
    auto elsewhere = symptom;
    elsewhere.destination = SupportSymptomNavigate{MainWindowTarget::supportRecovery};
    EXPECT_NE(elsewhere, symptom);
    auto onboarding = symptom;
    onboarding.destination = SupportSymptomReopenOnboarding{};
    EXPECT_NE(onboarding, symptom);
}

} // namespace
} // namespace ulvo
