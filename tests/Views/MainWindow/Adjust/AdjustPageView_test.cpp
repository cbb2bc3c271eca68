/*
 * Runs the Adjust page inside a detail form over a simulated set of displays and checks what a
 * user action leaves in the store, in the world file and in the drawn pixels. A test builds the
 * page with buildPage, acts on it through the store, the window state or sent events, and calls
 * settle before it looks at the result. The window state and the store outlive a form within a
 * test, so pages built one after another see the same settings. What a display shows is read from
 * the colour tables in world.json, while a gauge's line is checked by comparing images. A second
 * fixture puts in a gamma platform with no table capacity, to check controls that cannot act.
 */
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Models/MainWindow/MainWindowViewState.h"
#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Services/DisplayStore/RefreshIntent.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/RingGaugeView.h"
#include "Views/Components/DisclosureGroup.h"
#include "Support/Fakes/FakeGammaPlatform.h"
#include "Views/Components/ChannelTintSlider.h"
#include "Views/Components/NativeSliderRow.h"
#include "Views/MainWindow/Adjust/AdjustBasicAdjustmentCard.h"
#include "Views/MainWindow/Adjust/AdjustColorTemperatureRow.h"
#include "Views/MainWindow/Adjust/AdjustFineTuningCards.h"
#include "Views/MainWindow/Adjust/AdjustSecondaryControls.h"
#include "Views/MainWindow/Adjust/AdjustPageView.h"
#include "Views/MainWindow/Adjust/AdjustStatusLineView.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/DisplayReferenceCard.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/ViewScreenshots.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/ColorRecovery.h"

namespace ulvo {
namespace {

// The Adjust page inside the detail form on the simulated world, as the main window shows it.
class AdjustPageViewTest : public ulvo::test::ComponentViewFixture {
protected:
    // The constructor below takes away the implicit default one, which the fixture class made by
    // TEST_F needs.
    AdjustPageViewTest() = default;
    // Lets a derived fixture alter the platform services that ComponentViewFixture is given, which
    // could not be done as late as SetUp.
    explicit AdjustPageViewTest(const ulvo::test::SimulatedViewStore::ServicesAdjustment& adjustServices)
        : ComponentViewFixture(adjustServices) {}

    // The form is handed this state and the coordinator below, so both are declared before it:
    // members are destroyed in reverse order and the form goes first.
    MainWindowViewState windowState;
    std::unique_ptr<DestructiveConfirmationCoordinator> confirmations;
    std::unique_ptr<DisplayDetailForm> form;

