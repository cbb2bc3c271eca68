/*
 * Drives the settings cards through their real widgets and checks three places against each other:
 * what the widget shows, what the store publishes, and what the preferences file holds. The first
 * fixture gives the tests a whole settings window with its store and a simulated desktop; the
 * second builds the Shortcuts card alone over key platforms that refuse their grabs. A test acts
 * on a control or on the store, settles so that queued work and repaints are done, and then
 * compares. Destructive actions go through the window's one confirmation coordinator, so those
 * tests press, look at the pending question, and cancel or confirm it. Expected texts are literal,
 * so a wording change in a card has to be made here too.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/MediaKeys/MediaKeyInterceptionStatus.h"
#include "Platform/Linux/Gnome/GnomeWords.h"
#include "Platform/Linux/Sway/SwayWords.h"
#include "Platform/Linux/Wayland/WaylandUnavailableServices.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Models/Components/DestructiveActionCopy.h"
#include "Services/Preferences/MainWindowOnboardingReset.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/SegmentedPicker.h"
#include "Views/Components/SoftwareColorCorrectionToggle.h"
#include "Views/Components/StatusPill.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingControlBlock.h"
#include "Views/Settings/SettingCopy.h"
#include "Views/Settings/SettingsActionCard.h"
#include "Views/Settings/SettingsAutomationCard.h"
#include "Views/Settings/SettingsBehaviorCard.h"
#include "Views/Settings/SettingsDisplayCard.h"
#include "Views/Settings/SettingsProfileScheduleEditor.h"
#include "Views/Settings/SettingsRecoveryCard.h"
#include "Views/Settings/SettingsShortcutsCard.h"
#include "Views/Settings/SettingsStatusPill.h"
#include "Views/Settings/SettingsToggleRow.h"
#include "Views/Settings/SettingsViewFixture.h"
#include "Services/DisplayStore/DisplayStorePreferenceProperties.h"
#include "Services/DisplayStore/ProfileScheduler.h"
#include "Services/DisplayStore/GlobalHotKeys.h"
#include "Services/DisplayStore/MediaKeys.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Services/DisplayStore/PresetsAndScenes.h"
#include "Models/Layout/DisplayLayoutDrift.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Views/Settings/SettingsStatusBar.h"

namespace ulvo::test {
namespace {

using SettingsCardsTest = SettingsViewFixture;

// Opens the suite afresh on each call, so what is read through the handle does not come from the
// object the store under test is holding. The handle may be null when opening fails; the test that
// uses it directly asserts it first.
std::shared_ptr<platform::SettingsSuite> settingsStandardDefaults() {
    auto opened =
        platform::JSONFileSettingsSuite::open(std::string(platform::JSONFileSettingsSuite::standardSuiteName));
    return std::shared_ptr<platform::SettingsSuite>(std::move(opened.defaults));
}

// What the preferences file holds now, as the next start would read it.
Preferences settingsSavedPreferences() {
    // A new preferences store is built for each call and loads at once. Comparing its result with
    // state() therefore tells a value that was saved from one that was merely published in memory.
    auto store = SettingsSuitePreferencesStore::production(settingsStandardDefaults());
    return store.loadResult().preferences;
}

// Walks the fallback row through its three states: running, paused because adjusted colour is off,
// and off with no way back. The row's enabled flag depends on both switches: it is on while either
// the fallback or adjusted colour is on, and off when both are off.
TEST_F(SettingsCardsTest, SwitchesShowTheStoreAndTheFallbackCannotBeTurnedBackOnWithoutAdjustedColour) {
    view->show();
    settle();
    auto& fallback = view->displayCard().dimmingFallbackRow();
    // Both switches are set through the store first, so the walk begins from a known state
    // whatever the defaults are. Adjusted colour comes first because the fallback depends on it.
    store().storedSettings().setSoftwareColorCorrectionEnabled(true);
    store().storedSettings().setPreferenceSwitch<&Preferences::softwareDimmingFallbackEnabled>(true);
    settle();
    EXPECT_TRUE(fallback.isEnabled());
    EXPECT_EQ(fallback.statusPill().text().toStdString(), "실패 시 임시 대체");

    // Adjusted colour off: the fallback pauses, can still be switched off, then not on again.
    view->behaviorCard().colorCorrectionRow().switchButton().click();
    settle();
    EXPECT_FALSE(state().softwareColorCorrectionEnabled.value());
    EXPECT_TRUE(fallback.isEnabled());
    EXPECT_EQ(fallback.statusPill().text().toStdString(), "일시 중지 · 끄면 자동 재개 안 함");
    // This click works because the paused row is still enabled. It is the last one possible: with
    // both switches off the row is disabled, and the pill changes from "paused" to naming what is
    // required.
    fallback.switchButton().click();
    settle();
    EXPECT_FALSE(state().softwareDimmingFallbackEnabled.value());
    EXPECT_FALSE(fallback.isEnabled());
    EXPECT_EQ(fallback.statusPill().text().toStdString(), "조정한 색감 적용 필요");

    // A toggle row shows the store's value, not the click: the first two rows never show a pill.
    auto& sync = view->displayCard().brightnessSyncRow();
    EXPECT_FALSE(sync.statusPill().isVisible());
    sync.switchButton().click();
    settle();
    // Compared with the store's value and not with the opposite of the earlier one, so the check
    // also holds if the store turns the click down. What it rules out is a button that keeps its
    // own clicked state.
    EXPECT_EQ(sync.switchButton().isChecked(), state().brightnessSyncEnabled.value());
    EXPECT_EQ(sync.switchButton().accessibleDescription().toStdString(),
              state().brightnessSyncEnabled.value() ? "켜짐" : "꺼짐");
}

// The store's published value of a switch of the settings table.
bool publishedSettingsSwitchValue(const DisplayStoreState& state, bool Preferences::*member) {
    // Left empty until a matching property is found, so a switch missing from the published list
    // can be told from one whose value is false.
    std::optional<bool> value;
    // Visits each published preference with a field tag, which carries the Preferences member as a
    // compile-time constant, and a pointer to the matching property of the state. The wanted
    // member is known only at run time, so it is found by comparing pointers during the visit.
    forEachPublishedPreference([&](auto field, auto property) {
        // Properties of other types have to be dropped at compile time: their member pointers are
        // not of type bool Preferences::*, and the comparison below would not compile for them.
        if constexpr (std::is_same_v<decltype(property), Published<bool> DisplayStoreState::*>) {
            if (decltype(field)::member == member) value = (state.*property).value();
        }
    });
    // A miss is recorded as a failure but false is still returned, so the calling test goes on to
    // its remaining checks.
    EXPECT_TRUE(value.has_value()) << "every switch of the table is published";
    return value.value_or(false);
}

// Works from the table of switches and not from a list of rows, so a switch added to the table
// without a row in the window fails here without this test being edited. Each switch is driven in
// both directions: by a click on its row, and by a change in the store.
TEST_F(SettingsCardsTest, EverySwitchOfTheSettingsTableHasOneRowThatWritesTheStoreAndFollowsIt) {
    view->show();
    settle();
    // The row declares no meta-object of its own, so the window's widgets are cast one by one.
    std::vector<SettingsToggleRow*> rows;
    for (QWidget* widget : view->findChildren<QWidget*>()) {
        if (auto* row = dynamic_cast<SettingsToggleRow*>(widget)) rows.push_back(row);
    }
    // Guards the search itself: if no row were found, the failure would be reported here once and
    // not as a missing row for the first switch.
    ASSERT_FALSE(rows.empty());
    for (const PreferenceSwitch& entry : preferenceSwitches) {
        SCOPED_TRACE(entry.statusWhenOn);
        std::vector<SettingsToggleRow*> placed;
        for (SettingsToggleRow* row : rows) {
            // Rows that are not bound to a table switch return null from boundSwitch(), so the
            // null check has to come before the member comparison. Matching is by member pointer,
            // which identifies the preference whatever the row's title says.
            if (row->boundSwitch() != nullptr && row->boundSwitch()->member == entry.member) placed.push_back(row);
        }
        ASSERT_EQ(placed.size(), 1U) << "the settings window places each switch of the table once";
        SwitchButton& button = placed.front()->switchButton();
        ASSERT_TRUE(button.isVisible());
        ASSERT_TRUE(button.isEnabled());
        // The starting value is read and not assumed, so the same steps serve switches that are on
        // by default and those that are off. With before = true, the click must give false, the
        // statusWhenOff message and an unchecked button.
        const bool before = publishedSettingsSwitchValue(state(), entry.member);
        EXPECT_EQ(button.isChecked(), before);

        // A click sets the store's value, saves it, reports the row's status and shows the new value.
        button.click();
        settle();
        EXPECT_EQ(publishedSettingsSwitchValue(state(), entry.member), !before);
        EXPECT_EQ(settingsSavedPreferences().*entry.member, !before) << "the click is saved";
        EXPECT_EQ(state().statusMessage.value(), before ? entry.statusWhenOff : entry.statusWhenOn);
        EXPECT_EQ(button.isChecked(), !before);

        // A change made elsewhere (the command line, an import) redraws the switch without a click.
        store().storedSettings().setPreferenceSwitchValue(entry.member, before);
        settle();
        EXPECT_EQ(button.isChecked(), before);
    }
}

// Follows one baseline through its life: saved with no question, a replacement asked for and
// cancelled, then a deletion asked for and confirmed. Only the first save skips the confirmation,
// since there is nothing yet to lose.
TEST_F(SettingsCardsTest, TheProtectedLayoutIsSavedAtOnceButReplacedRestoredAndDeletedOnlyAfterConfirming) {
    view->show();
    settle();
    auto& card = view->displayCard();
    auto& confirmation = view->destructiveConfirmation();
    ASSERT_FALSE(state().protectedDisplayLayout.value().has_value());
    EXPECT_FALSE(card.restoreLayoutButton().isVisible());

    card.saveLayoutButton().click();
    settle();
    ASSERT_TRUE(state().protectedDisplayLayout.value().has_value()) << "the first baseline needs no confirmation";
    // Kept as a copy, because the comparison after cancelling needs the baseline as it was and not
    // whatever the property holds by then.
    const auto firstBaseline = *state().protectedDisplayLayout.value();
    EXPECT_TRUE(card.restoreLayoutButton().isVisible());
    // The button appears as soon as a baseline exists, but it becomes usable only when some
    // display has moved from it. Right after saving, the drift is zero displays.
    EXPECT_FALSE(card.restoreLayoutButton().isEnabled()) << "nothing has moved";
    EXPECT_EQ(card.driftSummary().text().toStdString(), "위치가 달라진 화면 0개");

    card.saveLayoutButton().click();
    settle();
    ASSERT_TRUE(confirmation.pending().value().has_value());
    // The id tells one question from another. If the delete press below opened its own question,
    // the pending id would differ from this one.
    const auto replaceID = confirmation.pending().value()->id;
    EXPECT_EQ(confirmation.pending().value()->copy.confirmButtonTitle, "보호 기준 바꾸기");
    // Another press while the question is open is dropped.
    card.deleteLayoutButton().click();
    settle();
    EXPECT_EQ(confirmation.pending().value()->id, replaceID);
    confirmation.cancelPending();
    settle();
    EXPECT_EQ(*state().protectedDisplayLayout.value(), firstBaseline) << "cancelling replaces nothing";

    card.deleteLayoutButton().click();
    settle();
    ASSERT_TRUE(confirmation.pending().value().has_value());
    // The deletion is marked as destructive for the dialog, and confirming it must remove the
    // baseline together with its delete button.
    EXPECT_EQ(confirmation.pending().value()->style, DestructiveConfirmationStyle::destructive);
    confirmation.confirmPending();
    settle();
    EXPECT_FALSE(state().protectedDisplayLayout.value().has_value());
    EXPECT_FALSE(card.deleteLayoutButton().isVisible());
}

// A restore the desktop refuses says why, in the window's status bar where the user asked for it.
TEST_F(SettingsCardsTest, ARefusedRestoreSaysWhyInTheStatusBar) {
    view->show();
    settle();
    auto& card = view->displayCard();
    card.saveLayoutButton().click();
    settle();
    // The second display is moved away from outside; from then on the world refuses to move it.
    platform::sim::SimulatedDisplayPlatform world;
    const auto moved = state().displays.value().at(1);
    platform::DisplayConfigurationRef configuration = 0;
    ASSERT_EQ(world.beginConfiguration(&configuration), 0);
    // Only x is shifted, by 100, while y keeps its value. A display at (1920, 0) would go to
    // (2020, 0), which is enough to count as drift from the saved baseline.
    ASSERT_EQ(world.configureOrigin(configuration, moved.id, static_cast<std::int32_t>(moved.bounds.x) + 100,
                                    static_cast<std::int32_t>(moved.bounds.y)),
              0);
    ASSERT_EQ(world.completeConfiguration(configuration, platform::DisplayConfigureOption::forSession), 0);
    // Set after the move has been completed, since the fault would otherwise refuse the test's own
    // move as well. The 1004 given here is the code that must come back at the end of the status
    // message.
    ASSERT_TRUE(world.setDisplayFaults(moved.id, {0, 0, 1004}));
    store().refresh(RefreshIntent::explicitUserRefresh);
    // The refresh finishes on the queue, so the test waits until drift is reported. Without drift
    // the restore button stays disabled and the click below would do nothing.
    ASSERT_TRUE(queue().runUntil([&] { return !store().deskArrangement().protectedDisplayLayoutDrift().empty(); }));
    settle();
    ASSERT_TRUE(card.restoreLayoutButton().isEnabled());

    card.restoreLayoutButton().click();
    settle();
    // Restoring moves displays, so it asks first like the other destructive actions. The refusal
    // can only show up once the question has been confirmed.
    view->destructiveConfirmation().confirmPending();
    settle();
    ASSERT_TRUE(view->statusBar().isVisible());
    EXPECT_EQ(view->statusBar().messageLabel().text().toStdString(),
              "디스플레이 배치 복원 실패 · 이전 배치로 롤백됨 · 화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 "
              "주세요. (코드 1004)");
}

// The columns of `button` where its label leaves ink: a grab of it against a grab of it without
// its label, at the same size. {-1, -1} when nothing of the label is drawn.
std::pair<int, int> settingsButtonLabelInk(QAbstractButton& button) {
    // The text is kept so that the button can be put back after the blank grab; callers go on to
    // read the same button's label and width.
    const QString text = button.text();
    const QImage withText = button.grab().toImage();
    button.setText(QString());
    const QImage withoutText = button.grab().toImage();
    button.setText(text);
    int first = -1;
    int last = -1;
    // Both loops stop at the smaller of the two images, so a grab that came out at another size
    // cannot lead to a read outside either one.
    for (int x = 0; x < withText.width() && x < withoutText.width(); ++x) {
        for (int y = 0; y < withText.height() && y < withoutText.height(); ++y) {
            if (withText.pixel(x, y) == withoutText.pixel(x, y)) continue;
            // Columns are visited from left to right, so first is set once and last moves on with
            // each differing column. With ink in columns 12 to 80 the result is {12, 80}. One
            // differing pixel settles a column, hence the break.
            if (first < 0) first = x;
            last = x;
            break;
        }
    }
    return {first, last};
}

// With a baseline saved, every button of the layout block ("보호 기준 다시 저장" the longest) keeps
// its label clear of its border, in both languages and at the largest text size.
TEST_F(SettingsCardsTest, TheLayoutButtonsKeepTheirLabelsClearOfTheirBorders) {
    view->show();
    settle();
    auto& card = view->displayCard();
    card.saveLayoutButton().click();
    settle();
    ASSERT_TRUE(state().protectedDisplayLayout.value().has_value());
    for (const auto language : {Language::korean, Language::english}) {
        for (const auto size : {TextSize::standard, TextSize::veryLarge}) {
            store().storedSettings().setLanguage(language);
            store().storedSettings().setTextSize(size);
            settle();
            for (QPushButton* button :
                 {&card.saveLayoutButton(), &card.restoreLayoutButton(), &card.deleteLayoutButton()}) {
                SCOPED_TRACE(button->text().toStdString() + " at text size " + std::to_string(static_cast<int>(size)));
                const auto [first, last] = settingsButtonLabelInk(*button);
                // Must stop the pass when nothing is drawn: a last of -1 would satisfy the
                // right-hand check below without proving anything.
                ASSERT_GE(first, 0) << "the label is drawn";
                EXPECT_GE(first, 6) << "clear of the left border";
                // The 7 mirrors the 6 on the left, because columns count from 0. In a button 100
                // wide, last may be at most 93, which leaves columns 94 to 99 free: six, as many
                // as columns 0 to 5 on the left.
                EXPECT_LE(last, button->width() - 7) << "clear of the right border";
            }
        }
    }
}

// A group inside a card is headed in the caption style, semibold, below the card's own title; the
// heading is drawn in its title button's font.
TEST_F(SettingsCardsTest, GroupsInsideCardsAreHeadedInTheCaptionStyle) {
    view->show();
    settle();
    const QFont caption = context->font(FontStyle::caption, FontWeight::semibold);
    const QFont headline = context->font(FontStyle::headline, FontWeight::semibold);
    // Makes the size comparison below mean something: if the two styles had the same size, a
    // heading wrongly drawn as a headline would have passed it.
    ASSERT_LT(caption.pointSizeF(), headline.pointSizeF());
    const struct {
        const char* name;
        DisclosureGroup& group;
    } cases[] = {
        {"automation recipes", view->automationCard().recipeGroup()},
        {"profile schedules", view->automationCard().scheduleGroup()},
    };
    for (const auto& c : cases) {
        // The font is read from the title button and not from the group, since the button is the
        // widget that paints the heading.
        const QFont drawn = c.group.titleButton()->font();
        EXPECT_EQ(drawn.pointSizeF(), caption.pointSizeF()) << c.name;
        EXPECT_EQ(drawn.weight(), caption.weight()) << c.name;
    }
}

// Takes a draft from empty to saved to deleted. The validation label names one missing thing at a
// time, first the name and then the display, and the add button is enabled once nothing is
// missing.
TEST_F(SettingsCardsTest, TheScheduleEditorAddsAValidDraftAndDeletesOnlyAfterConfirming) {
    view->show();
    settle();
    auto& editor = view->automationCard().scheduleEditor();
    EXPECT_FALSE(editor.addButton().isEnabled());
    EXPECT_EQ(editor.validationLabel().text().toStdString(), "일정 이름을 입력하세요.");
    EXPECT_EQ(editor.draft().sceneID, "work") << "the first safe work mode is chosen";

    // A display-connected draft with the placeholder still chosen.
    editor.nameField().setText(QStringLiteral("  아침  "));
    // QLineEdit emits textEdited for typing but not for setText, so the signal is sent by hand to
    // play the user's edit. The spaces around the name are there for the trimming check further
    // down.
    emit editor.nameField().textEdited(editor.nameField().text());
    editor.triggerPicker().setCurrentIndex(2);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so it
    // too is sent by hand. Index 2 is the display-connected trigger, as the saved schedule
    // confirms below.
    emit editor.triggerPicker().activated(2);
    settle();
    EXPECT_FALSE(editor.addButton().isEnabled());
    EXPECT_EQ(editor.validationLabel().text().toStdString(), "연결 화면을 선택하세요.");
    // Three displays, three distinct identities, after the placeholder.
    ASSERT_EQ(editor.displayPicker().count(), 4);
    // Index 0 is the placeholder, so index 2 stands for the second display. Choosing it supplies
    // the last missing part and the draft becomes valid.
    emit editor.displayPicker().activated(2);
    settle();
    EXPECT_TRUE(editor.addButton().isEnabled());

    editor.addButton().click();
    settle();
    ASSERT_EQ(state().profileSchedules.value().size(), 1u);
    const auto saved = state().profileSchedules.value().front();
    EXPECT_EQ(saved.name, "아침") << "saved trimmed";
    EXPECT_TRUE(saved.isEnabled);
    EXPECT_TRUE(std::holds_alternative<ProfileSchedule::DisplayConnected>(saved.trigger));
    // After a successful add the name and the display are cleared, so a second press cannot add
    // the same schedule again. The trigger kind is kept, which spares the user a choice when
    // adding several of one kind.
    EXPECT_TRUE(editor.draft().name.empty());
    EXPECT_TRUE(editor.draft().displayIdentity.empty());
    EXPECT_EQ(editor.draft().trigger, ProfileScheduleDraftTrigger::displayConnected) << "the trigger kind stays";
    ASSERT_EQ(editor.rows().size(), 1u);
    EXPECT_EQ(view->automationCard().scheduleGroup().titleButton()->text().toStdString().find("1개 켜짐") !=
                  std::string::npos,
              true);

    editor.rows().front().deleteButton->click();
    settle();
    auto& confirmation = view->destructiveConfirmation();
    ASSERT_TRUE(confirmation.pending().value().has_value());
    EXPECT_EQ(state().profileSchedules.value().size(), 1u) << "nothing is deleted before confirming";
    // The question has to name the schedule about to go, so that a user with several of them can
    // tell which delete button was pressed.
    EXPECT_NE(confirmation.pending().value()->copy.title.find("아침"), std::string::npos);
    confirmation.confirmPending();
    settle();
    EXPECT_TRUE(state().profileSchedules.value().empty());
}

// Covers when the time field follows the clock and when it must leave the user's value alone: it
// follows until a time is picked, holds the picked time across hiding and showing, and follows
// again after an add.
TEST_F(SettingsCardsTest, ANewDailyScheduleProposesTheCurrentTimeUntilATimeIsPicked) {
    // The current hour and minute, read around the check (a minute may turn meanwhile).
    const auto currentMinute = [] {
        const QTime now = QTime::currentTime();
        // Seconds are dropped because the field is compared as hour and minute: 09:41:37 becomes
        // 09:41.
        return QTime(now.hour(), now.minute());
    };
    const QTime before = currentMinute();
    view->show();
    settle();
    auto& editor = view->automationCard().scheduleEditor();
    const QTime shown = editor.timePicker().time();
    const QTime after = currentMinute();
    // Either reading is accepted. If the field was filled at 09:41:59 and the second reading came
    // at 09:42:00, the shown 09:41 still matches the first.
    EXPECT_TRUE(shown == before || shown == after) << shown.toString().toStdString();
    EXPECT_EQ(editor.draft().hour, shown.hour()) << "what is shown is what would be saved";
    EXPECT_EQ(editor.draft().minute, shown.minute());

    // A time the user picked stays, also when the window is shown again later.
    editor.timePicker().setTime(QTime(6, 45));
    view->hide();
    view->show();
    settle();
    EXPECT_EQ(editor.timePicker().time(), QTime(6, 45));
    EXPECT_EQ(editor.draft().hour, 6);
    EXPECT_EQ(editor.draft().minute, 45);

    // Once that schedule is added, the next draft proposes the current time again, and the
    // keyboard focus that pressed the button goes to the name field of the next schedule.
    editor.nameField().setText(QStringLiteral("아침"));
    emit editor.nameField().textEdited(editor.nameField().text());
    settle();
    ASSERT_TRUE(editor.addButton().isEnabled()) << editor.validationLabel().text().toStdString();
    view->activateWindow();
    // A widget reports hasFocus only while its window is the active one. The activation request
    // above is left to the window system, so the window is also made active inside Qt; the focus
    // checks below depend on it.
    QApplication::setActiveWindow(view.get());
    editor.addButton().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(editor.addButton().hasFocus());
    // Read again because the minute may have turned since the start of the test; the proposal is
    // made at the time of the add, not when the window was first shown.
    const QTime beforeAdd = currentMinute();
    editor.addButton().click();
    settle();
    ASSERT_EQ(state().profileSchedules.value().size(), 1u);
    const QTime proposed = editor.timePicker().time();
    EXPECT_TRUE(proposed == beforeAdd || proposed == currentMinute()) << proposed.toString().toStdString();
    EXPECT_TRUE(editor.nameField().hasFocus())
        << "focus went to "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
}

// The time field and the list of schedules read one clock, the language's: "10:00 PM" beside
// "10:00 PM" in English, "오후 10:00" beside "오후 10:00" in Korean, never a 24-hour "22:00" beside them.
TEST_F(SettingsCardsTest, TheTimeFieldShowsTheClockTheScheduleListShows) {
    view->show();
    // Saved through the store and not through the editor, so the list row and the editor's time
    // field are filled independently and can be compared. Hour 22 is used because a 12-hour and a
    // 24-hour clock write it differently.
    store().profileScheduler().saveProfileSchedule("저녁", "work", ProfileSchedule::Daily{22, 0});
    settle();
    auto& editor = view->automationCard().scheduleEditor();
    editor.timePicker().setTime(QTime(22, 0));
    const struct {
        Language language;
        QString time;
    } cases[] = {{Language::english, QStringLiteral("10:00 PM")}, {Language::korean, QStringLiteral("오후 10:00")}};
    for (const auto& clock : cases) {
        store().storedSettings().setLanguage(clock.language);
        settle();
        ASSERT_EQ(editor.rows().size(), 1u);
        const QString listed = editor.rows().front().summary->text();
        // Only the end of the summary is compared, separator included, so the schedule's other
        // words may change without breaking this. In English the row must end in " · 10:00 PM".
        EXPECT_TRUE(listed.endsWith(QStringLiteral(" · ") + clock.time)) << listed.toStdString();
        EXPECT_EQ(editor.timePicker().text(), clock.time);
        // Text and value are checked apart: changing the language may rewrite what the field
        // displays, but must leave the time it holds untouched.
        EXPECT_EQ(editor.timePicker().time(), QTime(22, 0)) << "the field still holds the picked time";
    }
}

// One deleted work mode has two dependants, the unsaved draft that had it selected and a saved
// schedule that runs it. The draft is repaired by choosing another work mode, while the schedule
// is kept, marked with a problem and no longer able to be switched on.
TEST_F(SettingsCardsTest, DeletingAWorkModeRepairsTheDraftAndMarksItsSchedule) {
    view->show();
    store().presetsAndScenes().saveCustomScene("저녁 모드");
    settle();
    ASSERT_EQ(state().customScenes.value().size(), 1u);
    const auto scene = state().customScenes.value().front();
    auto& editor = view->automationCard().scheduleEditor();
    // The entry is looked up by the scene's id, stored as item data, because its position depends
    // on how many built-in work modes come before it. findData returns -1 when the scene is not
    // offered.
    const int sceneIndex = editor.scenePicker().findData(QString::fromStdString(scene.id));
    ASSERT_GE(sceneIndex, 0) << "a work mode with software colour only is offered";
    emit editor.scenePicker().activated(sceneIndex);
    settle();
    EXPECT_EQ(editor.draft().sceneID, scene.id);

    store().profileScheduler().saveProfileSchedule("저녁", scene.id, ProfileSchedule::Wake{});
    settle();
    ASSERT_EQ(editor.rows().size(), 1u);
    // The healthy state is checked first, so that the problem label found after the deletion is
    // known to come from the deletion.
    EXPECT_EQ(editor.rows().front().problem, nullptr);
    EXPECT_FALSE(view->automationCard().problemPill().isVisible());

    store().presetsAndScenes().deleteCustomScene(scene);
    settle();
    EXPECT_EQ(editor.draft().sceneID, "work") << "the draft falls back to the first safe work mode";
    ASSERT_EQ(editor.rows().size(), 1u);
    const auto& row = editor.rows().front();
    ASSERT_NE(row.problem, nullptr);
    EXPECT_NE(row.problem->text().toStdString().find("작업 모드가 삭제됨 · 일정은 실행되지 않음"), std::string::npos);
    // rfind with position 0 looks for a match at the very start only, so this asks whether the
    // summary begins with the words for a deleted work mode.
    EXPECT_EQ(row.summary->text().toStdString().rfind("삭제된 작업 모드", 0), 0u);
    // Deleting the work mode leaves the schedule's switch as the user set it: still on, it can be
    // switched off, and once off it cannot be switched back on while its work mode is missing.
    EXPECT_TRUE(state().profileSchedules.value().front().isEnabled);
    ASSERT_TRUE(row.toggle->isEnabled());
    row.toggle->click();
    settle();
    EXPECT_FALSE(state().profileSchedules.value().front().isEnabled);
    // The rows are fetched again from the editor, not read through the earlier reference, which
    // was taken before the switch changed and must not be relied on once the list has been
    // updated.
    ASSERT_EQ(editor.rows().size(), 1u);
    EXPECT_FALSE(editor.rows().front().toggle->isEnabled());
}

// Checks that switching a family on both registers its keys and reveals the controls that belong
// to it: the binding list for work modes and the scope picker for brightness. Both are hidden at
// the start because both families are off.
TEST_F(SettingsCardsTest, HotKeyFamiliesAreSwitchedThroughTheStoreAndShowTheirRegistration) {
    view->show();
    settle();
    auto& card = view->shortcutsCard();
    EXPECT_FALSE(card.sceneBindingsGroup().isVisible());
    EXPECT_FALSE(card.scopeBlock().isVisible());

    card.sceneHotKeysRow().switchButton().click();
    settle();
    EXPECT_TRUE(state().sceneHotKeysEnabled.value());
    EXPECT_TRUE(settingsSavedPreferences().sceneHotKeysEnabled) << "the switch is saved";
    EXPECT_TRUE(state().sceneHotKeyRegistrationSummary.value().isEnabled);
    // The count comes from the published summary and is not written into the test, so adding a key
    // does not break it. With 4 keys registered the pill must read "4개 등록됨".
    const auto registered = state().sceneHotKeyRegistrationSummary.value().registeredCount;
    EXPECT_GT(registered, 0);
    EXPECT_EQ(card.sceneHotKeysRow().statusPill().text().toStdString(), std::to_string(registered) + "개 등록됨");
    EXPECT_TRUE(card.sceneBindingsGroup().isVisible());

    card.brightnessHotKeysRow().switchButton().click();
    settle();
    EXPECT_TRUE(state().brightnessHotKeysEnabled.value());
    EXPECT_TRUE(card.scopeBlock().isVisible());
    card.scopePicker().segment(1)->click();
    settle();
    EXPECT_EQ(state().brightnessHotKeyScope.value(), BrightnessHotKeyScope::allVisibleDisplays);
    EXPECT_NE(card.brightnessHotKeysRow().statusPill().text().toStdString().find("모든 디스플레이"), std::string::npos);

    // One binding switched off through its own row.
    const auto switches = card.bindingSwitches();
    ASSERT_FALSE(switches.empty());
    const auto firstBrightness = state().brightnessHotKeyBindings.value().front();
    // The first switch of the card belongs to the first brightness binding: the check below looks
    // for the flip at the front of that list, so the card has to keep this order.
    switches.front()->click();
    settle();
    EXPECT_NE(state().brightnessHotKeyBindings.value().front().enabled, firstBrightness.enabled);

    // This family starts switched on, unlike the two above, so one click turns it off, and the
    // saved file must agree.
    card.emergencyRow().switchButton().click();
    settle();
    EXPECT_FALSE(state().emergencyRecoveryHotKeyEnabled.value());
    EXPECT_FALSE(settingsSavedPreferences().emergencyRecoveryHotKeyEnabled);
    EXPECT_EQ(card.emergencyRow().statusPill().text().toStdString(), "꺼짐");
}

TEST_F(SettingsCardsTest, TheGettingStartedGuideComesBackWithoutTouchingAnythingElse) {
    // What the application gives the view (ApplicationShell).
    view->setOnboardingReset(resetMainWindowOnboardingInStandardDefaults);
    view->show();
    settle();
    auto defaults = settingsStandardDefaults();
    ASSERT_TRUE(defaults);
    // The key is planted first and the write is asserted. Without it, the check that the key is
    // gone would pass even if the button did nothing.
    ASSERT_TRUE(defaults->setValue(mainWindowOnboardingCompletedKey, platform::SettingsValue(true)).succeeded());
    const auto before = settingsSavedPreferences();
    view->behaviorCard().onboardingAction().button().click();
    settle();
    // The reset removes the key altogether; a stored false would fail here. Preferences compared
    // before and after show that nothing else in them changed.
    EXPECT_FALSE(defaults->value(mainWindowOnboardingCompletedKey).value.has_value());
    EXPECT_EQ(state().statusMessage.value(), "다음에 메인 창을 열면 시작 안내를 표시합니다.");
    EXPECT_EQ(settingsSavedPreferences(), before);
    // Pressing it again, with the key already gone, is just as fine.
    view->behaviorCard().onboardingAction().button().click();
    settle();
    EXPECT_EQ(state().statusMessage.value(), "다음에 메인 창을 열면 시작 안내를 표시합니다.");
}

// The text size is moved off its standard value so that a reset can be seen, and the language is
// set to English to show that it outlives the reset. The first question is cancelled and the
// second confirmed, so both outcomes are tested.
TEST_F(SettingsCardsTest, ResetAsksOnceRunsOnceAndKeepsTheLanguageShownAndSavedInAgreement) {
    store().storedSettings().setLanguage(Language::english);
    store().storedSettings().setTextSize(TextSize::large);
    view->show();
    settle();
    auto& confirmation = view->destructiveConfirmation();
    auto& button = view->recoveryCard().resetAction().button();
    button.click();
    settle();
    ASSERT_TRUE(confirmation.pending().value().has_value());
    const auto firstID = confirmation.pending().value()->id;
    button.click();
    settle();
    // The same id means that the second press neither replaced the question nor queued another one
    // behind it.
    EXPECT_EQ(confirmation.pending().value()->id, firstID) << "a second press keeps the first question";
    EXPECT_EQ(confirmation.pending().value()->copy.confirmButtonTitle, "전체 설정 초기화");

    confirmation.cancelPending();
    settle();
    EXPECT_EQ(state().textSize.value(), TextSize::large) << "cancelling resets nothing";

    button.click();
    settle();
    confirmation.confirmPending();
    settle();
    EXPECT_EQ(state().textSize.value(), TextSize::standard);
    // Only the beginning of the message is fixed, by the search at position 0; whatever follows it
    // is left open. That it is in English also shows that the message was written in the language
    // kept.
    EXPECT_EQ(state().statusMessage.value().rfind("All Ulvo settings were reset", 0), 0u)
        << state().statusMessage.value();
    EXPECT_EQ(state().language.value(), Language::english);
    EXPECT_EQ(settingsSavedPreferences().language, Language::english)
        << "the language saved is the language shown, so the next start looks the same";
}

// The store over a desktop whose keys no program may take (the Wayland key platforms report every
// grab unavailable), for the Shortcuts card alone.
class ShortcutsCardWithWithheldKeysTest : public ::testing::Test {
protected:
    // QApplication refers to argc and argv for as long as it lives and may alter them. They are
    // therefore members declared before it, so they are built earlier and destroyed later, and the
    // name is a writable array and not a literal.
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    // Starts from the simulated services and swaps just the two key factories, so the rest of the
    // store works as in the other tests. It is declared after the application, which therefore
    // exists before any of it is built.
    SimulatedViewStore world{{}, [](platform::PlatformServices& services) {
                                 services.makeGlobalHotKeys = [] {
                                     return std::make_shared<platform::WaylandUnavailableGlobalHotKeyPlatform>();
                                 };
                                 services.makeMediaKeys = [] {
                                     return std::make_shared<platform::WaylandUnavailableMediaKeyPlatform>();
                                 };
                             }};
    // Declared last and so destroyed first, while the queue, store and file writer it was built
    // from are still there.
    std::unique_ptr<ViewContext> context;

    void SetUp() override {
        ASSERT_TRUE(world.isReady());
        context = std::make_unique<ViewContext>(world.queue(), world.store(), world.fileWriter());
        // The appearance is fixed to light because the line counter below recognises text by its
        // being dark.
        context->setSystemColorScheme(ColorScheme::light);
    }
    void TearDown() override {
        // Queued work runs first, since it may hand over objects for deletion; the deferred
        // deletes are then carried out while the application and the context still exist.
        world.queue().runUntilIdle();
        ulvo::test::processDeferredDeletes();
    }
    void settleShortcuts() {
        // The two loops can feed each other, as a store change posts widget events and an event
        // may queue more work, so they take turns. The number of rounds is fixed, which keeps the
        // wait finite.
        for (int round = 0; round < 6; ++round) {
            world.queue().runUntilIdle();
            QApplication::processEvents();
        }
    }
};

// How many lines of dark text a light-appearance widget shows: bands of rows holding ink.
int inkLineCount(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        // Four columns at each side are left out so that the widget's edge is not taken for text,
        // and the scan of a row ends at its first dark pixel. A pixel counts as ink when its
        // lightness is below 0.45.
        for (int x = 4; x < image.width() - 4 && !ink; ++x) ink = QColor(image.pixel(x, y)).lightnessF() < 0.45;
        // A line is counted where ink begins after a blank row. Ink in rows 4 to 12 and 16 to 24,
        // with blank rows between, gives 2, so a pill whose text wrapped would no longer count as
        // 1.
        if (ink && !inLine) ++lines;
        inLine = ink;
    }
    return lines;
}

// Runs one failed registration past several kinds of desktop. The key platforms refuse in each
// case, so the differences in wording come from who is said to hold the keys, and the last case
// checks that an ordinary failure is not blamed on the desktop.
TEST_F(ShortcutsCardWithWithheldKeysTest, SwitchedOnKeysSayTheDesktopWithholdsThemAndTheCardSaysWhatToBindInstead) {
    struct WithheldKeysCase {
        const char* what;
        Language language;
        GlobalKeysHolder holder;
        // The text for rows that are switched on but cannot work. The next field is for the volume
        // row, which stays off and must say so without mentioning the desktop's refusal.
        std::string switchedOnStatus;
        std::string volumeKeysOffStatus;
        std::vector<std::string> hintHolds;
        // The commands shown to copy into the desktop's settings, each on its own line; none
        // where the desktop's settings take no command.
        std::vector<std::string> commandLines;
    };
    const WithheldKeysCase cases[] = {
        {"Wayland, in Korean",
         Language::korean,
         GlobalKeysHolder::waylandCompositor,
         "이 데스크톱(Wayland)에서는 쓸 수 없음",
         "Ulvo 제어가 꺼져 있어 데스크톱이 볼륨 키를 처리합니다.",
         {"이 데스크톱(Wayland)에서는", "sway 설정",
          "bindsym $mod+Shift+n exec ulvo 'ulvo://apply-safe-preset?preset=night&scope=all-visible'",
          "org.ulvo.Ulvo.SafeAutomation.ApplySafePreset"},
         {}},
        {"Wayland, in English",
         Language::english,
         GlobalKeysHolder::waylandCompositor,
         "Not available on this desktop (Wayland)",
         "Ulvo is off. The desktop handles volume keys.",
         {"This desktop (Wayland)", "sway's configuration",
          "bindsym $mod+Shift+n exec ulvo 'ulvo://apply-safe-preset?preset=night&scope=all-visible'",
          "org.ulvo.Ulvo.SafeAutomation.ApplySafePreset"},
         {}},
        {"GNOME, in Korean",
         Language::korean,
         GlobalKeysHolder::desktopShell,
         "GNOME에서는 쓸 수 없음",
         "Ulvo 제어가 꺼져 있어 데스크톱이 볼륨 키를 처리합니다.",
         {"GNOME에서는", "설정 → 키보드 → 사용자 지정 단축키"},
         {"Ulvo 열기: ulvo 'ulvo://open'"}},
        {"GNOME, in English",
         Language::english,
         GlobalKeysHolder::desktopShell,
         "Not available on GNOME",
         "Ulvo is off. The desktop handles volume keys.",
         {"GNOME lets no program", "Settings → Keyboard → Custom Shortcuts"},
         {"Open Ulvo: ulvo 'ulvo://open'"}},
        // Keys that could not be taken on a desktop that allows it (an X server gone away) are
        // failures of their own, with no advice about Wayland.
        {"X11 without its server", Language::korean, GlobalKeysHolder::none, "", "", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.store().storedSettings().setLanguage(c.language);
        world.store().globalHotKeys().setEmergencyRecoveryHotKeyEnabled(true);
        world.store().globalHotKeys().setSceneHotKeysEnabled(true);
        world.store().globalHotKeys().setBrightnessHotKeysEnabled(true);
        world.store().mediaKeys().setMediaKeyBrightnessEnabled(true);
        // Volume is left off on purpose, to be the one row that is checked in its switched-off
        // wording while the others are on.
        world.store().mediaKeys().setMediaKeyVolumeEnabled(false);
        context->setGlobalKeysHolder(c.holder);
        // The Wayland rows are sway's: its configuration is what the card names.
        context->setRunningDesktop(c.holder == GlobalKeysHolder::waylandCompositor ? platform::swayWords()
                                   : c.holder == GlobalKeysHolder::desktopShell    ? platform::gnomeWords()
                                                                                   : platform::DesktopWords{});
        const bool withheldByDesktop = c.holder != GlobalKeysHolder::none;
        // A new card is made for each case, after language, switches, holder and desktop are set,
        // and it is gone before the next case changes them. The store behind it is shared by the
        // cases.
        SettingsShortcutsCard card(*context);
        card.resize(760, 1200);
        card.show();
        settleShortcuts();
        // These two assertions confirm the setting before any wording is judged: the keys really
        // were refused. Otherwise the pills would be reporting success and the comparisons would
        // point at the wrong cause.
        ASSERT_EQ(world.store().state().mediaKeyInterceptionStatus.value(), MediaKeyInterceptionStatus::unavailable);
        ASSERT_FALSE(world.store().state().sceneHotKeyRegistrationSummary.value().failures.empty());

        const std::pair<const char*, SettingsToggleRow*> switchedOn[] = {
            {"emergency key", &card.emergencyRow()},
            {"work mode keys", &card.sceneHotKeysRow()},
            {"brightness keys", &card.brightnessHotKeysRow()},
            {"brightness media keys", &card.mediaBrightnessRow()},
        };
        for (const auto& [row, widget] : switchedOn) {
            const auto shown = widget->statusPill().text().toStdString();
            if (withheldByDesktop) {
                EXPECT_EQ(shown, c.switchedOnStatus) << row;
                // The row has room for the whole status: it is drawn as one line of text.
                EXPECT_EQ(inkLineCount(widget->statusPill()), 1) << row;
            } else
                EXPECT_EQ(shown.find("Wayland"), std::string::npos) << row << ": " << shown;
        }
        EXPECT_EQ(card.desktopShortcutsHint().isVisible(), withheldByDesktop);
        if (withheldByDesktop) {
            EXPECT_EQ(card.mediaVolumeRow().statusPill().text().toStdString(), c.volumeKeysOffStatus)
                << "a row switched off says only that it is off";
            const auto hint = card.desktopShortcutsHint().text().toStdString();
            // The hint is searched for parts and not compared whole, so its sentences may be
            // reworded as long as the command, the settings path or the action name a user needs
            // is still in it.
            for (const auto& part : c.hintHolds) EXPECT_NE(hint.find(part), std::string::npos) << part << "\n" << hint;
            EXPECT_FALSE(card.keysHeldHint().isVisible()) << "no other program holds the keys";
            if (c.holder == GlobalKeysHolder::desktopShell) {
                EXPECT_EQ(hint.find("sway"), std::string::npos) << "GNOME is not told about sway\n" << hint;
            }
        } else {
            EXPECT_NE(card.sceneHotKeysRow().statusPill().text().toStdString().find("실패"), std::string::npos);
            EXPECT_EQ(card.mediaBrightnessRow().statusPill().text().toStdString(), "미디어 키를 사용할 수 없음");
        }
        auto& commands = card.desktopShortcutCommands();
        // The command field must be hidden when there is nothing to paste, as in the two Wayland
        // cases, whose command is part of the hint's text.
        EXPECT_EQ(commands.isVisible(), !c.commandLines.empty());
        if (!c.commandLines.empty()) {
            // Split into lines so that each expected command must fill a line by itself; a match
            // inside a longer line would not do, as the user copies it line by line.
            const auto lines = commands.text().split(QLatin1Char('\n'));
            for (const auto& line : c.commandLines)
                EXPECT_TRUE(lines.contains(QString::fromStdString(line))) << line << "\n"
                                                                          << commands.text().toStdString();
            // Selected and copied with the keyboard, the commands reach the clipboard as shown.
            QApplication::clipboard()->clear();
            commands.setFocus();
            QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
            // The keys are sent straight to the field and handled before the call returns, so the
            // selection is in place when Ctrl+C follows and no settling is needed in between.
            QApplication::sendEvent(&commands, &selectAll);
            QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
            QApplication::sendEvent(&commands, &copy);
            EXPECT_EQ(QApplication::clipboard()->text(), commands.text());
        }
    }
}

// The media keys are named as Linux names them, whatever key carries them on a keyboard: never by
// another computer's function keys, in either language.
TEST_F(ShortcutsCardWithWithheldKeysTest, TheMediaKeysAreNamedByWhatTheyAreNotByAnotherKeyboardsFunctionKeys) {
    // Brightness keys are switched on before the card is built, so that the texts belonging to
    // that family are among those gathered.
    world.store().globalHotKeys().setBrightnessHotKeysEnabled(true);
    for (const auto language : {Language::korean, Language::english}) {
        SCOPED_TRACE(rawValue(language));
        world.store().storedSettings().setLanguage(language);
        SettingsShortcutsCard card(*context);
        card.resize(760, 1400);
        card.show();
        settleShortcuts();
        std::string shown;
        // Gathers the text of each label under the card, hidden ones included, since findChildren
        // does not look at visibility. The line break between them keeps two neighbouring labels
        // from forming a key name together.
        for (const QLabel* label : card.findChildren<QLabel*>()) shown += label->text().toStdString() + "\n";
        for (const char* functionKeys : {"F1/F2", "F10/F11/F12"})
            EXPECT_EQ(shown.find(functionKeys), std::string::npos) << functionKeys << " in\n" << shown;
        // The names wanted are checked as well as the unwanted ones, because a card that showed no
        // key names at all would pass the first loop.
        for (const char* keyName : {"XF86MonBrightnessUp/Down", "XF86AudioRaiseVolume", "XF86AudioMute"})
            EXPECT_NE(shown.find(keyName), std::string::npos) << keyName << " missing from\n" << shown;
    }
}

} // namespace
} // namespace ulvo::test
