#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QVariantAnimation>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QImage>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "Models/DDC/DDCWriteKey.h"
#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Models/MainWindow/Display/CustomDDCInputSourceSheetModel.h"
#include "Platform/Linux/Gnome/GnomeProblemTexts.h"
#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Platform/Simulated/SimulatedWorldFields.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Services/DisplayStore/CustomInputSources.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/Components/DDCCapabilityBadgeInlineView.h"
#include "Views/Components/SegmentedPicker.h"
#include "Views/MainWindow/Display/ColorPathLabSection.h"
#include "Views/MainWindow/Display/VCPDumpCard.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/NativeSliderRow.h"
#include "Views/Components/AdjustmentNudgeButton.h"
#include "Views/Components/NumericAdjustmentInputField.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/StepSlider.h"
#include "Views/MainWindow/Display/CustomDDCInputSourceManagementSheet.h"
#include "Views/MainWindow/Display/DisplayMonitorCapabilityCardView.h"
#include "Views/MainWindow/Display/DisplayMonitorControlsSection.h"
#include "Views/MainWindow/Display/DisplayResolutionSection.h"
#include "Views/MainWindow/Display/SDRHDRAutoProfileEditor.h"
#include "Views/Support/DrawnTextHeight.h"
#include "Views/MainWindow/Display/DisplayUnverifiedCapabilityGuidanceView.h"
#include "Views/MainWindow/Display/DisplayPageViewFixture.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/Support/ReturningUserMainWindow.h"
#include "Views/Support/LabelFit.h"
#include "Support/Fakes/FakeBacklightPlatform.h"
#include "Support/Fakes/FakeGammaPlatform.h"

namespace ulvo {
namespace {

class DisplayPageViewTest : public ulvo::test::DisplayPageViewFixture {
protected:
    // The menu entry with this text, searched through submenus.
    static QAction* displayPageAction(QMenu& menu, const QString& text) {
        for (QAction* action : menu.actions()) {
            if (action->text() == text) return action;
            if (action->menu()) {
                if (QAction* inner = displayPageAction(*action->menu(), text)) return inner;
            }
        }
        return nullptr;
    }
    std::optional<DDCWriteStatus> writeStatus(DisplayID displayID, DDCVCPCode code) {
        const auto& statuses = state().ddcWriteStatuses.value();
        const auto found = statuses.find(DDCWriteKey{displayID, code});
        if (found == statuses.end()) return std::nullopt;
        return found->second;
    }
    bool waitForWrite(DisplayID displayID, DDCVCPCode code) {
        const bool done = queue().runUntil([&] {
            const auto status = writeStatus(displayID, code);
            return status && status->phase != DDCWriteStatusPhase::pending &&
                   !store().monitorControls().isDDCBusy(displayID);
        });
        settle();
        return done;
    }
};

TEST_F(DisplayPageViewTest, TheBuiltInPanelHasNoMonitorCardAndOffersItsOwnBrightness) {
    auto& page = buildPage(1);
    EXPECT_EQ(page.capabilityCard(), nullptr);
    auto* brightness = page.monitorControls().builtInBrightnessRow();
    ASSERT_NE(brightness, nullptr);
    EXPECT_EQ(brightness->displayedValueText(), "75%");
    EXPECT_TRUE(page.monitorControls().ddcRows().empty());
    EXPECT_FALSE(page.monitorControls().inputBlock().isVisibleTo(&page));
    EXPECT_FALSE(page.guidance().isVisibleTo(&page)) << "a display with a platform brightness answers";
}

// The platform services of the fixture below, made before the store that is given them: a
// built-in panel whose kernel offers no backlight (as a virtual or nested display has none) on a
// desktop that gives programs no colour tables (GNOME's words).
struct PanelWithoutBacklightServices {
    std::shared_ptr<ulvo::test::FakeBacklightPlatform> backlight_ = std::make_shared<ulvo::test::FakeBacklightPlatform>();
    std::shared_ptr<ulvo::test::FakeGammaPlatform> gamma_ = [] {
        auto gamma = std::make_shared<ulvo::test::FakeGammaPlatform>();
        gamma->capacity = 0;
        gamma->reason = std::string(platform::GnomeProblemTexts::colourTablesWithheld);
        return gamma;
    }();
};

class BuiltInPanelWithoutBacklightTest : protected PanelWithoutBacklightServices,
                                         public ulvo::test::DisplayPageViewFixture {
protected:
    BuiltInPanelWithoutBacklightTest()
        : DisplayPageViewFixture([backlight = backlight_, gamma = gamma_](platform::PlatformServices& services) {
              services.backlight = backlight;
              services.gamma = gamma;
          }) {}
};

// A built-in panel is dimmed by its backlight, never over DDC/CI: its page speaks of the
// backlight, names no monitor menu, hub or cable, and does not offer colour the desktop withholds.
TEST_F(BuiltInPanelWithoutBacklightTest, ItsGuidanceIsTheBuiltInPanelsAndPromisesNoColourTheDesktopWithholds) {
    struct LanguageCase {
        Language language;
        std::string title;
        std::string firstStep;
        std::vector<std::string> foreign;
    };
    const LanguageCase cases[] = {
        {Language::english,
         "This built-in display's brightness can't be adjusted here",
         "In a terminal, ls /sys/class/backlight lists the backlights the kernel offers.",
         {"DDC", "hub", "cable", "monitor's own settings", "Adjust tab"}},
        {Language::korean,
         "이 내장 디스플레이의 밝기는 여기서 조절할 수 없습니다",
         "터미널에서 ls /sys/class/backlight로 커널이 제공하는 백라이트를 확인합니다",
         {"DDC", "허브", "케이블", "모니터 설정", "조정 화면"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.language));
        store().storedSettings().setLanguage(c.language);
        auto& page = buildPage(1);
        ASSERT_TRUE(state().softwareColorUnavailableReasons.value().contains(1));
        auto& guidance = page.guidance();
        ASSERT_TRUE(guidance.isVisibleTo(&page)) << "a panel without a readable brightness gets the card";
        EXPECT_EQ(guidance.titleLabel().text().toStdString(), c.title);
        const auto steps = guidance.stepTexts();
        ASSERT_EQ(steps.size(), 3u);
        EXPECT_EQ(steps.front().toStdString(), c.firstStep);
        std::string shown = guidance.titleLabel().text().toStdString() + "\n" +
                            guidance.explanationLabel().text().toStdString();
        for (const auto& step : steps) shown += "\n" + step.toStdString();
        for (const auto& word : c.foreign) EXPECT_EQ(shown.find(word), std::string::npos) << word << " in\n" << shown;
        form.reset();
    }
}

TEST_F(DisplayPageViewTest, AProbeTurnsTheUnverifiedMonitorIntoItsControls) {
    auto& page = buildPage(2);
    auto* card = page.capabilityCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->probeButton().text(), "가능 여부 확인");
    ASSERT_EQ(card->rowTexts().size(), 4u);
    for (const auto& row : card->rowTexts()) EXPECT_EQ(row.second, "확인 필요");
    EXPECT_FALSE(page.guidance().isVisibleTo(&page)) << "before a check nothing says the monitor does not answer";
    EXPECT_TRUE(page.monitorControls().ddcRows().empty());

