#include <QApplication>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Services/DisplayStore/CustomInputSources.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/MainWindow/Display/CustomDDCInputSourceManagementSheet.h"
#include "Views/MainWindow/Display/DisplayPageViewFixture.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/ViewScreenshots.h"

namespace ulvo {
namespace {

class DisplayPageViewScreenshotTest : public ulvo::test::DisplayPageViewFixture {};

// The Display page of the built-in panel, the 27-inch monitor that answers every control and the
// 24-inch monitor that answers brightness and contrast only (both probed), in both languages and
// both schemes, wide and narrow: saved for review, and no text may be cut off.
TEST_F(DisplayPageViewScreenshotTest, EveryKindOfDisplayInBothLanguagesAndSchemesFitsItsText) {
    ASSERT_TRUE(probe(2));
    ASSERT_TRUE(probe(3));
    struct Display {
        DisplayID id;
        const char* name;
    };
    const std::vector<Display> displays{{1, "builtin"}, {2, "full-ddc"}, {3, "brightness-only"}};
    struct Width {
        int width;
        const char* name;
    };
    for (const auto& display : displays) {
        for (const auto language : {Language::korean, Language::english}) {
            for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
                for (const auto& width : {Width{1000, "wide"}, Width{560, "narrow"}}) {
                    store().storedSettings().setLanguage(language);
                    context->setSystemColorScheme(scheme);
                    auto& page = buildPage(display.id, width.width, 1400);
                    settle();
                    const std::string name = std::string("display-page-") + display.name + "-" +
                                             (language == Language::english ? "en" : "ko") + "-" +
                                             (scheme == ColorScheme::dark ? "dark" : "light") + "-" + width.name;
                    EXPECT_TRUE(ulvo::test::saveViewScreenshot(*form, name)) << name;
                    const auto offenders = ulvo::test::labelsThatDoNotFit(page);
                    EXPECT_TRUE(offenders.empty()) << name << "\n" << ulvo::test::labelFitReport(offenders);
                    form.reset();
                }
            }
        }
    }
}

// The custom input source sheet of the 24-inch monitor (no serial number: the information notice)
// with one saved source, and of the 27-inch monitor with none (the empty placeholder).
TEST_F(DisplayPageViewScreenshotTest, TheCustomInputSheetInBothLanguagesFitsItsText) {
    ASSERT_TRUE(store().customInputSources().addCustomDDCInputSource("게임기", "0x0C", 3));
    for (const auto language : {Language::korean, Language::english}) {
        for (const DisplayID id : {DisplayID(2), DisplayID(3)}) {
            store().storedSettings().setLanguage(language);
            CustomDDCInputSourceManagementSheet sheet(*context, id, store().displayLabel(id));
            sheet.resize(600, 460);
            sheet.show();
            settle();
            const std::string name =
                "custom-input-sheet-" + std::to_string(id) + "-" + (language == Language::english ? "en" : "ko");
            EXPECT_TRUE(ulvo::test::saveViewScreenshot(sheet, name)) << name;
            EXPECT_EQ(sheet.noticeLabel().isVisibleTo(&sheet), id == 3) << name;
            const auto offenders = ulvo::test::labelsThatDoNotFit(sheet);
            EXPECT_TRUE(offenders.empty()) << name << "\n" << ulvo::test::labelFitReport(offenders);
        }
    }
}

} // namespace
} // namespace ulvo
