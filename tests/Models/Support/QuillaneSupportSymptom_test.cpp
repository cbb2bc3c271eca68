/*
 * Pins the support symptoms offered in Korean and English: their ids, wording, order and where
 * each one leads. A second test changes nothing but the destination of an entry, which shows that
 * the list comparisons would notice a symptom leading to the wrong place.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Support/QuillaneSupportSymptom.h"

namespace ulvo {
namespace {

using Language = QuillaneLanguage;

TEST(SupportSymptoms, FixedListInBothLanguages) {
    const std::vector<QuillaneSupportSymptom> korean{
        {"monitor-brightness-missing", "모니터 밝기 조절이 보이지 않습니다",
         QuillaneSupportSymptomNavigate{MainWindowTarget::supportLiveHealth}},
        {"screen-color-looks-wrong", "화면 색이 이상하게 보입니다",
         QuillaneSupportSymptomNavigate{MainWindowTarget::supportRecovery}},
        {"see-onboarding-again", "시작 안내를 다시 보고 싶습니다", QuillaneSupportSymptomReopenOnboarding{}},
    };
    // Ids and destinations match the Korean list entry by entry; only the titles change with the
    // language.
    const std::vector<QuillaneSupportSymptom> english{
        {"monitor-brightness-missing", "I can't see monitor brightness control",
         QuillaneSupportSymptomNavigate{MainWindowTarget::supportLiveHealth}},
        {"screen-color-looks-wrong", "The screen color looks wrong",
         QuillaneSupportSymptomNavigate{MainWindowTarget::supportRecovery}},
        {"see-onboarding-again", "I want to see the onboarding guide again", QuillaneSupportSymptomReopenOnboarding{}},
    };
    EXPECT_EQ(QuillaneSupportSymptom::symptoms(Language::korean), korean);
    EXPECT_EQ(QuillaneSupportSymptom::symptoms(Language::english), english);
}

TEST(SupportSymptoms, EqualityComparesTheDestination) {
    const auto symptom = QuillaneSupportSymptom::symptoms(Language::korean).front();
    EXPECT_EQ(symptom, QuillaneSupportSymptom(symptom));
    auto elsewhere = symptom;
    elsewhere.destination = QuillaneSupportSymptomNavigate{MainWindowTarget::supportRecovery};
    EXPECT_NE(elsewhere, symptom);
    // Above, the destination kept its type and changed its target; here it becomes a different
    // type altogether, and equality has to notice both.
    auto onboarding = symptom;
    onboarding.destination = QuillaneSupportSymptomReopenOnboarding{};
    EXPECT_NE(onboarding, symptom);
}

} // namespace
} // namespace ulvo
