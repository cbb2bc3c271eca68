/*
 * Exercises the Modes page that is built without a display, inside a bare window instead of the
 * display form. A test saves scenes, groups or desk setups through the store, drains the queue,
 * and calls showPage(), which builds the page over the fixture's context, window state and
 * confirmations. It then finds widgets by object name, clicks or types, calls settle(), and reads
 * the outcome from the store's state or from windowState. Items have to be in the store, with the
 * queue run, before the page or a later settle() can show them. Because a render replaces rows,
 * widgets are looked up again after each change.
 */
#include "Views/MainWindow/Modes/NoDisplayModesPageView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Models/MainWindow/MainWindowViewState.h"
#include "Views/MainWindow/Modes/ModesViewFixture.h"
#include "Views/MainWindow/Modes/SetupPresetPreviewSheet.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/ViewScreenshots.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Services/DisplayStore/PresetsAndScenes.h"

namespace ulvo::test {
namespace {

class NoDisplayModesPageTest : public ModesViewFixture {
protected:
    // Owns the page through Qt's parent link. `page` is a plain pointer into this window and is
    // valid until the next showPage() or TearDown().
    std::unique_ptr<QWidget> window;
    NoDisplayModesPageView* page = nullptr;

    // The page is built on the context, the window state and the confirmations, so its window is
    // destroyed before the base class takes its world down.
    void TearDown() override {
        window.reset();
        ModesViewFixture::TearDown();
    }
    // Can be called repeatedly in one test: assigning the new window destroys the previous one
    // together with its page. The height decides how much must scroll: 300 leaves the list
    // overflowing, 1400 gives a tall picture.
    NoDisplayModesPageView& showPage(int height = 700) {
        window = std::make_unique<QWidget>();
        // The window is what gets captured in screenshots, so it carries the context's palette and
        // fills its own background instead of relying on the page to cover it.
        window->setPalette(context->windowPalette());
        window->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new NoDisplayModesPageView(*context, windowState, *confirmations, window.get());
        layout->addWidget(page);
        window->resize(900, height);
        window->show();
        settle();
        return *page;
    }
    // Finds the row by its object name, "no-display-row-" followed by the item's id. Don't keep
    // the reference across a change and settle(), since the render replaces the row and the old
    // one is deleted.
    QWidget& row(const std::string& id) {
        auto* found = page->findChild<QWidget*>(QString::fromStdString("no-display-row-" + id));
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }
};

TEST_F(NoDisplayModesPageTest, BuiltInEntriesCanOnlyBeReadAndNothingCanBeApplied) {
    showPage();
    auto& builtIn = row(DisplayPreset::builtIns().front().id);
    // A row without a line edit offers no way to rename its item.
    EXPECT_EQ(builtIn.findChild<QLineEdit*>(), nullptr);
    // The apply button is still drawn on this page; it is disabled, and its tooltip gives the
    // reason.
    auto* apply = builtIn.findChild<QPushButton*>(QStringLiteral("no-display-apply"));
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(apply->toolTip(), QStringLiteral("선택한 디스플레이가 없어 적용할 수 없습니다."));
    for (auto* button : builtIn.findChildren<QPushButton*>()) {
        EXPECT_NE(button->text(), QStringLiteral("삭제…")) << "built-in presets cannot be deleted";
    }
    // Without groups or desk setups their sections say so; presets and work modes never do.
    for (const char* anchor : {"main-window-subsection-modesDisplayGroups", "main-window-modes-saved-display-setups"}) {
        // A section holds many labels, so the flag gathers over all of them: one label with the
        // empty text is enough.
        bool saysEmpty = false;
        for (auto* label : page->section(anchor)->findChildren<QLabel*>()) {
            saysEmpty = saysEmpty || label->text() == QStringLiteral("저장된 항목 없음");
        }
        EXPECT_TRUE(saysEmpty) << anchor;
    }
    for (auto* label : page->section("main-window-subsection-modesPresets")->findChildren<QLabel*>()) {
        EXPECT_NE(label->text(), QStringLiteral("저장된 항목 없음"));
    }
}

TEST_F(NoDisplayModesPageTest, RenamingUsesTheTrimmedRuleAndKeepsEachItemsDraft) {
    store().presetsAndScenes().saveCustomScene("Focus");
    queue().runUntilIdle();
    const auto scene = state().customScenes.value().front();
    showPage();
    auto* field = row(scene.id).findChild<QLineEdit*>();
    auto* save = row(scene.id).findChild<QPushButton*>(QStringLiteral("no-display-rename-save"));
    ASSERT_TRUE(field && save);
    EXPECT_FALSE(save->isEnabled()) << "the draft starts as the name";
    // The text typed into the field, and whether saving should then be allowed.
    struct DraftCase {
        const char* text;
        bool enabled;
    };
    // Compared after trimming: "Focus " becomes the current name "Focus" and "   " becomes empty,
    // so neither can be saved, while " Deep " becomes "Deep", a new name.
    const DraftCase cases[] = {{"Focus ", false}, {"   ", false}, {" Deep ", true}};
    for (const auto& item : cases) {
        field->setText(QString::fromUtf8(item.text));
        // QLineEdit::setText() emits textChanged but not textEdited, which Qt reserves for user
        // edits, so the signal is sent by hand to stand for typing.
        emit field->textEdited(field->text());
        EXPECT_EQ(save->isEnabled(), item.enabled) << "'" << item.text << "'";
    }
    // The draft is kept exactly as typed, spaces included, under a key made of the item's kind and
    // its id. Trimming shows up in the saved name, not in the draft.
    EXPECT_EQ(windowState.noDisplayRenameDrafts.at("scene-" + scene.id), " Deep ");
    save->click();
    settle();
    EXPECT_EQ(state().customScenes.value().front().name, "Deep");
    EXPECT_EQ(windowState.noDisplayRenameDrafts.at("scene-" + scene.id), " Deep ") << "the draft stays";
    // The kind prefix keeps drafts apart: editing a scene leaves no draft for a preset with the
    // same id.
    EXPECT_EQ(windowState.noDisplayRenameDrafts.count("preset-" + scene.id), 0u);
}

TEST_F(NoDisplayModesPageTest, EveryRenderDeletesTheRowsItReplacedSoTheWindowDoesNotGrow) {
    store().presetsAndScenes().saveCustomScene("Focus");
    queue().runUntilIdle();
    auto scene = state().customScenes.value().front();
    showPage();
    // QPointer turns null when its widget is destroyed, so the replaced row can be checked later
    // without touching freed memory.
    const QPointer<QWidget> firstRow = &row(scene.id);
    // Counted once the page is up, so its own window is part of the baseline and any growth comes
    // from the three renders below.
    const auto windowsBefore = QApplication::topLevelWidgets().size();
    for (const char* name : {"Deep", "Calm", "Night"}) {
        ASSERT_TRUE(store().presetsAndScenes().renameCustomScene(scene, name));
        queue().runUntilIdle();
        // Read again after each rename so that the next one starts from the scene as stored, with
        // its latest name.
        scene = state().customScenes.value().front();
        // Besides running the queue, settle() processes deferred deletes; without that step the
        // replaced rows would still be alive at the checks below.
        settle();
        auto* field = row(scene.id).findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QString::fromUtf8(name)) << "the page was drawn again";
    }
    EXPECT_TRUE(firstRow.isNull()) << "a replaced row is deleted once the event loop has control back";
    // A replaced row leaves the window's tree before it is deleted; one still alive is a window of its own.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
}

TEST_F(NoDisplayModesPageTest, DeletingAsksFirstAndASecondTapWhileAskingDoesNothing) {
    store().deskArrangement().saveDisplayGroup("Desk");
    store().deskArrangement().saveSetupPreset("Home");
    queue().runUntilIdle();
    const auto group = state().customDisplayGroups.value().front();
    const auto setup = state().customSetupPresets.value().front();
    showPage();
    // Picks the button by its Korean text, so it works while the interface is in Korean. It
    // returns null when the row has no such button.
    const auto deleteButton = [&](const std::string& id) -> QPushButton* {
        for (auto* button : row(id).findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("삭제…")) return button;
        }
        return nullptr;
    };
    ASSERT_NE(deleteButton(group.id), nullptr);
    // The click merely raises a request; the group is removed after confirmPending() below.
    deleteButton(group.id)->click();
    ASSERT_TRUE(confirmations->pending().value().has_value());
    const auto firstRequest = confirmations->pending().value()->id;
    // This asks to delete a different item while the first question is open. The pending id must
    // stay that of the group, so confirming removes the group and the desk setup survives.
    deleteButton(setup.id)->click();
    EXPECT_EQ(confirmations->pending().value()->id, firstRequest);
    confirmations->confirmPending();
    settle();
    EXPECT_TRUE(state().customDisplayGroups.value().empty());
    EXPECT_EQ(state().customSetupPresets.value().size(), 1u);
}

