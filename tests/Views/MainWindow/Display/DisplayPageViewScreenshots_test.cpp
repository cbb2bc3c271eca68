#include <QApplication>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>
#include <vector>

#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Services/DisplayStore/CustomInputSources.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/MainWindow/Display/CustomDDCInputSourceManagementSheet.h"
#include "Views/MainWindow/Display/DisplayResolutionSection.h"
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

// The rows of `label`'s pixels that differ from its corner's (its text's ink), in `section`'s
// coordinates; empty when it draws nothing.
std::pair<int, int> inkRowsOfLabel(QLabel& label, QWidget& section) {
    const QImage image = label.grab().toImage();
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == image.pixel(0, 0)) continue;
            if (top < 0) top = y;
            bottom = y;
            break;
        }
    }
    const int offset = label.mapTo(&section, QPoint(0, 0)).y();
    return top < 0 ? std::pair(-1, -1) : std::pair(top + offset, bottom + offset);
}

// A mode whose rate the desktop does not give (X11 reports 0 for some modes, Xvfb for all) shows
// the dash of an unknown value across the middle of the current value: at the value's foot it
// read as an underscore. A known rate stays at the value's foot.
TEST_F(DisplayPageViewScreenshotTest, AnUnknownRefreshRateIsADashAtTheValuesMiddle) {
    ASSERT_TRUE(queue().runUntil([&] {
        const auto& displays = state().displays.value();
        return displays.size() == 3 && std::all_of(displays.begin(), displays.end(),
                                                   [](const DisplaySnapshot& shown) { return !shown.modes.empty(); });
    }));
    platform::sim::SimulatedWorldFile(platform::sim::SimulatedWorldFile::defaultPath())
        .modify([](nlohmann::json& world) {
            for (auto& mode : world["displays"][1]["modes"]) mode["refreshRate"] = 0;
        });
    store().refresh(RefreshIntent::explicitUserRefresh);
    ASSERT_TRUE(queue().runUntil([&] {
        for (const auto& shown : state().displays.value()) {
            if (shown.id == 2) return shown.currentMode && shown.currentMode->refreshRate == 0;
        }
        return false;
    }));
    for (const auto language : {Language::korean, Language::english}) {
        for (const DisplayID id : {DisplayID(2), DisplayID(3)}) {
            store().storedSettings().setLanguage(language);
            DisplayResolutionSection& section = buildPage(id).resolution();
            settle();
            const std::string name = "display-page-refresh-rate-" + std::to_string(id) + "-" + rawValue(language);
            EXPECT_TRUE(ulvo::test::saveViewScreenshot(section, name)) << name;
            const auto value = inkRowsOfLabel(section.currentValueLabel(), section);
            const auto rate = inkRowsOfLabel(section.refreshRateLabel(), section);
            ASSERT_GE(value.first, 0) << name;
            ASSERT_GE(rate.first, 0) << name;
            if (id == 2) {
                EXPECT_EQ(section.refreshRateLabel().text().toStdString(), "—") << name;
                // The dash lies in the middle half of the value's digits.
                const int quarter = (value.second - value.first) / 4;
                EXPECT_GE(rate.first, value.first + quarter) << name;
                EXPECT_LE(rate.second, value.second - quarter) << name;
            } else {
                EXPECT_EQ(section.refreshRateLabel().text().toStdString(), "60Hz") << name;
                EXPECT_GT(rate.second, value.second - (value.second - value.first) / 4) << name << ": at the foot";
            }
            form.reset();
        }
    }
}

} // namespace
} // namespace ulvo
