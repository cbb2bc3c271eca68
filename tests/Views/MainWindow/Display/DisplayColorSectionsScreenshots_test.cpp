/*
 * Renders the colour sections of two simulated displays in Korean and English, light and dark,
 * saves screenshots and checks that the texts fit and are translated. The test first prepares the
 * store and the page state, then builds one host widget per display and keeps both through all
 * looks. For each look it changes the stored settings, lets the host settle at a fixed width, and
 * only then measures and saves it.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>
#include <string>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Services/DisplayStore/ColorProfiles.h"
#include "Services/DisplayStore/GeneratedColorProfiles.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/MainWindow/Display/AdvancedColorEngineCard.h"
#include "Views/MainWindow/Display/AdvancedDisplayDetails.h"
#include "Views/MainWindow/Display/DisplayColorProfileSection.h"
#include "Views/MainWindow/Display/VCPDumpCard.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/ViewScreenshots.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Services/DisplayStore/MonitorControls.h"

namespace ulvo {
namespace {

// The width `settle()` asks for and the test expects to find unchanged afterwards.
constexpr int colorSectionsWidth = 420;

// Every visible label, button or combo-box item whose text still holds Hangul.
std::vector<std::string> koreanTextsShown(QWidget& root) {
    std::vector<std::string> found;
    // Covers the precomposed syllables U+AC00 to U+D7A3: "가" (U+AC00) counts, while a lone letter
    // such as "ㄱ" (U+3131) does not.
    const auto holdsHangul = [](const QString& text) {
        return std::any_of(text.begin(), text.end(),
                           [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
    };
    // `findChildren` searches all descendants but leaves out `root` itself.
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        // Asks whether the widget would show if `root` were shown, so collapsed parts are skipped
        // whatever the state of the window.
        if (!widget->isVisibleTo(&root)) continue;
        QStringList texts;
        if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // Takes the entries of the closed list too, since an untranslated one would otherwise
            // stay hidden behind the current item.
            for (int index = 0; index < combo->count(); ++index) texts << combo->itemText(index);
        }
        // Tool tips are collected from each visible widget, whatever its class; an empty one holds
        // no Hangul and drops out below.
        texts << widget->toolTip();
        for (const QString& text : texts) {
            if (holdsHangul(text)) found.push_back(text.toStdString());
        }
    }
    return found;
}

class DisplayColorSectionsScreenshotsTest : public ulvo::test::ComponentViewFixture {
protected:
    std::unique_ptr<DestructiveConfirmationCoordinator> confirmations;
    // Shared by the sections of both displays, and filled in before they are built.
    DisplayDetailFormState pageState;

    void SetUp() override {
        ComponentViewFixture::SetUp();
        confirmations = std::make_unique<DestructiveConfirmationCoordinator>(queue());
    }

    // The colour half of the Display page for one display, in the order the page's system column
    // shows it, on the window's background.
    std::unique_ptr<QWidget> makeSections(DisplayID displayID) {
        // The host owns the sections and the layout through Qt's parent links, so releasing the
        // returned pointer deletes them all.
        auto host = std::make_unique<QWidget>();
        host->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(20, 20, 20, 20);
        layout->setSpacing(24);
        const DisplayColorSectionEnvironment environment{*context, *confirmations, pageState};
        // The order of creation matters: the test names the single screenshots by the position of
        // each section among the host's children.
        layout->addWidget(new DisplayColorProfileSection(environment, displayID, host.get()));
        layout->addWidget(new AdvancedColorEngineCard(environment, displayID, host.get()));
        layout->addWidget(new AdvancedDisplayDetails(environment, displayID, host.get()));
        // Takes up spare height at the bottom, so that the sections are not stretched.
        layout->addStretch(1);
        host->show();
        return host;
    }

    // Brings the host to its final size after a change of settings. New texts, fonts or palettes
    // can alter the layout and queue more work, so the steps are repeated for three rounds.
    void settle(QWidget& host) {
        for (int round = 0; round < 3; ++round) {
            queue().runUntilIdle();
            QApplication::processEvents();
            host.setPalette(context->windowPalette());
            host.setFont(context->defaultFont());
            // Wrapped text makes the height depend on the width, so the height is asked for at the
            // target width where the layout supports it.
            const int height =
                host.hasHeightForWidth() ? host.heightForWidth(colorSectionsWidth) : host.sizeHint().height();
            // Qt does not shrink a window below the minimum its layout sets, so a section that
            // needs more than 420 pixels leaves the host wider, which the test's width check
            // reports.
            host.resize(colorSectionsWidth, std::max(height, host.minimumSizeHint().height()));
            QApplication::processEvents();
        }
    }
};

TEST_F(DisplayColorSectionsScreenshotsTest, EveryLanguageAndSchemeFitsItsTexts) {
    struct Look {
        Language language;
        Appearance appearance;
        const char* name;
    };
    // The language changes at every step and the scheme once, between the second and the third
    // look.
    const Look looks[] = {
        {Language::korean, Appearance::light, "ko-light"},
        {Language::english, Appearance::light, "en-light"},
        {Language::korean, Appearance::dark, "ko-dark"},
        {Language::english, Appearance::dark, "en-dark"},
    };
    // The 27-inch monitor with its profiles read, a dump made, colour values saved and the
    // SDR/HDR setup open; the built-in panel as it comes.
    constexpr DisplayID referenceMonitor = 2;
    constexpr DisplayID builtInPanel = 1;
    store().colorProfiles().refreshColorProfile(referenceMonitor);
    store().colorProfiles().refreshColorProfile(builtInPanel);
    store().generatedColorProfiles().updateAdvancedColorAdjustment(referenceMonitor,
                                                                   [](AdvancedColorAdjustment& adjustment) {
                                                                       adjustment.saturation = 1.2;
                                                                       adjustment.hueRotationDegrees = -15;
                                                                   });
    pageState.showsSDRHDRSetup = true;
    // The dump works on the selected display, so the selection has to come first.
    store().setSelectedDisplayID(referenceMonitor);
    ASSERT_TRUE(store().monitorControls().startSelectedDDCVCPDump(VCPDumpPrivacyMode::privacyRedacted));
    // The dump is over when no display is marked busy any more.
    ASSERT_TRUE(queue().runUntil([&] { return state().ddcVCPDumpBusyDisplayIDs.value().empty(); }));
    queue().advance(1);

    // One set of sections lives through every look, so a change of language or scheme must redraw
    // what they show.
    auto referenceSections = makeSections(referenceMonitor);
    auto builtInSections = makeSections(builtInPanel);
    for (const auto& look : looks) {
        store().storedSettings().setLanguage(look.language);
        store().storedSettings().setAppearance(look.appearance);
        // The pairs hold plain pointers; the two hosts above keep ownership for the whole loop.
        // Names come out as "display-colour-reference-27-ko-light".
        for (auto& [sections, displayName] :
             {std::pair{referenceSections.get(), "reference-27"}, std::pair{builtInSections.get(), "built-in"}}) {
            const std::string name = std::string("display-colour-") + displayName + "-" + look.name;
            settle(*sections);
            // The sections fit a narrow page column: nothing widens them.
            EXPECT_EQ(sections->width(), colorSectionsWidth) << name;
            const auto offenders = ulvo::test::labelsThatDoNotFit(*sections);
            EXPECT_TRUE(offenders.empty()) << name << "\n" << ulvo::test::labelFitReport(offenders);
            // The Korean looks act as a control: a search that never found Hangul would pass the
            // English check for nothing.
            if (look.language == Language::english) {
                const auto korean = koreanTextsShown(*sections);
                EXPECT_TRUE(korean.empty()) << name << "\n" << ulvo::test::labelFitReport(korean);
            } else {
                EXPECT_FALSE(koreanTextsShown(*sections).empty()) << name << ": the check sees the Korean texts";
            }
            EXPECT_TRUE(ulvo::test::saveViewScreenshot(*sections, name)) << name;
            // Each section on its own as well, at a size a reviewer can read.
            const char* parts[] = {"profiles", "engine", "details"};
            int part = 0;
            // The children include the layout, which is not a widget and is skipped by the cast.
            // The sections follow in order of creation and so match `parts`, giving names such as
            // "display-colour-built-in-en-dark-engine"; the limit of three keeps the index inside
            // the array.
            for (QObject* child : sections->children()) {
                auto* section = qobject_cast<QWidget*>(child);
                if (!section || part >= 3) continue;
                EXPECT_TRUE(ulvo::test::saveViewScreenshot(*section, name + "-" + parts[part++])) << name;
            }
        }
    }
}

} // namespace
} // namespace ulvo