    // The base fixture is set up first, then the coordinator is made on its queue; buildPage
    // dereferences the coordinator, so it has to exist before a test body starts.
    void SetUp() override {
        ComponentViewFixture::SetUp();
        confirmations = std::make_unique<DestructiveConfirmationCoordinator>(queue());
    }
    // The form was built from the base fixture's context, so it is destroyed before the base takes
    // its own parts down.
    void TearDown() override {
        form.reset();
        ComponentViewFixture::TearDown();
    }
    // Shows a new form of the given size for one display and returns its Adjust page. The
    // reference belongs to the current form: another buildPage or form.reset() ends its life.
    AdjustPageView& buildPage(int width, int height, DisplayID displayID) {
        // Chosen before the form is built, so that the form's current page is the Adjust page and
        // the cast below succeeds.
        windowState.selectedTarget = MainWindowTarget::adjustEssentials;
        // The new form is constructed before the assignment destroys the old one, so for a moment
        // both exist on the same window state.
        form = std::make_unique<DisplayDetailForm>(*context, windowState, *confirmations,
                                                   DisplayDetailForm::WindowHooks{}, displayID);
        form->resize(width, height);
        form->show();
        // Sizes, and with them isWide, are read by the callers right away, so the resize and show
        // are let through first.
        settle();
        auto* page = dynamic_cast<AdjustPageView*>(form->currentPage());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Lets a change come all the way through. Queue work can post Qt events, such as layout
    // requests, and handling those can put new work on the queue, so the two are drained in turn,
    // more than once.
    void settle() {
        queue().runUntilIdle();
        for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
        queue().runUntilIdle();
        QApplication::processEvents();
    }
};

TEST_F(AdjustPageViewTest, TheEssentialsColumnIsCappedOnlyOnceThePageIsWide) {
    struct Case {
        int formWidth;
        bool wide;
    };
    // The two widths lie on either side of the limit: a 600 form has no room for 690 of content,
    // and 1100 leaves enough for the 720 column.
    for (const Case& c : {Case{600, false}, Case{1100, true}}) {
        auto& page = buildPage(c.formWidth, 700, firstDisplayID());
        EXPECT_EQ(page.isWide(), c.wide) << c.formWidth;
        // The page and the window state have to agree: the content width recorded in the state
        // decides, not the form's own width.
        EXPECT_EQ(page.isWide(), windowState.form.adjustContentWidth >= 690);
        if (c.wide) {
            EXPECT_EQ(page.essentialsColumn().width(), 720);
            EXPECT_EQ(page.essentialsColumn().x(), 0) << "kept at the leading edge";
        } else {
            // Below the limit there is no cap, so the column takes the whole width of the page.
            EXPECT_EQ(page.essentialsColumn().width(), page.width());
        }
    }
}

TEST_F(AdjustPageViewTest, LeavingThePageInTheMiddleOfAGaugeDragPutsTheSavedValueBackOnScreen) {
    const auto worldFile = world.folder() / "world.json";
    // Reads the display's red table from the world file, not from the store, so it shows what was
    // really loaded. The last entry is the output for full input; with no table loaded that is 1.
    const auto firstRedTop = [&] {
        const auto tables =
            platform::sim::SimulatedWorldFile(worldFile).read().at("displays").at(0).at("gamma").at("tables");
        return tables.is_null() ? 1.0 : tables.at("red").back().get<double>();
    };
    struct Case {
        const char* how;
        std::function<void()> leave;
    };
    // The lambdas capture the fixture and not a form, because no form exists yet; each acts on the
    // form that is current when leave is called.
    const std::vector<Case> cases{
        {"to the Modes page",
         [this] {
             // Setting the target changes just the window state; syncNavigation then has the form
             // follow it.
             windowState.selectedTarget = MainWindowTarget::modesPresets;
             form->syncNavigation();
         }},
        {"to another display", [this] { form->setDisplayID(state().displays.value().at(1).id); }},
    };
    // With software colour off the tables stay neutral and neither the saved value nor the drag
    // could be seen in them.
    store().storedSettings().setSoftwareColorCorrectionEnabled(true);
    for (const auto& c : cases) {
        // 0.7 differs from the neutral 1 and from the 0.8 of the drag, so the table tells which of
        // the three is on the display.
        store().softwareColor().updateColorAdjustment(
            firstDisplayID(), [](ColorAdjustment& adjustment) { adjustment.softwareBrightness = 0.7; });
        auto& page = buildPage(900, 900, firstDisplayID());
        ASSERT_NEAR(firstRedTop(), 0.7, 0.01) << c.how;
        // The gauge has no meta-object of its own, so it is found by its type, not by findChild.
        RingGaugeView* gauge = nullptr;
        for (QWidget* child : page.findChildren<QWidget*>()) {
            if (auto* found = dynamic_cast<RingGaugeView*>(child)) gauge = found;
        }
        ASSERT_NE(gauge, nullptr);
        // Held at the top of the ring, half way: 0.1 + 1.4 × 0.5.
        const auto stack = gauge->stackRect();
        // The layout's centre and radius are relative to the stack rectangle, so its origin is
        // added to get widget coordinates.
        const auto layout = gauge->currentLayout();
        // The press lands on the left end of the ring and the move goes to its top; y grows
        // downwards, hence the minus. No release is sent, so the drag is still open when the page
        // is left.
        sendMouse(*gauge, QEvent::MouseButtonPress,
                  QPointF(stack.x + layout.center.x - layout.radius, stack.y + layout.center.y));
        sendMouse(*gauge, QEvent::MouseMove,
                  QPointF(stack.x + layout.center.x, stack.y + layout.center.y - layout.radius));
        settle();
        ASSERT_NEAR(firstRedTop(), 0.8, 0.01) << c.how << ": the drag shows on the display";

        c.leave();
        settle();
        // The saved number must be the very 0.7 written above, so it is compared exactly; the
        // table entry below is a computed one and gets a tolerance.
        EXPECT_EQ(store().softwareColor().colorAdjustment(firstDisplayID()).softwareBrightness, 0.7)
            << c.how << ": nothing saved";
        EXPECT_NEAR(firstRedTop(), 0.7, 0.01) << c.how << ": the display shows the saved value again";
        // The next round starts without a form, so nothing of this drag is on screen when it
        // writes its own 0.7.
        form.reset();
        settle();
    }
}

// The gauge's line under the value says what the display shows. Night-like colour on the 27-inch
// monitor is applied; the monitor is unplugged and plugged in again with auto-apply off, so it
// shows its stock tables (its effect suspended) and the line must no longer claim the colour is
// applied; turned back on, it is; with software colour off, the picture is unadjusted again.
// Checked on the drawn gauge: its grab equals the gauge drawn with the expected line and differs
// from it drawn with "applied".
TEST_F(AdjustPageViewTest, TheGaugeSaysAppliedOnlyWhileTheDisplayShowsTheSavedValue) {
    // The gauge's configuration holds the Korean line whatever the language, and drawing turns it
    // into the language in use; this test keeps the default language.
    const std::string applied = "Ulvo가 화면 위에 적용";
    const auto worldFile = world.folder() / "world.json";
    // Display 2 is at index 1 of the world file. Its gamma entry may be no object, or hold no
    // tables, after a replug; both read as 1, the stock picture.
    const auto monitorRedTop = [&] {
        const auto world = platform::sim::SimulatedWorldFile(worldFile).read();
        const auto& gamma = world.at("displays").at(1).at("gamma");
        const auto tables = gamma.is_object() ? gamma.value("tables", nlohmann::json()) : nlohmann::json();
        return tables.is_object() ? tables.at("red").back().get<double>() : 1.0;
    };
    // Runs a simulated command on display 2, then waits until the store's list has the expected
    // number of displays. An ASSERT that fails here leaves just this lambda.
    const auto replug = [&](const char* command, std::size_t expectedCount) {
        const auto result = platform::sim::runSimulatedWorldCommand({command, "2"});
        ASSERT_EQ(result.exitStatus, 0) << result.standardError;
        store().refresh(RefreshIntent::explicitUserRefresh);
        ASSERT_TRUE(queue().runUntil([&] {
            // Each check moves the queue's clock on by a second, so that delayed work of the
            // refresh comes due instead of being waited for.
            queue().advance(1);
            return state().displays.value().size() == expectedCount;
        }));
        settle();
    };
    const auto gaugeOf = [](AdjustPageView& page) {
        RingGaugeView* gauge = nullptr;
        for (QWidget* child : page.findChildren<QWidget*>()) {
            if (auto* found = dynamic_cast<RingGaugeView*>(child)) gauge = found;
        }
        return gauge;
    };
    // Builds a new page for display 2 and compares images, because the configured line alone would
    // not prove what is painted.
    const auto expectLine = [&](const std::string& line, const char* when) {
        auto& page = buildPage(900, 900, 2);
        RingGaugeView* gauge = gaugeOf(page);
        ASSERT_NE(gauge, nullptr) << when;
        // The same gauge drawn with another line, then given its own back.
        const auto drawnWith = [&](const std::string& subtitle) {
            // The gauge's own line is put back after the grab, so one comparison does not change
            // the next.
            const auto own = gauge->configuration().subtitle;
            gauge->setSubtitle(subtitle);
            const QImage image = gauge->grab().toImage();
            gauge->setSubtitle(own);
            return image;
        };
        // Taken before the first swap, so this is the gauge just as the page set it up.
        const QImage shown = gauge->grab().toImage();
        EXPECT_TRUE(shown == drawnWith(line)) << when << ": the gauge does not read " << line;
        // For the applied line this would contradict the check above. For another line it also
        // shows that two lines give different images, so the equality above means something.
        if (line != applied) {
            EXPECT_FALSE(shown == drawnWith(applied)) << when << ": the gauge reads applied";
        }
    };

    // Turned off before the unplugging, or the reconnected monitor could get its colour back by
    // itself and never show the suspended state.
    store().storedSettings().setPreferenceSwitch<&Preferences::autoApplyEnabled>(false);
    store().softwareColor().updateColorAdjustment(2, [](ColorAdjustment& adjustment) {
        adjustment.softwareBrightness = 0.72;
        adjustment.warmth = 0.6;
    });
    settle();
    ASSERT_LT(monitorRedTop(), 0.99) << "the colour is on the monitor";
    expectLine(applied, "applied");

    // The page for display 2 is taken away before that display leaves the list.
    form.reset();
    // The simulated world has three displays, so the count goes from 3 to 2 and back to 3.
    replug("disconnect", 2);
    replug("connect", 3);
    ASSERT_DOUBLE_EQ(monitorRedTop(), 1.0) << "the monitor came back with its stock tables";
    EXPECT_EQ(store().softwareColor().colorAdjustment(2).softwareBrightness, 0.72) << "the saved value is kept";
    // The expected line says that the value is saved but off for the moment.
    expectLine("저장값 · 잠시 꺼짐", "back without auto-apply");

    // Puts the colour back on this one display; the saved value was kept all along, so nothing is
    // set again.
    store().colorRecovery().resumeEffect(2);
    settle();
    ASSERT_LT(monitorRedTop(), 0.99);
    expectLine(applied, "turned back on");

    // This is the switch for software colour as a whole, not the suspension of one display, so the
    // expected line gives a different reason.
    store().storedSettings().setSoftwareColorCorrectionEnabled(false);
    settle();
    ASSERT_DOUBLE_EQ(monitorRedTop(), 1.0);
    expectLine("저장값 · 색감 적용 꺼짐", "software colour off");
}

TEST_F(AdjustPageViewTest, TheDisclosureIsTheWindowsAndTheCardsFollowTheTextSize) {
    auto& page = buildPage(900, 700, firstDisplayID());
    EXPECT_FALSE(page.fineTuningDisclosure().isExpanded());
    // A real click on the title, so that the way from the button to the window state is tested and
    // not just the setter.
    page.fineTuningDisclosure().titleButton()->click();
    settle();
    EXPECT_TRUE(windowState.form.showsColorFineTuning) << "the window keeps the disclosure's state";

    EXPECT_FALSE(page.fineTuningCards().isOneColumn());
    // The page is not rebuilt: the same cards have to rearrange themselves when the setting
    // changes.
    store().storedSettings().setTextSize(TextSize::veryLarge);
    settle();
    EXPECT_TRUE(page.fineTuningCards().isOneColumn());
    // One column in the order tone levels, output RGB ratio, output filter, RGB curve.
    for (int index = 1; index < 4; ++index) {
        EXPECT_LT(page.fineTuningCards().card(index - 1).y(), page.fineTuningCards().card(index).y());
    }
    // A navigation to the fine-tuning section opens the disclosure from the window.
    windowState.form.showsColorFineTuning = false;
    // The flag was changed directly in the window state, so the form has to be told before the
    // disclosure can close.
    form->formStateDidChange();
    settle();
    EXPECT_FALSE(page.fineTuningDisclosure().isExpanded());
    windowState.navigateTo(MainWindowTarget::adjustColorFineTuning, true);
    form->syncNavigation();
    settle();
    EXPECT_TRUE(page.fineTuningDisclosure().isExpanded());
    // The anchor is this page's own disclosure, which also shows that the navigation kept the page
    // instead of building another.
    EXPECT_EQ(form->sectionAnchor(MainWindowTarget::adjustColorFineTuning), &page.fineTuningDisclosure());
}

TEST_F(AdjustPageViewTest, TheStatusLineSaysWhetherTheMonitorAnswersAndWhenAChangeWasLastApplied) {
    auto& page = buildPage(900, 700, firstDisplayID());
    // The text is copied before the change, when it starts with the word for monitor and has no
    // last-applied part yet.
    const QString before = page.statusLine().textLabel().text();
    EXPECT_TRUE(before.startsWith("모니터")) << before.toStdString();
    EXPECT_FALSE(before.contains("마지막 적용"));
    // The change goes through the store and not through a control, so the line has to react to the
    // store.
    store().softwareColor().updateColorAdjustment(firstDisplayID(),
                                                  [](ColorAdjustment& adjustment) { adjustment.gamma = 1.1; });
    settle();
    EXPECT_TRUE(page.statusLine().textLabel().text().contains(" · 마지막 적용 "))
        << page.statusLine().textLabel().text().toStdString();
}

// Every display of the simulated world, in both languages and both appearances, with the
// fine-tuning open: nothing cut off, and a screenshot to look at.
TEST_F(AdjustPageViewTest, ScreenshotsInBothLanguagesAndAppearancesCutNothingOff) {
    // Set before a page is built, so each new page opens with its fine-tuning already expanded, as
    // the ASSERT below requires.
    windowState.form.showsColorFineTuning = true;
    struct Case {
        Language language;
        ColorScheme scheme;
        const char* name;
    };
    const std::vector<Case> cases{
        {Language::korean, ColorScheme::light, "adjust-page-ko-light"},
        {Language::korean, ColorScheme::dark, "adjust-page-ko-dark"},
        {Language::english, ColorScheme::light, "adjust-page-en-light"},
        {Language::english, ColorScheme::dark, "adjust-page-en-dark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store().storedSettings().setLanguage(c.language);
        store().storedSettings().setAppearance(c.scheme == ColorScheme::dark ? Appearance::dark : Appearance::light);
        // Language and appearance have to reach the context before the page is built and the
        // palette is read from it.
        settle();
        auto& page = buildPage(1000, 900, firstDisplayID());
        // The window gives its views the theme's palette; the form stands alone here.
        form->setPalette(context->windowPalette());
        form->setAutoFillBackground(true);
        // The page is grabbed on its own, without the form behind it, so it has to paint its own
        // background.
        page.setAutoFillBackground(true);
        // Without this a layout in the middle of the opening animation could be measured and
        // saved.
        page.fineTuningDisclosure().setAnimationDuration(0);
        settle();
        ASSERT_TRUE(page.fineTuningDisclosure().isExpanded());
        const auto offenders = ulvo::test::labelsThatDoNotFit(page);
        EXPECT_TRUE(offenders.empty()) << ulvo::test::labelFitReport(offenders);
        EXPECT_TRUE(ulvo::test::saveViewScreenshot(page, c.name));
        if (c.language == Language::english) {
            for (auto* label : page.findChildren<QLabel*>()) {
                // A hidden label may hold text that nobody sees, so just the labels visible within
                // the page count.
                if (!label->isVisibleTo(&page)) continue;
                for (const QChar character : label->text()) {
                    // The range is that of the composed Hangul syllables, for example 밝 at U+BC1D.
                    EXPECT_FALSE(character.unicode() >= 0xAC00 && character.unicode() <= 0xD7A3)
                        << "Korean left in English: " << label->text().toStdString();
                    // One failure per label is enough, since the message already prints its whole
                    // text.
                    if (character.unicode() >= 0xAC00 && character.unicode() <= 0xD7A3) break;
                }
            }
        }
    }
}

// On a first run nothing has been written, so the English line under the value says what the
// gauge is (the brightness Ulvo lays over the picture in software), not that something was done.
TEST_F(AdjustPageViewTest, TheEnglishLineUnderTheGaugeNamesSoftwareBrightnessOnAFirstRun) {
    store().storedSettings().setLanguage(Language::english);
    settle();
    auto& page = buildPage(900, 900, firstDisplayID());
    RingGaugeView* gauge = nullptr;
    for (QWidget* child : page.findChildren<QWidget*>()) {
        if (auto* found = dynamic_cast<RingGaugeView*>(child)) gauge = found;
    }
    ASSERT_NE(gauge, nullptr);
    // The configuration still holds the Korean line although the language is English; the wording
    // is changed when the gauge is drawn, so the rest of the test has to compare images.
    ASSERT_EQ(gauge->configuration().subtitle, "Ulvo가 화면 위에 적용");
    const auto drawnWith = [&](const std::string& subtitle) {
        const auto own = gauge->configuration().subtitle;
        gauge->setSubtitle(subtitle);
        const QImage image = gauge->grab().toImage();
        gauge->setSubtitle(own);
        return image;
    };
    const QImage shown = gauge->grab().toImage();
    EXPECT_TRUE(shown == drawnWith("Software brightness by Ulvo"));
    // Rules out the English wording that would claim something was done.
    EXPECT_FALSE(shown == drawnWith("Applied by Ulvo"));
}

// The gamma platform of the fixture below, made before the store that is given it.
struct TablelessGammaHolder {
    // Shared, because the services use this same object while the test counts its writes.
    std::shared_ptr<ulvo::test::FakeGammaPlatform> gamma_ = [] {
        auto gamma = std::make_shared<ulvo::test::FakeGammaPlatform>();
        // No table entries at all: this is what makes the displays unable to take software colour.
        gamma->capacity = 0;
        // The page shows this text untranslated after its own introduction, in Korean as in
        // English.
        gamma->reason = "the desktop gives applications no colour tables";
        return gamma;
    }();
};

// The Adjust page where the platform gives no colour tables and a reason the program does not
// know, as a desktop that offers clients no gamma would.
class AdjustPageWithoutColorTablesTest : protected TablelessGammaHolder, public AdjustPageViewTest {
protected:
    // Bases are constructed in the order they are listed, so gamma_ is ready when the lambda
    // copies it. With the two bases swapped, it would be read before it was made.
    AdjustPageWithoutColorTablesTest()
        : AdjustPageViewTest([gamma = gamma_](platform::PlatformServices& services) { services.gamma = gamma; }) {}
};

TEST_F(AdjustPageWithoutColorTablesTest, TheColourControlsSayWhySoftwareColourIsUnavailableAndTakeNoValues) {
    struct LanguageCase {
        Language language;
        std::string expected;
    };
    const LanguageCase cases[] = {
        {Language::korean,
         "이 디스플레이에서는 화면 색감을 쓸 수 없습니다. the desktop gives applications no colour tables"},
        {Language::english,
         "Software colour unavailable for this display: the desktop gives applications no colour tables"},
    };
    const DisplayID displayID = firstDisplayID();
    // Each language gets its own page on the same store, and the form is dropped at the end of the
    // round.
    for (const auto& languageCase : cases) {
        SCOPED_TRACE(rawValue(languageCase.language));
        store().storedSettings().setLanguage(languageCase.language);
        auto& page = buildPage(900, 1200, displayID);
        page.fineTuningDisclosure().setExpanded(true);
        settle();
        AdjustBasicAdjustmentCard& basic = page.basicCard();
        AdjustSecondaryControls& secondary = page.secondaryControls();
        // The basic card and the secondary controls each have a line of their own, and both must
        // give the same sentence.
        for (QLabel* line : {&basic.softwareColorUnavailableText(), &secondary.softwareColorUnavailableText()}) {
            EXPECT_TRUE(line->isVisibleTo(&page));
            EXPECT_EQ(line->text().toStdString(), languageCase.expected);
        }
        EXPECT_FALSE(basic.gauge().isEnabled());
        EXPECT_FALSE(basic.colorTemperatureRow().slider().isEnabled());
        EXPECT_FALSE(secondary.contrastRow().sliderControl().isEnabled());
        EXPECT_FALSE(page.fineTuningCards().isEnabled());

        // Keys that would each commit a step at once change nothing here.
        const ColorAdjustment before = store().softwareColor().colorAdjustment(displayID);
        // The platform may have been written to earlier, so the count is compared with this one
        // and not with zero.
        const auto writesBefore = gamma_->writes().size();
        for (QWidget* control :
             {static_cast<QWidget*>(&basic.gauge()), static_cast<QWidget*>(&basic.colorTemperatureRow().slider()),
              &secondary.contrastRow().sliderControl()}) {
            // The event goes straight to the control, without focus. The last test of this file
            // sends the same key to a working slider, which shows that the key does something
            // there.
            sendKey(*control, Qt::Key_Right);
        }
        settle();
        EXPECT_EQ(store().softwareColor().colorAdjustment(displayID), before);
        EXPECT_EQ(gamma_->writes().size(), writesBefore);
        form.reset();
    }
}

// Controls that cannot act look so: each is drawn otherwise than it is drawn usable, a screen reader
// hears that it is unavailable and why, and the dial never claims its value is on the screen.
TEST_F(AdjustPageWithoutColorTablesTest, TheControlsThatCannotActAreDrawnDisabledAndSayWhy) {
    store().storedSettings().setLanguage(Language::english);
    auto& page = buildPage(900, 1200, firstDisplayID());
    // The animation is turned off before expanding, so that the images compared below are not
    // taken while the page is moving.
    page.fineTuningDisclosure().setAnimationDuration(0);
    page.fineTuningDisclosure().setExpanded(true);
    settle();
    AdjustBasicAdjustmentCard& basic = page.basicCard();
    AdjustSecondaryControls& secondary = page.secondaryControls();
    const QString reason = basic.softwareColorUnavailableText().text();
    // An empty reason would let the description check below pass without saying anything.
    ASSERT_FALSE(reason.isEmpty());

    struct ControlCase {
        const char* name;
        QWidget* control;
        // The widget whose switch makes the control usable (the control itself or its row).
        QWidget* switched;
    };
    const ControlCase controls[] = {
        {"brightness dial", &basic.gauge(), &basic.gauge()},
        {"colour temperature", &basic.colorTemperatureRow().slider(), &basic.colorTemperatureRow()},
        {"contrast", &secondary.contrastRow().sliderControl(), &secondary.contrastRow()},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.control->isVisibleTo(&page));
        // A control without height would give empty images, and comparing those proves nothing.
        ASSERT_GT(c.control->height(), 0) << "drawn on the page";
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(c.control);
        ASSERT_NE(element, nullptr);
        EXPECT_TRUE(element->state().disabled);
        EXPECT_EQ(element->text(QAccessible::Description), reason);

        const QImage drawn = c.control->grab().toImage();
        // Qt keeps a child disabled while its parent is, so a slider is switched on through its
        // row. The same control is then drawn both ways at the same size, so the images differ by
        // its look alone.
        c.switched->setEnabled(true);
        QApplication::processEvents();
        const QImage drawnUsable = c.control->grab().toImage();
        // Disabled again, since the dial is looked at once more after the loop.
        c.switched->setEnabled(false);
        QApplication::processEvents();
        EXPECT_FALSE(drawn == drawnUsable) << "drawn as if it could act";
    }

    // The dial's line: the gauge as drawn differs from the same gauge saying "Applied by Ulvo".
    RingGaugeView& gauge = basic.gauge();
    // The text cannot be read from the painted dial, so it is drawn once with the applied line and
    // compared; afterwards its own line is put back.
    const auto own = gauge.configuration().subtitle;
    const QImage shown = gauge.grab().toImage();
    gauge.setSubtitle("Ulvo가 화면 위에 적용");
    const QImage claimingApplied = gauge.grab().toImage();
    gauge.setSubtitle(own);
    EXPECT_FALSE(shown == claimingApplied) << "the dial says its value is applied";
}

// The counterpart of the two tests above, on a platform that takes tables: the lines are hidden,
// the cards enabled and the key has an effect.
TEST_F(AdjustPageViewTest, ADisplayThatTakesColourTablesShowsNoUnavailableLineAndItsKeysWork) {
    const DisplayID displayID = firstDisplayID();
    auto& page = buildPage(900, 1200, displayID);
    page.fineTuningDisclosure().setExpanded(true);
    settle();
    EXPECT_FALSE(page.basicCard().softwareColorUnavailableText().isVisibleTo(&page));
    EXPECT_FALSE(page.secondaryControls().softwareColorUnavailableText().isVisibleTo(&page));
    EXPECT_TRUE(page.fineTuningCards().isEnabled());
    sendKey(page.basicCard().colorTemperatureRow().slider(), Qt::Key_Right);
    settle();
    // The slider starts at 6500 K, where the warmth is 0, so one step in either direction makes it
    // differ from 0.
    EXPECT_NE(store().softwareColor().colorAdjustment(displayID).warmth, 0) << "the same key moves a working row";
}

} // namespace
} // namespace ulvo