TEST_F(NoDisplayModesPageTest, TheReviewSheetNeverAppliesAndEitherAnswerOnlyClosesIt) {
    // The store keeps "Home" as saved, with the current modes; the copy returned here differs from
    // it in one target's mode.
    const auto switching = withOneModeSwitch(savedDeskSetup("Home"));
    ASSERT_TRUE(switching.has_value());
    // Removes the stored original, so "Other", saved below, is the one custom setup left while the
    // altered copy lives on in this test.
    store().deskArrangement().deleteCustomSetupPreset(state().customSetupPresets.value().front());
    queue().runUntilIdle();
    // A copy of every display's state, compared at the end: a mode switch made along the way would
    // show up as a difference.
    const auto before = state().displays.value();
    // A setup that would switch a mode if it were applied from a display's page.
    showPage();
    windowState.noDisplaySetupPresetPreview = *switching;
    store().deskArrangement().saveSetupPreset("Other");
    queue().runUntilIdle();
    settle();
    auto* preview = page->findChild<QPushButton*>(QStringLiteral("no-display-preview"));
    ASSERT_NE(preview, nullptr);
    preview->click();
    auto* sheet = page->openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->applyButton().isHidden());
    sendKey(*sheet, Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible()) << "Return has no apply to press";
    sheet->cancelButton().click();
    settle();
    // Closing the sheet also clears the preview held in the window state, not just the widget.
    EXPECT_FALSE(windowState.noDisplaySetupPresetPreview.has_value());
    EXPECT_EQ(state().displays.value(), before);
}