    card->probeButton().click();
    settle();
    EXPECT_FALSE(card->probeButton().isEnabled()) << "no second probe while one runs";
    EXPECT_EQ(card->probeButton().text(), "확인 중…");
    ASSERT_TRUE(queue().runUntil(
        [&] { return state().ddcSnapshots.value().count(2) == 1 && !store().monitorControls().isDDCBusy(2); }));
    settle();

    EXPECT_TRUE(card->probeButton().isEnabled());
    EXPECT_EQ(card->rowTexts()[0].second, "직접 제어 가능");
    EXPECT_FALSE(page.guidance().isVisibleTo(&page));
    const auto rows = page.monitorControls().ddcRows();
    ASSERT_EQ(rows.size(), 2u) << "brightness and contrast only";
    EXPECT_TRUE(page.monitorControls().inputBlock().isVisibleTo(&page));
    // Tab reaches the rows that appeared in the order they are drawn: brightness, contrast, then
    // the input menu below them.
    const auto tabPlace = [&page](const QWidget& target) {
        int place = 0;
        for (QWidget* widget = page.nextInFocusChain(); widget != &page && place < 10000;
             widget = widget->nextInFocusChain(), ++place) {
            if (widget == &target) return place;
        }
        return -1;
    };
    const int brightnessPlace = tabPlace(rows[0]->slider());
    const int contrastPlace = tabPlace(rows[1]->slider());
    const int inputPlace = tabPlace(page.monitorControls().inputMenuButton());
    ASSERT_GE(brightnessPlace, 0);
    EXPECT_LT(brightnessPlace, contrastPlace);
    EXPECT_LT(contrastPlace, inputPlace) << "the monitor's sliders come before the input menu drawn under them";

    // Contrast committed from the slider is written to the monitor.
    rows[1]->slider().setValue(30);
    settle();
    ASSERT_TRUE(waitForWrite(2, DDCVCPCode::contrast));
    EXPECT_EQ(writeStatus(2, DDCVCPCode::contrast)->phase, DDCWriteStatusPhase::succeeded);
    const auto contrast = state().ddcSnapshots.value().at(2).values.at(DDCVCPCode::contrast);
    EXPECT_EQ(writeStatus(2, DDCVCPCode::contrast)->requestedRawValue, contrast.scaledValue(0.30));
}

// A monitor's brightness written from its row changes what the row and the write's status show,
// not the parts of the page that only say what the monitor answers: the colour-path lab and the
// VCP dump card keep their buttons rather than building them again at every press (each press
// had rebuilt both, a large share of what a held key cost the interface).
TEST_F(DisplayPageViewTest, AMonitorBrightnessWriteBuildsNoOtherPartOfThePageAgain) {
    auto& page = buildPage(2);
    ASSERT_TRUE(probe(2));
    ColorPathLabSection* lab = nullptr;
    VCPDumpCard* dump = nullptr;
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        if (auto* found = dynamic_cast<ColorPathLabSection*>(widget)) lab = found;
        if (auto* found = dynamic_cast<VCPDumpCard*>(widget)) dump = found;
    }
    ASSERT_NE(lab, nullptr);
    ASSERT_NE(dump, nullptr);
    ASSERT_NE(lab->monitorCheckButton(), nullptr);
    ASSERT_GT(dump->privacyPicker().count(), 0);
    const QPointer<QWidget> labButton = lab->monitorCheckButton();
    const QPointer<QWidget> dumpSegment = dump->privacyPicker().segment(0);
    for (const int percent : {30, 60}) {
        SCOPED_TRACE(percent);
        const auto rows = page.monitorControls().ddcRows();
        ASSERT_FALSE(rows.empty());
        rows[0]->slider().setValue(percent);
        // The write, after the spacing of the monitor's lane, and its read-back.
        for (int step = 0; step < 20; ++step) {
            queue().advance(0.05);
            settle();
        }
        ASSERT_TRUE(waitForWrite(2, DDCVCPCode::brightness));
        EXPECT_EQ(writeStatus(2, DDCVCPCode::brightness)->phase, DDCWriteStatusPhase::succeeded);
        EXPECT_EQ(lab->monitorCheckButton(), labButton.data()) << "the lab was built again";
        EXPECT_FALSE(dumpSegment.isNull()) << "the dump card's privacy choices were built again";
        EXPECT_EQ(dump->privacyPicker().segment(0), dumpSegment.data());
    }
    // What the lab does show still follows the monitor: a check running disables its button.
    store().monitorControls().probeDDC(2);
    settle();
    EXPECT_FALSE(lab->monitorCheckButton()->isEnabled());
    ASSERT_TRUE(queue().runUntil([&] { return !store().monitorControls().isDDCBusy(2); }));
    settle();
    EXPECT_TRUE(lab->monitorCheckButton()->isEnabled());
}

// Arrow keys on the monitor's brightness write to the monitor; each write re-renders the section
// (the row is busy, then free again). The slider keeps the keyboard focus and the page its place
// throughout, so every press goes to the monitor's brightness.
TEST_F(DisplayPageViewTest, TheMonitorSliderKeepsTheKeyboardFocusAndThePageItsPlaceThroughItsWrites) {
    auto& page = buildPage(2, 1000, 520);
    ASSERT_TRUE(probe(2));
    const auto rows = page.monitorControls().ddcRows();
    ASSERT_EQ(rows.size(), 2u);
    StepSlider& slider = rows[0]->slider();
    QScrollBar& bar = *form->scrollArea().verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0) << "the page scrolls";
    bar.setValue(std::min(bar.maximum(), slider.mapTo(form->scrollArea().widget(), QPoint(0, 0)).y() - 120));
    QApplication::setActiveWindow(form.get());
    slider.setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), &slider);
    const int scrolled = bar.value();
    ASSERT_GT(scrolled, 0);
    const auto brightness = [&] {
        return state().ddcSnapshots.value().at(2).values.at(DDCVCPCode::brightness).current;
    };
    const auto contrast = state().ddcSnapshots.value().at(2).values.at(DDCVCPCode::contrast).current;
    auto written = brightness();
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        // The monitor takes writes some time apart: virtual time moves on until this one is done.
        const auto done = [&] {
            const auto status = writeStatus(2, DDCVCPCode::brightness);
            return brightness() != written && status && status->phase != DDCWriteStatusPhase::pending &&
                   !store().monitorControls().isDDCBusy(2);
        };
        for (int step = 0; step < 40 && !done(); ++step) {
            queue().advance(0.05);
            (void)queue().runUntil(done, std::chrono::milliseconds(100));
        }
        settle();
        EXPECT_GT(brightness(), written) << "the press reached the monitor's brightness";
        written = brightness();
        EXPECT_EQ(QApplication::focusWidget(), &slider) << "the focus stays on the slider";
        EXPECT_EQ(bar.value(), scrolled) << "the page does not move";
    }
    EXPECT_EQ(state().ddcSnapshots.value().at(2).values.at(DDCVCPCode::contrast).current, contrast);
}

