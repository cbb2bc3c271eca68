/*
 * Starts the main window over a simulated store whose settings file was prepared beforehand, then
 * checks when the window tells of damaged settings, what it says and that the text fits. A fixture
 * owns the application, the store's world, the view context and the window; the tests hand it a
 * callback that fills the defaults folder before the store starts. After that they change the
 * store or click, let the work queue and Qt's events run out, and read the labels back. Window,
 * context and world depend on one another, so they are taken down in a fixed order between cases.
 */
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/MainWindow/StoredSettingsDamageNoticeView.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/SimulatedViewStore.h"
#include "Views/Support/ViewScreenshots.h"

namespace ulvo {
namespace {

// The application's own settings suite in the defaults folder.
constexpr const char* damageNoticeSuiteFile = "com.pelloran.ulvo.json";

// Replaces whatever the path held. Binary mode keeps the bytes as given, with no line-ending
// translation.
void writeDamageNoticeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// The copies of the suite file kept aside beside it.
std::vector<std::filesystem::path> keptSuiteCopies(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        // rfind with position 0 can match at the start alone, so this is a prefix test: the suite
        // name followed by ".damaged-1" counts, the suite file itself does not.
        if (name.rfind(std::string(damageNoticeSuiteFile) + ".damaged-", 0) == 0) copies.push_back(entry.path());
    }
    return copies;
}

// The main window over a store that started from the stored settings a case leaves in the
// defaults folder.
class StoredSettingsDamageNoticeTest : public ::testing::Test {
protected:
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these are
    // fields declared ahead of it, and the name sits in a writable array instead of a literal.
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    std::unique_ptr<ulvo::test::SimulatedViewStore> world;
    std::unique_ptr<ViewContext> context;
    std::unique_ptr<MainWindowView> window;

