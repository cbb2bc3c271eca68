#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QScrollArea>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "Models/Panel/MenuPanelEmergencyRecovery.h"
#include "Models/Panel/MenuPanelFrame.h"
#include "Views/Components/FocusRing.h"
#include "Views/Panel/MenuPanelDisplayNameLabel.h"
#include "Views/Panel/MenuPanelEmergencyRecoveryRow.h"
#include "Views/Panel/MenuPanelHeaderView.h"
#include "Views/Panel/MenuPanelOnSimulatedWorld.h"
#include "Views/Panel/MenuPanelPaintedButton.h"
#include "Views/Panel/MenuPanelSymbol.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/ViewScreenshots.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

using MenuPanelScreenshotsTest = MenuPanelOnSimulatedWorld;

// Every language, scheme and text size: the panel takes its width from the text size, and no text
// is cut off, idle or with the emergency confirmation open.
TEST_F(MenuPanelScreenshotsTest, EveryLookFitsItsTexts) {
    struct Look {
        Language language;
        Appearance appearance;
        TextSize textSize;
        const char* name;
    };
    // Every text size in both languages, each language in both appearances.
    const Look looks[] = {
        {Language::korean, Appearance::light, TextSize::standard, "ko-light-standard"},
        {Language::english, Appearance::dark, TextSize::standard, "en-dark-standard"},
        {Language::korean, Appearance::dark, TextSize::large, "ko-dark-large"},
        {Language::english, Appearance::light, TextSize::large, "en-light-large"},
        {Language::korean, Appearance::light, TextSize::extraLarge, "ko-light-extraLarge"},
        {Language::english, Appearance::dark, TextSize::extraLarge, "en-dark-extraLarge"},
        {Language::korean, Appearance::dark, TextSize::veryLarge, "ko-dark-veryLarge"},
        {Language::english, Appearance::light, TextSize::veryLarge, "en-light-veryLarge"},
    };
    panel->show();
    for (const auto& look : looks) {
        store->storedSettings().setLanguage(look.language);
        store->storedSettings().setAppearance(look.appearance);
        store->storedSettings().setTextSize(look.textSize);
        settle();
        EXPECT_EQ(panel->width(), static_cast<int>(menuPanelSize(look.textSize).width)) << look.name;
        EXPECT_LE(panel->height(), static_cast<int>(menuPanelSize(look.textSize).heightCap)) << look.name;
        // The whole content, not only what the scroll area shows, so every section is seen.
        const auto idle = labelsThatDoNotFit(*panel);
        EXPECT_TRUE(idle.empty()) << look.name << "\n" << labelFitReport(idle);
        EXPECT_TRUE(saveViewScreenshot(*panel, std::string("menu-panel-") + look.name)) << look.name;
        EXPECT_TRUE(saveViewScreenshot(*panel->scrollArea().widget(), std::string("menu-panel-content-") + look.name));

        panel->emergencyRecoveryRow().startButton().click();
        queue->advance(1);
        settle();
        const auto confirming = labelsThatDoNotFit(*panel);
        EXPECT_TRUE(confirming.empty()) << look.name << " confirming\n" << labelFitReport(confirming);
        EXPECT_TRUE(saveViewScreenshot(*panel, std::string("menu-panel-confirm-") + look.name)) << look.name;
        panel->emergencyRecovery().clear();
        settle();
    }
}

// The columns that `image` inks inside `area`: what differs clearly from `ground`.
std::pair<int, int> inkedColumns(const QImage& image, const QRect& area, const QColor& ground) {
    int first = -1;
    int last = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green()) +
                    std::abs(pixel.blue() - ground.blue()) >
                90) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// The display menu's label is the name with the up-down chevron 4 points after it; the free space