// The built-in panel's brightness, stepped by keys: the write re-renders the section, and the
// slider keeps the keyboard focus for the next press (it had lost it after the first write).
TEST_F(DisplayPageViewTest, TheBuiltInBrightnessSliderKeepsTheKeyboardFocusThroughItsWrites) {
    auto& page = buildPage(1, 1000, 700);
    NativeSliderRow* row = page.monitorControls().builtInBrightnessRow();
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->isVisibleTo(&page));
    StepSlider& slider = row->slider();
    QApplication::setActiveWindow(form.get());
    slider.setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), &slider);
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        const int before = slider.value();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        for (int step = 0; step < 20; ++step) {
            queue().advance(0.05);
            settle();
        }
        EXPECT_EQ(QApplication::focusWidget(), &slider) << "the focus stays on the slider";
        EXPECT_GT(slider.value(), before) << "the press moved the brightness";
    }
}

TEST_F(DisplayPageViewTest, TheGuidanceSpeaksTheInterfaceLanguageAndItsLinksLeadToTheLiveStatus) {
    store().storedSettings().setLanguage(Language::english);
    // A monitor that stopped answering, checked once.
    const auto fault = platform::sim::runSimulatedWorldCommand({"fault", "2", "noReply", "true"});
    ASSERT_EQ(fault.exitStatus, 0) << fault.standardError;
    auto& page = buildPage(2);
    auto& guidance = page.guidance();
    EXPECT_FALSE(guidance.isVisibleTo(&page));
    page.capabilityCard()->probeButton().click();
    ASSERT_TRUE(queue().runUntil([&] {
        queue().advance(1);
        return state().ddcSnapshots.value().count(2) == 1 && !store().monitorControls().isDDCBusy(2);
    }));
    settle();
    ASSERT_TRUE(guidance.isVisibleTo(&page));
    EXPECT_EQ(guidance.titleLabel().text(), "Monitor brightness can't be adjusted here");
    ASSERT_EQ(guidance.stepTexts().size(), 3u);
    EXPECT_EQ(guidance.stepTexts()[1], "Remove any hub or dock and connect straight to the computer.");

    std::vector<std::string> notices;
    const int token = MainWindowNavigationRequests::addTargetRequestObserver(
        [&notices](const std::string& target) { notices.push_back(target); });
    for (QPushButton* link : {&guidance.detailButton(), &page.capabilityCard()->liveStatusLink()}) {
        MainWindowNavigationRequests::setPendingTarget(std::nullopt);
        link->click();
        EXPECT_EQ(MainWindowNavigationRequests::pendingTarget(), MainWindowTarget::supportLiveHealth);
    }
    MainWindowNavigationRequests::removeTargetRequestObserver(token);
    MainWindowNavigationRequests::setPendingTarget(std::nullopt);
    EXPECT_EQ(notices, (std::vector<std::string>{"supportLiveHealth", "supportLiveHealth"}));

    // Check again asks the monitor again, and both its button and the card's show the check running.
    guidance.recheckButton().click();
    settle();
    EXPECT_TRUE(store().monitorControls().isDDCProbeActivityBusy(2));
    EXPECT_EQ(guidance.recheckButton().text(), "Checking…");
    EXPECT_FALSE(guidance.recheckButton().isEnabled());
    EXPECT_EQ(page.capabilityCard()->probeButton().text(), "Checking…");
    ASSERT_TRUE(queue().runUntil([&] {
        queue().advance(1);
        return !store().monitorControls().isDDCBusy(2);
    }));
    settle();
    EXPECT_EQ(guidance.recheckButton().text(), "Check again");
    EXPECT_TRUE(guidance.recheckButton().isEnabled());
}

// The colour profile section and the card inside it are two things and read as two in English
// too: a heading repeated by the card under it reads as a fault.
TEST_F(DisplayPageViewTest, TheColourProfileSectionAndItsCardHaveDifferentEnglishTitles) {
    store().storedSettings().setLanguage(Language::english);
    auto& page = buildPage(1);
    int shown = 0;
    for (const auto* label : page.findChildren<QLabel*>())
        if (label->isVisibleTo(&page) && label->text() == QStringLiteral("Color Profile")) ++shown;
    EXPECT_EQ(shown, 1);
}

TEST_F(DisplayPageViewTest, TheAdvancedDisclosureKeepsItsStateAcrossDisplaysAndNarrowCardsStackTheirButtons) {
    buildPage(2);
    ASSERT_FALSE(page().advancedDetails().isExpanded());
    page().advancedDetails().titleButton()->click();
    settle();
    EXPECT_TRUE(page().advancedDetails().isExpanded());
    form->setDisplayID(3);
    settle();
    EXPECT_TRUE(page().advancedDetails().isExpanded()) << "the form keeps it while it exists";
    EXPECT_TRUE(page().advancedContentLayout()->parentWidget()->isVisibleTo(&page()));

    ASSERT_NE(page().capabilityCard(), nullptr);
    EXPECT_FALSE(page().capabilityCard()->stacksBadgeRow());
    form->resize(330, 900);
    settle();
    EXPECT_TRUE(page().capabilityCard()->stacksBadgeRow()) << "a narrow card puts its buttons under the badge";
}

// The SDR/HDR setup group inside the colour profile card is headed in the caption style,
// semibold: its heading is drawn as tall as that style draws it, shorter than a headline.
TEST_F(DisplayPageViewTest, TheSDRHDRSetupGroupIsHeadedInTheCaptionStyle) {
    buildPage(2);
    SDRHDRAutoProfileEditor* editor = nullptr;
    for (auto* widget : page().findChildren<QWidget*>())
        if (auto* found = dynamic_cast<SDRHDRAutoProfileEditor*>(widget)) editor = found;
    ASSERT_NE(editor, nullptr);
    QAbstractButton& heading = *editor->setupDisclosure().titleButton();
    ASSERT_TRUE(heading.isVisible());
    const int caption =
        ulvo::test::textInkHeight(heading.text(), context->font(FontStyle::caption, FontWeight::semibold));
    const int headline =
        ulvo::test::textInkHeight(heading.text(), context->font(FontStyle::headline, FontWeight::semibold));
    ASSERT_LT(caption, headline);
    EXPECT_NEAR(ulvo::test::drawnTitleInkHeight(heading), caption, 1);
}