TEST_F(NoDisplayModesPageTest, NavigationScrollsAModesSectionToTheTopAfterOneTurnAndIgnoresOthers) {
    // Enough below the groups for the page to bring them to the top.
    for (int index = 0; index < 6; ++index) store().deskArrangement().saveSetupPreset("Setup " + std::to_string(index));
    queue().runUntilIdle();
    // At 300 points high the six setups overflow the view, which gives the scroll bar room to
    // move.
    showPage(300);
    EXPECT_EQ(windowState.focusedNoDisplayRoute, MainWindowTaskRoute::modes);
    EXPECT_EQ(page->scrollArea().verticalScrollBar()->value(), 0) << "no request yet: stays at the top";

    windowState.navigateTo(MainWindowTarget::modesDisplayGroups, false);
    windowState.selectedTarget = MainWindowTarget::modesDisplayGroups;
    page->syncNavigation();
    // Checked before the event loop runs: syncNavigation() must not scroll at once. The position
    // changes during the settle() that follows.
    EXPECT_EQ(page->scrollArea().verticalScrollBar()->value(), 0) << "waits one turn";
    settle();
    QWidget* groups = page->section("main-window-subsection-modesDisplayGroups");
    ASSERT_NE(groups, nullptr);
    EXPECT_GT(page->scrollArea().verticalScrollBar()->value(), 0);
    // Zero in viewport coordinates means the section's top edge lies exactly at the top of the
    // visible area, a stricter check than having scrolled at all.
    EXPECT_EQ(groups->mapTo(page->scrollArea().viewport(), QPoint(0, 0)).y(), 0);
    EXPECT_EQ(windowState.focusedNoDisplayModesTarget, MainWindowTarget::modesDisplayGroups);

    // Back to the top, so that a scroll wrongly caused by the next request would be noticed.
    page->scrollArea().verticalScrollBar()->setValue(0);
    windowState.selectedTarget = MainWindowTarget::supportRecovery;
    // Gives the request a new number, so a repeated number cannot be the reason the page stays
    // where it is.
    ++windowState.navigationRequestID;
    page->syncNavigation();
    settle();
    EXPECT_EQ(page->scrollArea().verticalScrollBar()->value(), 0);
}

TEST_F(NoDisplayModesPageTest, ScreenshotsInBothLanguagesAndSchemesFitTheirTexts) {
    // One custom item of each kind, a scene, a preset, a group and a desk setup, so that the
    // pictures and the fit check cover rows of all four.
    store().presetsAndScenes().saveCustomScene("Focus");
    store().presetsAndScenes().saveCustomPreset("Reading", firstDisplayID());
    store().deskArrangement().saveDisplayGroup("Desk");
    store().deskArrangement().saveSetupPreset("Home desk");
    queue().runUntilIdle();
    struct Look {
        Language language;
        Appearance appearance;
        const char* name;
    };
    const Look looks[] = {
        {Language::korean, Appearance::light, "ko-light"},
        {Language::english, Appearance::light, "en-light"},
        {Language::korean, Appearance::dark, "ko-dark"},
        {Language::english, Appearance::dark, "en-dark"},
    };
    for (const auto& look : looks) {
        // Both settings are made before the page is built, so each look gets a fresh page in its
        // own language and colours. Each pass sets both, and nothing carries over from the
        // previous look.
        store().storedSettings().setLanguage(look.language);
        store().storedSettings().setAppearance(look.appearance);
        queue().runUntilIdle();
        showPage(1400);
        const auto offenders = labelsThatDoNotFit(*window);
        EXPECT_TRUE(offenders.empty()) << look.name << "\n" << labelFitReport(offenders);
        // The look's name completes the picture's name, for example "no-display-modes-ko-light".
        EXPECT_TRUE(saveViewScreenshot(*window, std::string("no-display-modes-") + look.name)) << look.name;
    }
}

} // namespace
} // namespace ulvo::test