// comes after the chevron, not between it and the name. Measured on the drawn panel, in both
// languages, at the standard and the largest text size.
TEST_F(MenuPanelScreenshotsTest, TheDisplayMenuChevronFollowsTheNameAtFourPoints) {
    panel->show();
    auto& header = panel->header();
    for (const auto language : {Language::korean, Language::english}) {
        for (const auto size : {TextSize::standard, TextSize::veryLarge}) {
            store->storedSettings().setLanguage(language);
            store->storedSettings().setTextSize(size);
            settle();
            const std::string look = std::string(language == Language::korean ? "ko" : "en") + "-" +
                                     (size == TextSize::standard ? "standard" : "veryLarge");
            SCOPED_TRACE(look);
            ASSERT_TRUE(header.showsDisplayMenu());
            // No focus ring across the name: only the name's and the chevron's own strokes count.
            if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
            settle();
            const QImage image = panel->grab().toImage();
            const auto frameOf = [&](QWidget& widget) {
                return QRect(widget.mapTo(panel.get(), QPoint(0, 0)), widget.size());
            };
            const QRect name = frameOf(header.nameLabel());
            const QRect chevron = frameOf(header.menuChevron());
            const QRect refresh = frameOf(header.refreshButton());
            const QColor ground = image.pixelColor(frameOf(header).topLeft() + QPoint(1, 1));

            // The frames: 4 points between the name and the chevron, the name no wider than its text.
            EXPECT_EQ(chevron.left() - name.right() - 1, 4);
            const QFontMetrics metrics(header.nameLabel().font());
            int widest = 0;
            for (const QString& line : header.nameLabel().linesAt(name.width()))
                widest = std::max(widest, metrics.horizontalAdvance(line));
            EXPECT_LE(name.width(), widest + 3) << "the name is stretched past its text";
            EXPECT_EQ(header.nameLabel().linesAt(name.width()).size(), 1) << "a short name stays on one line";

            // On screen: the chevron's strokes start a few pixels after the name's last letter
            // (the 4 points and the glyphs' own margins), and free space stands before the
            // refresh button.
            const auto [nameStart, nameEnd] = inkedColumns(image, name, ground);
            const auto [chevronStart, chevronEnd] = inkedColumns(image, chevron, ground);
            ASSERT_GE(nameEnd, 0);
            ASSERT_GE(chevronStart, 0);
            EXPECT_GE(chevronStart - nameEnd - 1, 4);
            EXPECT_LE(chevronStart - nameEnd - 1, 12);
            EXPECT_GE(refresh.left() - chevron.right() - 1, 16);
            EXPECT_TRUE(saveViewScreenshot(*panel, "menu-panel-header-" + look));
        }
    }
}

// The display picker in the header draws the focus ring inside its edges: the name and the chevron
// stand inside the ring, never under it, in both languages and at every text size.
TEST_F(MenuPanelScreenshotsTest, TheDisplayPickersRingGoesAroundItsNameAndChevron) {
    panel->show();
    panel->activateWindow();
    MenuPanelHeaderView& header = panel->header();
    ASSERT_TRUE(header.showsDisplayMenu()) << "three displays: the name is a menu";
    QWidget& picker = *header.nameLabel().parentWidget();
    for (const auto language : {Language::korean, Language::english}) {
        for (const auto textSize : {TextSize::standard, TextSize::veryLarge}) {
            store->storedSettings().setLanguage(language);
            store->storedSettings().setTextSize(textSize);
            settle();
            picker.setFocus(Qt::TabFocusReason);
            settle();
            const std::string name =
                std::string("menu-panel-display-picker-focused-") + rawValue(language) + "-" + rawValue(textSize);
            EXPECT_TRUE(saveViewScreenshot(header, name)) << name;
            const QRect insideRing =
                picker.rect().adjusted(focusRingWidth, focusRingWidth, -focusRingWidth, -focusRingWidth);
            for (QWidget* part :
                 {static_cast<QWidget*>(&header.nameLabel()), static_cast<QWidget*>(&header.menuChevron())}) {
                EXPECT_TRUE(insideRing.contains(part->geometry()))
                    << name << ": " << part->metaObject()->className() << " at " << part->geometry().x() << ","
                    << part->geometry().y() << " " << part->width() << "x" << part->height() << " in " << picker.width()
                    << "x" << picker.height();
            }
        }
    }
}

} // namespace
} // namespace ulvo::test