// The advanced disclosure's caption is part of its title row: drawn inside the row a click
// toggles, not as a label beside it. Opening it unrolls the advanced cards with the chevron over
// 0.12 s, driven here by the animation's own clock.
TEST_F(DisplayPageViewTest, TheAdvancedCaptionIsInsideItsClickAreaAndTheCardsUnrollWithTheChevron) {
    buildPage(2);
    DisclosureGroup& group = page().advancedDetails();
    QAbstractButton& row = *group.titleButton();
    const QString caption = QStringLiteral("상태를 읽고, 일부 실험은 확인 후 창 시스템 화면 설정을 바꿉니다.");
    for (auto* label : page().findChildren<QLabel*>()) {
        EXPECT_FALSE(label->isVisible() && label->text() == caption) << "the caption is a label outside the row";
    }
    // The caption's line, under the title's, holds ink inside the row.
    const int titleLine = QFontMetrics(row.font()).height();
    ASSERT_GT(row.height(), titleLine + QFontMetrics(context->font(FontStyle::caption)).height())
        << "the row holds the title and the caption";
    const QImage drawn = row.grab().toImage();
    const int captionTop = 4 + titleLine + 3;
    int ink = 0;
    for (int y = captionTop; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) ink += qAlpha(drawn.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_GT(ink, 50) << "the caption is drawn in the row";

    // A click on the caption's line opens the group, and the cards unroll from nothing.
    ASSERT_FALSE(group.isExpanded());
    QWidget& cards = *page().advancedContentLayout()->parentWidget();
    const QPoint onCaption(row.width() / 3, (captionTop + row.height()) / 2);
    QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, onCaption);
    ASSERT_TRUE(group.isExpanded());
    ASSERT_EQ(group.animation().state(), QAbstractAnimation::Running);
    group.animation().pause();
    EXPECT_EQ(group.animation().duration(), 120);
    group.animation().setCurrentTime(60);
    settle();
    const int halfWay = cards.height();
    EXPECT_GT(halfWay, 0) << "half-way, part of the cards shows";
    EXPECT_GT(group.chevronAngle(), 0);
    EXPECT_LT(group.chevronAngle(), 90);
    group.animation().setCurrentTime(120);
    settle();
    EXPECT_EQ(group.animation().state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(group.chevronAngle(), 90);
    // The page grows through the scroll area's layout in one more round.
    settle();
    const int whole = cards.height();
    const int full = cards.hasHeightForWidth() ? cards.heightForWidth(cards.width()) : cards.sizeHint().height();
    EXPECT_GE(whole, full - 1) << "at the end, the whole of the cards shows";
    EXPECT_LT(halfWay, whole - 20) << "half-way, not all of the cards shows";
}

// Quick presses of + while the monitor has not yet taken the last value all count: the row stays
// enabled, each press adds a step to the value waiting for the monitor (the write queue keeps one
// write per control and replaces its value), the row shows that value, and the monitor ends at
// the sum of the presses.
TEST_F(DisplayPageViewTest, PressesWhileAMonitorWriteIsPendingAddUpToWhatTheMonitorGets) {
    auto& page = buildPage(2);
    ASSERT_TRUE(probe(2));
    const auto rows = page.monitorControls().ddcRows();
    ASSERT_FALSE(rows.empty());
    NativeSliderRow& brightness = *rows[0];
    ASSERT_EQ(brightness.displayedValueText(), "50%");
    const auto monitorBrightness = [this] {
        const auto file = platform::sim::SimulatedWorldFile(world.folder() / "world.json").read();
        for (const auto& monitor : file.at("monitors")) {
            if (monitor.at("displayUUID") == file.at("displays").at(1).at("uuid"))
                return monitor.at("vcp").at("16").at("current").get<int>();
        }
        return -1;
    };

    click(brightness.incrementButton());
    ASSERT_TRUE(waitForWrite(2, DDCVCPCode::brightness));
    ASSERT_EQ(monitorBrightness(), 51);
    // The monitor now rests between writes (virtual time stands still): the next write waits.
    click(brightness.incrementButton());
    ASSERT_EQ(writeStatus(2, DDCVCPCode::brightness)->phase, DDCWriteStatusPhase::pending);
    EXPECT_TRUE(brightness.isEnabled()) << "a pending write does not hold the row";
    EXPECT_TRUE(brightness.incrementButton().isEnabled());
    click(brightness.incrementButton());
    click(brightness.incrementButton());
    EXPECT_EQ(brightness.displayedValueText(), "54%");
    EXPECT_EQ(brightness.numericInputField().textBox().text(), QStringLiteral("54"));
    EXPECT_EQ(writeStatus(2, DDCVCPCode::brightness)->phase, DDCWriteStatusPhase::pending);

    ASSERT_TRUE(queue().runUntil([&] {
        queue().advance(1);
        const auto status = writeStatus(2, DDCVCPCode::brightness);
        return status && status->phase != DDCWriteStatusPhase::pending && !store().monitorControls().isDDCBusy(2);
    }));
    settle();
    EXPECT_EQ(writeStatus(2, DDCVCPCode::brightness)->phase, DDCWriteStatusPhase::succeeded);
    EXPECT_EQ(monitorBrightness(), 54) << "every press reached the monitor";
    EXPECT_EQ(brightness.displayedValueText(), "54%");
    EXPECT_EQ(brightness.numericInputField().textBox().text(), QStringLiteral("54"));
}

TEST_F(DisplayPageViewTest, ABuiltInInputSwitchesAtOnce) {
    auto& page = buildPage(2);
    ASSERT_TRUE(probe(2));
    QAction* hdmi = displayPageAction(page.monitorControls().inputMenu(), QStringLiteral("HDMI-1"));
    ASSERT_NE(hdmi, nullptr);
    hdmi->trigger();
    EXPECT_FALSE(confirmations->pending().value().has_value());
    ASSERT_TRUE(waitForWrite(2, DDCVCPCode::inputSource));
    EXPECT_EQ(writeStatus(2, DDCVCPCode::inputSource)->requestedRawValue, 17);
    EXPECT_EQ(writeStatus(2, DDCVCPCode::inputSource)->phase, DDCWriteStatusPhase::succeeded);
    EXPECT_EQ(page.monitorControls().inputMenuButton().text(), "현재: HDMI-1");
}

TEST_F(DisplayPageViewTest, ACustomInputSwitchesOnlyAfterConfirmation) {
    auto& page = buildPage(2);
    ASSERT_TRUE(probe(2));
    // The simulated monitor takes input values up to 18; 12 is none of the built-in ones.
    ASSERT_TRUE(store().customInputSources().addCustomDDCInputSource("Console", "0x0C", 2));
    settle();
    auto& controls = page.monitorControls();

    QAction* custom = displayPageAction(controls.inputMenu(), QStringLiteral("Console · 12 · 0x0C"));
    ASSERT_NE(custom, nullptr);
    ASSERT_TRUE(custom->isEnabled());
    custom->trigger();
    ASSERT_TRUE(confirmations->pending().value().has_value());
    EXPECT_EQ(confirmations->pending().value()->targetName, "Console · 12 · 0x0C");
    EXPECT_FALSE(writeStatus(2, DDCVCPCode::inputSource)) << "nothing is written before the user confirms";

    // A second request while one is pending is dropped.
    const auto firstID = confirmations->pending().value()->id;
    custom->trigger();
    EXPECT_EQ(confirmations->pending().value()->id, firstID);

    confirmations->confirmPending();
    ASSERT_TRUE(waitForWrite(2, DDCVCPCode::inputSource));
    EXPECT_EQ(writeStatus(2, DDCVCPCode::inputSource)->requestedRawValue, 12);
    EXPECT_EQ(writeStatus(2, DDCVCPCode::inputSource)->phase, DDCWriteStatusPhase::succeeded)
        << writeStatus(2, DDCVCPCode::inputSource)->message.value_or("") << " / " << state().statusMessage.value();
    EXPECT_EQ(controls.inputMenuButton().text(), "현재: Console · 12 · 0x0C");

    // The chip copies the value label, replacing what the clipboard held.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    const auto copies = controls.chipCopyButtons();
    ASSERT_EQ(copies.size(), 1u);
    copies[0]->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12 · 0x0C");
}

// A monitor write renders the section again, but its input menu and source chips stay the same:
// a menu open over the page keeps the items under the pointer, and a chip's copy button keeps the
// keyboard focus, through every brightness step.
TEST_F(DisplayPageViewTest, AMonitorWriteKeepsTheInputMenuItemsAndTheChipWithTheFocus) {
    auto& page = buildPage(2);
    ASSERT_TRUE(probe(2));
    ASSERT_TRUE(store().customInputSources().addCustomDDCInputSource("Console", "0x0C", 2));
    settle();
    auto& controls = page.monitorControls();
    const QPointer<QAction> hdmi = displayPageAction(controls.inputMenu(), QStringLiteral("HDMI-1"));
    ASSERT_FALSE(hdmi.isNull());
    const auto menuItems = controls.inputMenu().actions().size();
    ASSERT_EQ(controls.chipCopyButtons().size(), 1u);
    const QPointer<QPushButton> copy = controls.chipCopyButtons()[0];
    QApplication::setActiveWindow(copy->window());
    copy->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(copy->hasFocus());

    for (const double level : {0.3, 0.6}) {
        ASSERT_TRUE(store().monitorControls().setDDCControl(DDCVCPCode::brightness, level, 2));
        ASSERT_TRUE(queue().runUntil([&] {
            queue().advance(1);
            const auto status = writeStatus(2, DDCVCPCode::brightness);
            return status && status->phase != DDCWriteStatusPhase::pending && !store().monitorControls().isDDCBusy(2);
        }));
        settle();
        ASSERT_EQ(writeStatus(2, DDCVCPCode::brightness)->phase, DDCWriteStatusPhase::succeeded);
        EXPECT_FALSE(hdmi.isNull()) << "the menu's items were made again";
        EXPECT_EQ(controls.inputMenu().actions().size(), menuItems);
        ASSERT_FALSE(copy.isNull()) << "the chip was made again";
        EXPECT_TRUE(copy->isVisible());
        EXPECT_TRUE(copy->hasFocus());
    }
}

TEST_F(DisplayPageViewTest, AResolutionPickSwitchesOnlyAfterConfirmationAndIsThenCleared) {
    auto& section = buildPage(3).resolution();
    EXPECT_EQ(section.currentValueLabel().text(), "1920 × 1080");
    ASSERT_EQ(section.chips().size(), 2u);
    EXPECT_FALSE(section.previewButton().isEnabled());

    ASSERT_TRUE(section.tapChip("1280 × 720"));
    EXPECT_EQ(section.pendingResolutionLabel(), std::optional<std::string>("1280 × 720"));
    EXPECT_TRUE(section.previewButton().isEnabled());
    EXPECT_EQ(section.changeNote().text(), "바뀌는 항목 1개 · 적용 전 미리보기");

    // Cancelling keeps the pick; confirming switches the display and clears it.
    section.previewButton().click();
    ASSERT_TRUE(confirmations->pending().value().has_value());
    EXPECT_EQ(confirmations->pending().value()->targetName, "1920×1080 · 60 Hz → 1280×720 · 60 Hz");
    confirmations->cancelPending();
    settle();
    EXPECT_EQ(section.pendingResolutionLabel(), std::optional<std::string>("1280 × 720"));
    section.previewButton().click();
    confirmations->confirmPending();
    ASSERT_TRUE(queue().runUntil([&] {
        const auto& displays = state().displays.value();
        return displays.size() == 3 && displays[2].currentMode && displays[2].currentMode->width == 1280;
    }));
    settle();
    EXPECT_FALSE(section.pendingResolutionLabel());
    EXPECT_EQ(section.currentValueLabel().text(), "1280 × 720");

    // The mode menu: the current mode is disabled; another asks first, then switches.
    QAction* current = displayPageAction(section.modeMenu(), QStringLiteral("1280×720 · 60 Hz"));
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(current->isEnabled());
    QAction* fast = displayPageAction(section.modeMenu(), QStringLiteral("75 Hz"));
    ASSERT_NE(fast, nullptr);
    fast->trigger();
    ASSERT_TRUE(confirmations->pending().value().has_value());
    EXPECT_EQ(confirmations->pending().value()->targetName, "1280×720 · 60 Hz → 1920×1080 · 75 Hz");
    confirmations->confirmPending();
    ASSERT_TRUE(queue().runUntil([&] {
        const auto& mode = state().displays.value()[2].currentMode;
        return mode && mode->refreshRate > 70;
    }));
}

// A screen reader hears which resolution is chosen: each chip is checkable, and exactly the chip
// of the selection (the current resolution, or the pick) is checked, in both languages. A press by
// keys and an assistive tool's action on a chip pick as a tap does, and checked follows the pick,
// never the press itself.
TEST_F(DisplayPageViewTest, ExactlyTheChosenResolutionChipIsCheckedForScreenReaders) {
    auto& section = buildPage(3).resolution();
    ASSERT_EQ(section.chips().size(), 2u);
    const auto checkedChips = [&] {
        std::vector<std::string> checked;
        for (ChipButton* chip : section.chips()) {
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(chip);
            EXPECT_NE(element, nullptr);
            if (!element) continue;
            EXPECT_TRUE(element->state().checkable) << chip->text().toStdString() << " is not checkable";
            if (element->state().checked) checked.push_back(chip->text().toStdString());
        }
        return checked;
    };
    const auto chipNamed = [&](const std::string& label) -> ChipButton* {
        for (ChipButton* chip : section.chips())
            if (chip->text().toStdString() == label) return chip;
        return nullptr;
    };
    using Labels = std::vector<std::string>;
    for (const Language language : {Language::korean, Language::english}) {
        SCOPED_TRACE(language == Language::english ? "English" : "Korean");
        store().storedSettings().setLanguage(language);
        settle();
        EXPECT_EQ(checkedChips(), Labels{"1920 × 1080"}) << "the current resolution";

        ChipButton* other = chipNamed("1280 × 720");
        ASSERT_NE(other, nullptr);
        other->setFocus(Qt::TabFocusReason);
        QTest::keyClick(other, Qt::Key_Space);
        settle();
        EXPECT_EQ(section.pendingResolutionLabel(), std::optional<std::string>("1280 × 720"));
        EXPECT_EQ(checkedChips(), Labels{"1280 × 720"}) << "the pick, after Space";

        // The assistive tool's one action on a chip, on the chip of the current resolution: it
        // picks that one back, as a tap does.
        QAccessibleInterface* current = QAccessible::queryAccessibleInterface(chipNamed("1920 × 1080"));
        ASSERT_NE(current, nullptr);
        ASSERT_NE(current->actionInterface(), nullptr);
        const QStringList actions = current->actionInterface()->actionNames();
        ASSERT_FALSE(actions.isEmpty());
        current->actionInterface()->doAction(actions.front());
        // A press by an assistive tool may be animated: it lands within the button's short delay.
        ASSERT_TRUE(queue().runUntil(
            [&] {
                QApplication::processEvents();
                return section.pendingResolutionLabel() == std::optional<std::string>("1920 × 1080");
            },
            std::chrono::seconds(10), std::chrono::milliseconds(10)))
            << "the action '" << actions.front().toStdString() << "' picked nothing";
        settle();
        EXPECT_EQ(checkedChips(), Labels{"1920 × 1080"}) << "after the action '" << actions.front().toStdString()
                                                       << "'";
        // Tapped again, the selected chip lets go of the pick: the current resolution stays checked.
        QTest::keyClick(chipNamed("1920 × 1080"), Qt::Key_Space);
        settle();
        EXPECT_FALSE(section.pendingResolutionLabel());
        EXPECT_EQ(checkedChips(), Labels{"1920 × 1080"});
    }
}

// A scaled display's current value is in points; its whole mode, pixels included, is drawn under
// it as the desktop's own tools list it, and each chip tells the mode it would switch to. A display
// drawn at its pixels has no such line.
TEST_F(DisplayPageViewTest, AScaledDisplayShowsItsModeInPixelsUnderItsCurrentValue) {
    struct Case {
        DisplayID display;
        const char* currentValue;
        const char* scaledLine; // empty: no line
    };
    const Case cases[] = {
        {1, "1512 × 982", "1512×982 · 3024×1964 px · 120 Hz"},
        {3, "1920 × 1080", ""},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.display);
        DisplayResolutionSection& section = buildPage(one.display).resolution();
        EXPECT_EQ(section.currentValueLabel().text().toStdString(), one.currentValue);
        QLabel& line = section.scaledModeLabel();
        if (*one.scaledLine == 0) {
            EXPECT_FALSE(line.isVisible());
            for (auto* chip : section.chips()) EXPECT_TRUE(chip->toolTip().isEmpty()) << chip->text().toStdString();
            continue;
        }
        ASSERT_TRUE(line.isVisible());
        EXPECT_EQ(line.text().toStdString(), one.scaledLine);
        // On the page, whole, between the current value and the chips.
        const QRect drawn(line.mapTo(&section, QPoint(0, 0)), line.size());
        EXPECT_TRUE(section.rect().contains(drawn));
        EXPECT_GT(drawn.top(), section.currentValueLabel().mapTo(&section, QPoint(0, 0)).y());
        ASSERT_FALSE(section.chips().empty());
        EXPECT_LT(drawn.bottom(), section.chips().front()->mapTo(&section, QPoint(0, 0)).y());
        EXPECT_EQ(ulvo::test::labelsThatDoNotFit(line), std::vector<std::string>{});
        const QImage ink = line.grab().toImage();
        bool inked = false;
        for (int x = 0; x < ink.width() && !inked; ++x)
            for (int y = 0; y < ink.height() && !inked; ++y) inked = ink.pixel(x, y) != ink.pixel(0, 0);
        EXPECT_TRUE(inked) << "the line's text is drawn";
        EXPECT_EQ(section.chips().front()->toolTip().toStdString(), "1800×1169 · 3600×2338 px · 120 Hz");
    }
}