    // Runs by hand at the end of a case and again from the test framework, so it must cope with
    // pointers that are already empty. The window goes first because it was installed on the
    // context; the queue then runs out while the world still exists; the context goes before the
    // world whose queue and store it was built from.
    void TearDown() override {
        window.reset();
        if (world) world->queue().runUntilIdle();
        context.reset();
        world.reset();
        MainWindowNavigationRequests::setPendingTarget(std::nullopt);
    }
    void openWindow(const ulvo::test::SimulatedViewStore::DefaultsPreparation& prepare) {
        // The pending target is shared by the whole process, so one left by an earlier test would
        // reach this window as well.
        MainWindowNavigationRequests::setPendingTarget(std::nullopt);
        world = std::make_unique<ulvo::test::SimulatedViewStore>(prepare);
        ASSERT_TRUE(world->isReady());
        context = std::make_unique<ViewContext>(world->queue(), world->store(), world->fileWriter());
        context->setSystemColorScheme(ColorScheme::light);
        // Fixes the language before the window is installed, since the first expectations look for
        // Korean text.
        world->store().storedSettings().setLanguage(Language::korean);
        window = std::make_unique<MainWindowView>();
        MainWindowPlatformActions actions;
        actions.readOnboardingCompleted = [] { return true; };
        window->install(*context, std::move(actions));
        window->show();
        settle();
    }
    // The queue goes first, because its work may change what the views show. Qt then gets several
    // passes, as handling one layout request can post another.
    void settle() {
        world->queue().runUntilIdle();
        for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
    }
    std::filesystem::path defaultsFolder() const { return world->folder() / "defaults"; }
    // The texts of the labels the window shows now.
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> texts;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            // isVisibleTo asks whether the label would show when the window does, so a label
            // inside a hidden parent is left out.
            if (label->isVisibleTo(window.get()) && !label->text().isEmpty())
                texts.push_back(label->text().toStdString());
        }
        return texts;
    }
    // The fragment has to lie within one label; a sentence split over two labels is not found.
    bool showsTextContaining(const std::string& fragment) const {
        for (const auto& text : shownTexts()) {
            if (text.find(fragment) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(StoredSettingsDamageNoticeTest, TheWindowNamesTheKeptCopyOfDamagedSettingsAndNothingOtherwise) {
    struct Case {
        const char* name;
        // The suite file as an earlier run left it; nothing leaves the folder empty.
        std::optional<std::string> suiteText;
        // What the notice must name, read from the folder once the store has started.
        std::function<std::string(const std::filesystem::path& folder)> keptCopy;
        // The notice's own words in each language, where they are told in both.
        std::string koreanDetail = {};
        std::string englishDetail = {};
    };
    // An empty keptCopy marks a case that expects no notice, and an empty detail text skips the
    // check of that language's wording. The first text breaks off inside an object, so the file as
    // a whole is not valid JSON; the second is valid JSON in which one record's content is bad.
    const Case cases[] = {
        {"a damaged settings file is moved aside", std::string("{ \"values\" : { \"half\" : "),
         [](const std::filesystem::path& folder) {
             const auto copies = keptSuiteCopies(folder);
             // With no copy or with several, this text is searched for in place of a path, so the
             // check fails and prints the reason.
             return copies.size() == 1 ? copies.front().string() : std::string("(no single kept copy)");
         }},
        {"an unreadable preferences record is kept before it is replaced",
         // "not a record", where the record's JSON belongs.
         std::string(R"({"values":{"com.pelloran.ulvo.preferences.v1":{"type":"data","base64":"bm90IGEgcmVjb3Jk"}},)"
                     R"("version":1})"),
         [](const std::filesystem::path&) { return std::string("com.pelloran.ulvo.preferences.v1.damaged-"); },
         "읽을 수 없어 기본값을 사용합니다.", "cannot be read; the defaults are used."},
        {"settings read whole", std::nullopt, nullptr},
        {"no settings yet", std::string(R"({"values":{},"version":1})"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is written through the callback because the store reads its settings while it
        // starts; writing after openWindow would come too late.
        openWindow([&c](const std::filesystem::path& folder) {
            if (c.suiteText) writeDamageNoticeFile(folder / damageNoticeSuiteFile, *c.suiteText);
        });
        // The notice view exists in undamaged cases too and is merely hidden, so a null pointer is
        // a failure in all of them.
        auto* notice = window->storedSettingsDamageNotice();
        ASSERT_NE(notice, nullptr);
        if (!c.keptCopy) {
            EXPECT_FALSE(notice->isVisibleTo(window.get()));
            EXPECT_FALSE(showsTextContaining(".damaged-"));
            EXPECT_FALSE(showsTextContaining("저장된 설정을 읽지 못해 따로 보관했습니다"));
            // Without this the next openWindow would replace the world while the old window still
            // used it.
            TearDown();
            continue;
        }
        const auto keptCopy = c.keptCopy(defaultsFolder());
        EXPECT_TRUE(notice->isVisibleTo(window.get()));
        EXPECT_TRUE(showsTextContaining(keptCopy)) << keptCopy;
        EXPECT_TRUE(showsTextContaining("저장된 설정을 읽지 못해 따로 보관했습니다"));
        EXPECT_TRUE(showsTextContaining("Ulvo는 기본 설정으로 다시 시작했습니다."));
        // The state holds an optional, and an empty one never equals a string, so this also proves
        // that the store has a notice.
        EXPECT_EQ(notice->detailLabel().text().toStdString(),
                  world->store().state().storedSettingsDamageNotice.value());
        if (!c.koreanDetail.empty()) {
            EXPECT_NE(notice->detailLabel().text().toStdString().find(c.koreanDetail), std::string::npos);
            // Guards against mixed languages: "the defaults" belongs to the English detail, as the
            // word searched for in the English half belongs to the Korean one.
            EXPECT_FALSE(notice->detailLabel().text().contains(QStringLiteral("the defaults")));
        }

        // In English the title follows; the notice names the same copy.
        world->store().storedSettings().setLanguage(Language::english);
        // The labels follow the language change once the queue and the events have run.
        settle();
        EXPECT_TRUE(showsTextContaining("The saved settings could not be read and were kept aside"));
        EXPECT_TRUE(showsTextContaining("Ulvo started again from the default settings."));
        EXPECT_EQ(notice->dismissButton().text(), "Close");
        EXPECT_TRUE(showsTextContaining(keptCopy));
        if (!c.englishDetail.empty()) {
            const auto detail = notice->detailLabel().text().toStdString();
            EXPECT_NE(detail.find(c.englishDetail), std::string::npos) << detail;
            EXPECT_EQ(detail.find("기본값"), std::string::npos) << detail;
        }

        // Dismissed, it goes and stays gone; the status line and any kept copy are left alone.
        const auto status = world->store().state().statusMessage.value();
        // Taken just before the click as the baseline. The list may be empty, in which case it has
        // to stay empty.
        const auto copiesBefore = keptSuiteCopies(defaultsFolder());
        notice->dismissButton().click();
        settle();
        EXPECT_FALSE(notice->isVisibleTo(window.get()));
        EXPECT_FALSE(showsTextContaining(keptCopy));
        // Dismissing clears the notice in the store's state, beyond hiding the view.
        EXPECT_FALSE(world->store().state().storedSettingsDamageNotice.value());
        EXPECT_EQ(world->store().state().statusMessage.value(), status);
        EXPECT_EQ(keptSuiteCopies(defaultsFolder()), copiesBefore);
        TearDown();
    }
}

// The notice as the user first sees it: in the window at its default size, in both languages,
// light and dark, and at the largest text size, with every text whole.
TEST_F(StoredSettingsDamageNoticeTest, TheNoticeFitsItsTextsInEveryLook) {
    openWindow([](const std::filesystem::path& folder) {
        writeDamageNoticeFile(folder / damageNoticeSuiteFile, "{ \"values\" : { \"half\" : ");
    });
    window->resize(840, 620);
    struct Look {
        Language language;
        Appearance appearance;
        TextSize textSize;
        const char* name;
    };
    // Four looks cross both languages with light and dark at the standard size. The two at the
    // largest size pair Korean with dark and English with light, so both languages and both
    // appearances meet it once without running all eight combinations.
    const Look looks[] = {
        {Language::korean, Appearance::light, TextSize::standard, "ko-light"},
        {Language::english, Appearance::light, TextSize::standard, "en-light"},
        {Language::korean, Appearance::dark, TextSize::standard, "ko-dark"},
        {Language::english, Appearance::dark, TextSize::standard, "en-dark"},
        {Language::korean, Appearance::dark, TextSize::veryLarge, "ko-dark-veryLarge"},
        {Language::english, Appearance::light, TextSize::veryLarge, "en-light-veryLarge"},
    };
    // One window lives through all the looks, so this also covers changing them while it is open.
    // Language, appearance and text size are all set on each pass, and nothing carries over from
    // the look before.
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        world->store().storedSettings().setLanguage(look.language);
        world->store().storedSettings().setAppearance(look.appearance);
        world->store().storedSettings().setTextSize(look.textSize);
        settle();
        auto* notice = window->storedSettingsDamageNotice();
        ASSERT_NE(notice, nullptr);
        // Stops here if the notice is hidden, since a fit check on it would then say nothing about
        // what the user sees.
        ASSERT_TRUE(notice->isVisibleTo(window.get()));
        const auto offenders = ulvo::test::labelsThatDoNotFit(*notice);
        EXPECT_TRUE(offenders.empty()) << ulvo::test::labelFitReport(offenders);
        // The look's name ends the picture's name, as in "main-window-damage-notice-ko-light", so
        // the six pictures do not overwrite one another.
        EXPECT_TRUE(ulvo::test::saveViewScreenshot(*window, std::string("main-window-damage-notice-") + look.name));
    }
}

} // namespace
} // namespace ulvo