// The ink the button's text leaves on screen: the columns where a grab of the button differs from a
// grab of the same button, at the same size, without its text (so a frame or a menu arrow does not
// count). Empty when nothing of the text is drawn.
std::pair<int, int> displayPageTextInkColumns(QPushButton& button) {
    const QString text = button.text();
    const QImage withText = button.grab().toImage();
    button.setText(QString());
    const QImage withoutText = button.grab().toImage();
    button.setText(text);
    int first = -1;
    int last = -1;
    for (int x = 0; x < withText.width() && x < withoutText.width(); ++x) {
        for (int y = 0; y < withText.height() && y < withoutText.height(); ++y) {
            if (withText.pixel(x, y) != withoutText.pixel(x, y)) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// "Other resolution…" sits in the chip grid as a flat button with a menu, once a display has more
// resolutions than the grid shows: its whole label is drawn, in both languages, at the smallest and
// largest text size, in the window at its default size and on a narrow page.
TEST_F(DisplayPageViewTest, TheOtherResolutionButtonShowsItsWholeLabel) {
    // The 24-inch monitor gains six more resolutions, as a monitor of many modes lists them.
    const ulvo::platform::sim::SimulatedWorldFile worldFile(world.folder() / "world.json");
    worldFile.modify([](nlohmann::json& worldJSON) {
        for (auto& entry : worldJSON["displays"]) {
            if (entry["number"] != 3) continue;
            std::int32_t id = 60;
            for (const auto& [width, height] : std::vector<std::pair<int, int>>{
                     {1680, 1050}, {1600, 900}, {1440, 900}, {1366, 768}, {1024, 768}, {800, 600}}) {
                entry["modes"].push_back(ulvo::platform::sim::modeToJson(
                    {id++, width, height, width, height, 60, entry["modes"][0].value("ioFlags", 3u)}));
            }
        }
        ulvo::platform::sim::recordReconfiguration(
            worldJSON, {{DisplayID(3), ulvo::platform::DisplayChange::desktopShapeChanged}});
    });
    store().refresh(RefreshIntent::explicitUserRefresh);
    ASSERT_TRUE(queue().runUntil([&] {
        queue().advance(1);
        const auto& displays = state().displays.value();
        return displays.size() == 3 && displays[2].modes.size() > 8;
    }));
    store().setSelectedDisplayID(3);
    const auto checkWholeLabel = [](QPushButton& button) {
        const QFontMetrics metrics(button.font());
        const QRect glyphs = metrics.tightBoundingRect(button.text());
        EXPECT_GE(button.width(), button.sizeHint().width());
        const auto [first, last] = displayPageTextInkColumns(button);
        ASSERT_GE(first, 0) << "no text drawn";
        // Cut text leaves a narrower trace than its glyphs' own extent, ending at the edge.
        EXPECT_GE(last - first + 1, glyphs.width() - 1) << "drawn from column " << first << " to " << last;
        EXPECT_GT(first, 0);
        EXPECT_LT(last, button.width() - 1);
    };
    for (const auto language : {Language::korean, Language::english}) {
        for (const auto textSize : {TextSize::standard, TextSize::veryLarge}) {
            store().storedSettings().setLanguage(language);
            store().storedSettings().setTextSize(textSize);
            const QString label =
                language == Language::english ? QStringLiteral("Other resolution…") : QStringLiteral("다른 해상도…");
            const std::string name = label.toStdString() + ", text size " + std::to_string(static_cast<int>(textSize));
            {
                SCOPED_TRACE(name + ", window at 840×620");
                MainWindowView window;
                test::showMainWindowForReturningUser(window, *context);
                window.navigateTo(MainWindowTarget::displayResolution);
                settle();
                QPushButton* button = nullptr;
                for (QPushButton* candidate : window.findChildren<QPushButton*>()) {
                    if (candidate->text() == label && candidate->isVisible()) button = candidate;
                }
                ASSERT_NE(button, nullptr);
                checkWholeLabel(*button);
            }
            {
                SCOPED_TRACE(name + ", page 420 px wide");
                QPushButton& button = buildPage(3, 420).resolution().overflowButton();
                ASSERT_TRUE(button.isVisible());
                EXPECT_EQ(button.text(), label);
                checkWholeLabel(button);
                form.reset();
            }
        }
    }
}

TEST_F(DisplayPageViewTest, AChangeOfTheCurrentModeFromElsewhereClearsThePick) {
    auto& section = buildPage(3).resolution();
    ASSERT_TRUE(section.tapChip("1280 × 720"));
    const auto modes = state().displays.value()[2].modes;
    const auto other = std::find_if(modes.begin(), modes.end(), [](const auto& mode) { return mode.refreshRate > 70; });
    ASSERT_NE(other, modes.end());
    store().setMode(*other, 3);
    ASSERT_TRUE(queue().runUntil([&] {
        const auto& mode = state().displays.value()[2].currentMode;
        return mode && mode->refreshRate > 70;
    }));
    settle();
    EXPECT_FALSE(section.pendingResolutionLabel());
}

TEST_F(DisplayPageViewTest, TheCustomInputSheetAddsEditsCopiesAndDeletes) {
    CustomDDCInputSourceManagementSheet sheet(*context, 2, "Ulvo Reference 27");
    sheet.show();
    settle();
    EXPECT_TRUE(sheet.emptyPlaceholder().isVisibleTo(&sheet));
    EXPECT_EQ(sheet.saveButton().text(), "추가");
    EXPECT_FALSE(sheet.cancelButton().isVisibleTo(&sheet));

    // A refused add (above 255) keeps the fields as typed; the reason is the store's status, and
    // the sheet says it too.
    sheet.nameField().setText("Game");
    sheet.nameField().textEdited("Game");
    sheet.valueField().setText("300");
    sheet.valueField().textEdited("300");
    sheet.saveButton().click();
    settle();
    EXPECT_EQ(sheet.nameField().text(), "Game");
    EXPECT_EQ(sheet.valueField().text(), "300");
    EXPECT_FALSE(state().statusMessage.value().empty());
    EXPECT_TRUE(sheet.refusalLabel().isVisibleTo(&sheet));

    // Typed in hexadecimal, stored and listed; the fields empty again.
    sheet.valueField().setText("0x40");
    sheet.valueField().textEdited("0x40");
    sheet.saveButton().click();
    settle();
    ASSERT_EQ(sheet.rowTexts().size(), 1u);
    EXPECT_EQ(sheet.rowTexts()[0], std::make_pair(QStringLiteral("Game"), QStringLiteral("64 · 0x40")));
    EXPECT_TRUE(sheet.nameField().text().isEmpty());
    EXPECT_FALSE(sheet.refusalLabel().isVisibleTo(&sheet)) << "the reason goes with the save that worked";
    EXPECT_FALSE(sheet.emptyPlaceholder().isVisibleTo(&sheet));

    // Edit fills the fields with the value in decimal; a save replaces the name.
    sheet.rowButtons()[0].edit->click();
    settle();
    EXPECT_EQ(sheet.valueField().text(), "64");
    EXPECT_EQ(sheet.saveButton().text(), "수정 저장");
    EXPECT_TRUE(sheet.cancelButton().isVisibleTo(&sheet));
    sheet.nameField().setText("Console");
    sheet.nameField().textEdited("Console");
    sheet.saveButton().click();
    settle();
    ASSERT_EQ(store().customInputSources().customDDCInputSources(2).size(), 1u);
    EXPECT_EQ(store().customInputSources().customDDCInputSources(2)[0].name, "Console");
    EXPECT_EQ(sheet.saveButton().text(), "추가");

    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    sheet.rowButtons()[0].copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "64 · 0x40");

    // Deleting the source being edited ends the edit.
    sheet.rowButtons()[0].edit->click();
    settle();
    sheet.rowButtons()[0].remove->click();
    settle();
    EXPECT_TRUE(store().customInputSources().customDDCInputSources(2).empty());
    EXPECT_FALSE(sheet.model().isEditing());
    EXPECT_TRUE(sheet.nameField().text().isEmpty());
    EXPECT_TRUE(sheet.emptyPlaceholder().isVisibleTo(&sheet));
}

// The sheet is modal: the window's status line is behind it and fades. A refusal is said in the
// sheet, in the interface language, and stays there; the sheet, its fields and its list are drawn in
// the dark appearance when that is chosen.
TEST_F(DisplayPageViewTest, TheCustomInputSheetSaysWhyItRefusedAndIsDrawnInTheDarkAppearance) {
    store().storedSettings().setLanguage(Language::english);
    store().storedSettings().setAppearance(Appearance::dark);
    ASSERT_TRUE(store().customInputSources().addCustomDDCInputSource("Console", "0x0C", 2));
    auto& page = buildPage(2);
    ASSERT_TRUE(probe(2));
    page.monitorControls().manageButton().click();
    settle();
    auto* sheet = page.customInputSourceSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());

    const auto meanLightness = [](const QImage& image) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) sum += QColor(image.pixel(x, y)).lightnessF();
        }
        return sum / std::max(1, image.width() * image.height());
    };
    const auto shownAt = [&](QWidget& part) {
        return sheet->grab(QRect(part.mapTo(sheet, QPoint(0, 0)), part.size())).toImage();
    };
    EXPECT_LT(meanLightness(sheet->grab().toImage()), 0.35) << "the sheet as a whole";
    EXPECT_LT(meanLightness(shownAt(sheet->nameField())), 0.5) << "the name field";
    EXPECT_LT(meanLightness(shownAt(sheet->valueField())), 0.5) << "the value field";
    ASSERT_FALSE(sheet->rowButtons().empty());
    EXPECT_LT(meanLightness(shownAt(*sheet->rowButtons()[0].copy->parentWidget()->parentWidget())), 0.5)
        << "the list of saved sources";
    for (QPushButton* button :
         {sheet->rowButtons()[0].copy, sheet->rowButtons()[0].edit, sheet->rowButtons()[0].remove}) {
        EXPECT_LT(meanLightness(shownAt(*button)), 0.5) << button->text().toStdString();
    }

    // 12 is 0x0C, already named: refused, and said in the sheet in English.
    sheet->nameField().setText("Game");
    sheet->nameField().textEdited("Game");
    sheet->valueField().setText("12");
    sheet->valueField().textEdited("12");
    sheet->saveButton().click();
    settle();
    ASSERT_EQ(store().customInputSources().customDDCInputSources(2).size(), 1u);
    const QString reason = QString::fromStdString(state().statusMessage.value());
    ASSERT_FALSE(reason.isEmpty());
    ASSERT_TRUE(sheet->refusalLabel().isVisible());
    EXPECT_TRUE(sheet->refusalLabel().text().contains(reason)) << sheet->refusalLabel().text().toStdString();
    EXPECT_FALSE(reason.contains(QRegularExpression(QStringLiteral("[가-힣]")))) << reason.toStdString();
    // Drawn: the label's pixels are not all the sheet's background.
    const QImage said = shownAt(sheet->refusalLabel());
    const QColor background = said.pixelColor(0, 0);
    int inked = 0;
    for (int y = 0; y < said.height(); ++y) {
        for (int x = 0; x < said.width(); ++x) inked += said.pixelColor(x, y) != background ? 1 : 0;
    }
    EXPECT_GT(inked, 50);

    // Long after the status line has faded, the reason is still in the sheet.
    queue().advance(30);
    settle();
    EXPECT_TRUE(sheet->refusalLabel().isVisible());
}

TEST_F(DisplayPageViewTest, TheManageButtonOpensTheSheetAndDoneClosesItWithoutSaving) {
    auto& page = buildPage(2);
    ASSERT_TRUE(probe(2));
    page.monitorControls().manageButton().click();
    settle();
    auto* sheet = page.customInputSourceSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(windowState.form.showsCustomDDCInputSourceSheet);
    sheet->nameField().setText("Unsaved");
    sheet->nameField().textEdited("Unsaved");
    sheet->doneButton().click();
    settle();
    EXPECT_FALSE(windowState.form.showsCustomDDCInputSourceSheet);
    EXPECT_TRUE(store().customInputSources().customDDCInputSources(2).empty());
}

// With no custom input saved, the sheet shows its empty state: the list's symbol above a title
// that keeps to one line across the sheet instead of wrapping into a column a word or two wide.
TEST_F(DisplayPageViewTest, TheEmptyCustomInputListShowsItsSymbolAndAWholeLineTitle) {
    auto& page = buildPage(2);
    ASSERT_TRUE(probe(2));
    page.monitorControls().manageButton().click();
    settle();
    auto* sheet = page.customInputSourceSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->emptyPlaceholder().isVisible());
    QWidget& symbol = sheet->emptySymbol();
    ASSERT_TRUE(symbol.isVisible());
    const QImage drawn = symbol.grab().toImage();
    int inked = 0;
    for (int x = 0; x < drawn.width(); ++x)
        for (int y = 0; y < drawn.height(); ++y) inked += drawn.pixel(x, y) != drawn.pixel(0, 0) ? 1 : 0;
    EXPECT_GT(inked, drawn.width()) << "the symbol is drawn";
    QLabel& title = sheet->emptyTitle();
    const int titleAdvance = QFontMetrics(title.font()).horizontalAdvance(title.text());
    EXPECT_GE(title.contentsRect().width(), titleAdvance) << "room for the title on one line";
    EXPECT_LT(title.height(), 2 * QFontMetrics(title.font()).height()) << "one line";
    const int symbolCentre = symbol.mapTo(sheet, symbol.rect().center()).x();
    const int titleCentre = title.mapTo(sheet, title.rect().center()).x();
    EXPECT_LE(std::abs(symbolCentre - titleCentre), 2) << "the symbol sits centred above its title";
}

TEST_F(DisplayPageViewTest, TheFormGoesCleanlyAfterEveryDisplayIsLostWhileThePageAndItsSheetAreOpen) {
    auto& page = buildPage(2);
    ASSERT_TRUE(probe(2));
    page.monitorControls().manageButton().click();
    settle();
    QPointer<QWidget> sheet = page.customInputSourceSheet();
    ASSERT_NE(sheet, nullptr);
    QPointer<QWidget> openPage = &page;

    for (const char* number : {"2", "3", "1"}) {
        const auto result = platform::sim::runSimulatedWorldCommand({"disconnect", number});
        ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    }
    store().refresh(RefreshIntent::explicitUserRefresh);
    ASSERT_TRUE(queue().runUntil([&] {
        queue().advance(1);
        return state().displays.value().empty();
    }));
    settle();
    EXPECT_FALSE(form->display().has_value());
    ASSERT_NE(openPage, nullptr) << "the form keeps its page until whoever owns it lets it go";

    // The window lets the form go when its display is gone; the page, its sections and the sheet
    // go with it, and nothing they scheduled runs afterwards.
    form.reset();
    EXPECT_EQ(openPage, nullptr);
    EXPECT_EQ(sheet, nullptr);
    settle();
    EXPECT_TRUE(state().displays.value().empty());
}

} // namespace
} // namespace ulvo
