#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Models/ColorOutput/ColorAdjustmentSyncSelection.h"
#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/DisplayIdentity.h"
#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Models/Panel/MenuPanelWindowRequests.h"
#include "Models/Presets/DisplayPreset.h"
#include "Models/RecoveryJournal/RecoveryJournalLine.h"
#include "Models/Scenes/DisplayScene.h"
#include "Services/DisplayStore/EmergencyRecovery.h"
#include "Views/Support/WholeInterfaceFixture.h"
#include "Views/Components/DestructiveConfirmationPresenter.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/MainWindow/Display/CustomDDCInputSourceManagementSheet.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/MainWindow/Modes/SetupPresetPreviewSheet.h"
#include "Views/Panel/MenuPanelView.h"
#include "Views/Support/InertMenuPanelActions.h"
#include "Views/Settings/Import/SettingsImportPreviewSheet.h"
#include "Views/Settings/SettingsReportPreviewSheet.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Support/AccessibleTree.h"
#include "Views/Support/ReturningUserMainWindow.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/PresetsAndScenes.h"
#include "Services/DisplayStore/SafeAutomation.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/MonitorControls.h"

namespace ulvo {
namespace {

// A name the user typed: the interface shows it as it is, in any language.
constexpr const char* englishScanUserPresetName = "야간 작업";

bool englishScanHoldsHangul(const QString& text) {
    for (const QChar unit : text) {
        if (unit.unicode() >= 0xAC00 && unit.unicode() <= 0xD7A3) return true;
    }
    return false;
}

std::string englishScanWidgetPath(const QWidget& widget, const QWidget& root) {
    std::string path;
    for (const QWidget* level = &widget; level; level = level->parentWidget()) {
        std::string step = level->metaObject()->className();
        if (!level->objectName().isEmpty()) step += "#" + level->objectName().toStdString();
        path = path.empty() ? step : step + " > " + path;
        if (level == &root) break;
    }
    return path;
}

// Every text `root` and its visible widgets show or hand to a screen reader that still holds Korean,
// once the names the user gave are taken out; one line each, naming the widget and what it holds.
class KoreanTextScan {
public:
    explicit KoreanTextScan(std::vector<QString> userNames) : userNames_(std::move(userNames)) {}

    void scan(QWidget& root, const std::string& where) {
        std::vector<QWidget*> widgets{&root};
        for (QWidget* child : root.findChildren<QWidget*>()) {
            if (child->isVisibleTo(&root)) widgets.push_back(child);
        }
        for (QWidget* widget : widgets) {
            const std::string path = where + ": " + englishScanWidgetPath(*widget, root);
            check(path, "window title", widget == &root ? widget->windowTitle() : QString());
            check(path, "tool tip", widget->toolTip());
            check(path, "accessible name", widget->accessibleName());
            check(path, "accessible description", widget->accessibleDescription());
            if (auto* label = qobject_cast<QLabel*>(widget)) check(path, "text", label->text());
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) check(path, "text", button->text());
            if (auto* field = qobject_cast<QLineEdit*>(widget)) {
                check(path, "text", field->text());
                check(path, "placeholder", field->placeholderText());
            }
            if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) check(path, "placeholder", edit->placeholderText());
            if (auto* edit = qobject_cast<QTextEdit*>(widget)) check(path, "placeholder", edit->placeholderText());
            if (auto* box = qobject_cast<QGroupBox*>(widget)) check(path, "title", box->title());
            if (auto* combo = qobject_cast<QComboBox*>(widget)) {
                for (int index = 0; index < combo->count(); ++index) check(path, "item", combo->itemText(index));
            }
            if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
                for (int index = 0; index < tabs->count(); ++index) check(path, "tab", tabs->tabText(index));
            }
            for (QAction* action : widget->actions()) checkAction(path, *action);
            if (auto* button = qobject_cast<QPushButton*>(widget); button && button->menu()) {
                for (QAction* action : button->menu()->actions()) checkAction(path, *action);
            }
        }
        // What a screen reader reads, custom-painted controls included.
        for (const auto& element : ulvo::test::visibleAccessibleTree(root)) {
            const std::string path = where + ": " + element.path;
            check(path, "spoken name", element.name);
            check(path, "spoken description", element.element->text(QAccessible::Description));
            check(path, "spoken value", element.element->text(QAccessible::Value));
        }
    }

    // The findings, one per line; empty when there is none.
    std::string report() const {
        std::string joined;
        for (const auto& finding : findings_) joined += finding + "\n";
        return joined;
    }
    // A text shown elsewhere, such as a row the list has no room for at the moment.
    void scanText(const std::string& where, const char* what, const std::string& text) {
        check(where, what, QString::fromStdString(text));
    }
    int textsChecked() const { return checked_; }
    // Whether a text the scan read holds `part`.
    bool read(const QString& part) const { return !readTexts(part).empty(); }
    // The texts the scan read that hold `part`.
    std::vector<QString> readTexts(const QString& part) const {
        std::vector<QString> found;
        for (const auto& text : read_) {
            if (text.contains(part)) found.push_back(text);
        }
        return found;
    }

private:
    void checkAction(const std::string& path, QAction& action) {
        check(path, "menu action", action.text());
        check(path, "menu action tool tip", action.toolTip());
        if (action.menu()) {
            for (QAction* inner : action.menu()->actions()) checkAction(path, *inner);
        }
    }

    void check(const std::string& path, const char* what, const QString& text) {
        if (text.isEmpty()) return;
        ++checked_;
        read_.push_back(text);
        QString withoutUserNames = text;
        for (const auto& name : userNames_) withoutUserNames.remove(name);
        if (!englishScanHoldsHangul(withoutUserNames)) return;
        const std::string finding = path + " [" + what + "] " + text.toStdString();
        for (const auto& earlier : findings_) {
            if (earlier == finding) return;
        }
        findings_.push_back(finding);
    }

    std::vector<QString> userNames_;
    std::vector<std::string> findings_;
    std::vector<QString> read_;
    int checked_ = 0;
};

class EnglishInterfaceTextsTest : public ulvo::test::WholeInterfaceFixture {
protected:
    // A journal entry of each kind a user makes, written while the interface is in Korean: presets
    // and work modes by hand and through automation (a built-in one and the user's own), an undo,
    // the emergency recovery, a colour change and a deletion, and a display group's work mode and
    // colour sync.
    void makeAJournalEntryOfEachKind() {
        const auto& displays = state().displays.value();
        const auto builtIn = [](const auto& records, const char* id) {
            for (const auto& record : records) {
                if (record.id == id) return record;
            }
            return records.front();
        };
        store().presetsAndScenes().applyPreset(builtIn(DisplayPreset::builtIns(), "night"), displays[1].id);
        store().presetsAndScenes().applyScene(builtIn(DisplayScene::builtIns(), "work"), displays[2].id);
        store().colorRecovery().undoLastSoftwareAdjustment(displays[2].id);
        EXPECT_TRUE(store().emergencyRecovery().recoverDisplaysToSafeState());
        store().softwareColor().updateColorAdjustment(displays[1].id,
                                                      [](ColorAdjustment& adjustment) { adjustment.warmth = 0.3; });
        store().softwareColor().clearSavedAdjustment(displays[2].id);
        // A display group: a work mode on it, and one display's colour copied to the others.
        store().deskArrangement().saveDisplayGroup("Desk group");
        settleViews();
        ASSERT_FALSE(state().customDisplayGroups.value().empty());
        const auto group = state().customDisplayGroups.value().back();
        store().deskArrangement().applyScene(builtIn(DisplayScene::builtIns(), "design"), group);
        for (const auto& selection : ColorAdjustmentSyncSelection::curated()) {
            store().deskArrangement().syncColorAdjustment(displays[1].id, group, selection);
        }
        store().presetsAndScenes().saveCustomPreset(englishScanUserPresetName, displays[1].id);
        settleViews();
        // The newest last: the list shows the latest entries.
        store().storedSettings().setPreferenceSwitch<&Preferences::urlPresetAutomationEnabled>(true);
        ASSERT_FALSE(state().customPresets.value().empty());
        EXPECT_TRUE(store().safeAutomation().handleAutomationURL(
            "ulvo://apply-safe-preset?preset=" + state().customPresets.value().back().id +
            "&display=" + std::to_string(displays[1].id)));
        EXPECT_TRUE(
            store().safeAutomation().handleAutomationURL("ulvo://apply-safe-scene?scene=meeting&scope=all-visible"));
        EXPECT_TRUE(
            store().safeAutomation().handleAutomationURL("ulvo://apply-safe-preset?preset=night&scope=all-visible"));
        settleViews();
        std::set<std::string> kinds;
        for (const auto& entry : state().recoveryJournal.value().entries) kinds.insert(entry.actionTitle);
        EXPECT_EQ(kinds,
                  (std::set<std::string>{"프리셋", "작업 모드", "되돌리기", "비상 복구", "색상 조정",
                                         "저장 색상값 삭제", "그룹 색감 동기화", "자동화 프리셋", "자동화 작업 모드"}));
    }
    // Opens every collapsed section under `root`; whether there was one.
    bool expandEverySection(QWidget& root) {
        bool opened = false;
        // Opening one section may rebuild the rows that hold others. The section class has no
        // meta-object of its own, so it is told apart by its C++ type.
        std::vector<QPointer<QWidget>> widgets;
        for (auto* widget : root.findChildren<QWidget*>()) widgets.emplace_back(widget);
        for (const auto& widget : widgets) {
            auto* group = widget ? dynamic_cast<DisclosureGroup*>(widget.data()) : nullptr;
            if (group && group->isVisibleTo(&root) && !group->isExpanded()) {
                group->setExpanded(true);
                opened = true;
            }
        }
        settleViews();
        queue().advance(2);
        settleViews();
        return opened;
    }
    std::vector<QString> userNames() {
        std::vector<QString> names{QString::fromUtf8(englishScanUserPresetName)};
        for (const auto& display : state().displays.value()) names.push_back(QString::fromStdString(display.name));
        return names;
    }
};

// In English, no window, page, sheet or alert shows Korean, in its texts, tool tips, menus, list
// items or what it hands to a screen reader, with the journal, the simulated displays and an
// applied automation preset on screen. The names the user gave are the only Korean allowed.
TEST_F(EnglishInterfaceTextsTest, NothingOnScreenIsKoreanExceptTheUsersOwnNames) {
    makeAJournalEntryOfEachKind();
    store().storedSettings().setLanguage(Language::english);
    // The messages said in Korean before the switch have gone from the status bars.
    queue().advance(5);
    settleViews();
    KoreanTextScan scan(userNames());

    MainWindowView window;
    ulvo::test::showMainWindowForReturningUser(window, *context);
    for (const auto route : mainWindowTaskRouteAllCases) {
        window.navigateTo(targets(route).front());
        settleViews();
        scan.scan(window, "main window, " + rawValue(route));
        // And with every section of the page open.
        if (expandEverySection(window)) scan.scan(window, "main window, " + rawValue(route) + ", expanded");
    }

    SettingsView settings(*context, [] {});
    settings.resize(780, 640);
    settings.show();
    settleViews();
    scan.scan(settings, "settings");
    if (expandEverySection(settings)) scan.scan(settings, "settings, expanded");

    MenuPanelView panel(*context, ulvo::test::inertMenuPanelActions());
    panel.show();
    settleViews();
    scan.scan(panel, "tray panel");
    if (expandEverySection(panel)) scan.scan(panel, "tray panel, expanded");

    store().deskArrangement().saveSetupPreset("Desk");
    settleViews();
    ASSERT_FALSE(state().customSetupPresets.value().empty());
    for (const auto host : {SetupPresetReviewHost::modesPage, SetupPresetReviewHost::noDisplayModesPage}) {
        SetupPresetPreviewSheet setupSheet(
            *context, state().customSetupPresets.value().back(), host, [] {}, [](const DisplaySetupPreset&) {},
            &window);
        setupSheet.show();
        settleViews();
        scan.scan(setupSheet, "desk setup review sheet");
    }

    CustomDDCInputSourceManagementSheet inputSheet(*context, state().displays.value()[1].id,
                                                   state().displays.value()[1].name, &window);
    inputSheet.show();
    settleViews();
    scan.scan(inputSheet, "custom input sheet");
    inputSheet.hide();

    for (const auto kind : {SettingsReportKind::diagnosticReport, SettingsReportKind::compatibilityMatrix}) {
        SettingsReportPreviewSheet sheet(
            *context, kind, DiagnosticPrivacyMode::privacyPreserving, "{}",
            SettingsReportPreviewSheet::Actions{[] { return std::optional<std::string>(); },
                                                [] { return std::optional<std::string>(); }, [] {}});
        sheet.show();
        settleViews();
        scan.scan(sheet, "report preview sheet");
    }

    // The import preview of a settings file with values for every display, one of them unknown here.
    Preferences imported;
    for (const auto& display : state().displays.value()) {
        imported.displayAdjustments[DisplayIdentity::of(display).rawValue].warmth = 0.2;
    }
    imported.displayAdjustments["vendor-9-model-9-serial-9"].warmth = 0.1;
    imported.lastSelectedDisplayIdentity = DisplayIdentity::of(state().displays.value()[1]).rawValue;
    SettingsImportPreviewSheet importSheet(
        *context, SettingsImportDraft::fromPreferences(imported), [] {}, [](const SettingsImportConfirmArguments&) {});
    importSheet.resize(820, 900);
    importSheet.show();
    settleViews();
    scan.scan(importSheet, "settings import preview sheet");
    if (expandEverySection(importSheet)) scan.scan(importSheet, "settings import preview sheet, expanded");
    importSheet.hide();

    // Every journal entry as its row would show it, older ones the list has no room for included.
    int journalRows = 0;
    for (const auto& entry : state().recoveryJournal.value().entries) {
        const auto line =
            RecoveryJournalLine::make(entry, Language::english, static_cast<int>(state().displays.value().size()));
        const std::string where = "journal row " + std::to_string(++journalRows);
        scan.scanText(where, "text", line.summary);
        scan.scanText(where, "tool tip", line.detail);
        scan.scanText(where, "target", line.target);
        scan.scanText(where, "status", line.statusLabel);
    }

    // Every alert that asks before a change, named after a user's preset where it names one.
    DestructiveConfirmationCoordinator coordinator(queue());
    DestructiveConfirmationPresenter alert(*context, coordinator, &window);
    for (const auto kind : destructiveActionKindAllCases) {
        coordinator.request(kind, std::string(englishScanUserPresetName), DestructiveConfirmationStyle::destructive,
                            [] {});
        settleViews();
        ASSERT_TRUE(alert.isVisible());
        scan.scan(alert, "alert " + std::to_string(static_cast<int>(kind)));
        alert.cancelButton().click();
        settleViews();
    }

    EXPECT_GT(scan.textsChecked(), 500) << "the scan reached the windows' texts";
    // The journal is on screen, a built-in preset under its English name and the user's as typed.
    EXPECT_TRUE(scan.read(QStringLiteral("Automation preset applied: Night (3 displays)")));
    EXPECT_TRUE(scan.read(QStringLiteral("Automation preset · Automation preset applied: Night"))) << "its tool tip";
    EXPECT_TRUE(scan.read(QStringLiteral("Automation work mode applied: Meeting")));
    EXPECT_TRUE(
        scan.read(QStringLiteral("Automation preset applied: ") + QString::fromUtf8(englishScanUserPresetName)));
    EXPECT_EQ(scan.report(), "");
}

// A monitor check in English: the status line says in English that it checks and may take a few
// seconds, then names what answered as one list, every item in the same case ("monitor brightness,
// audio mute"), never "Audio mute" among lower-case items.
TEST_F(EnglishInterfaceTextsTest, TheMonitorCheckIsSaidInEnglishAndListsWhatAnsweredAlike) {
    store().storedSettings().setLanguage(Language::english);
    queue().advance(5);
    settleViews();
    MainWindowView window;
    ulvo::test::showMainWindowForReturningUser(window, *context);
    settleViews();
    const DisplayID monitor = state().displays.value()[1].id;
    store().monitorControls().probeDDC(monitor);
    QApplication::processEvents();
    KoreanTextScan started(userNames());
    started.scan(window, "main window, monitor check started");
    EXPECT_TRUE(started.read(QStringLiteral("This can take a few seconds"))) << "the check says it has begun";
    EXPECT_EQ(started.report(), "");

    ASSERT_TRUE(queue().runUntil([&] { return state().ddcProbeBusyDisplayIDs.value().empty(); }));
    settleViews();
    KoreanTextScan finished(userNames());
    finished.scan(window, "main window, monitor check done");
    EXPECT_EQ(finished.report(), "");
    const QString lead = QStringLiteral("Monitor controls available: ");
    const auto lists = finished.readTexts(lead);
    ASSERT_FALSE(lists.empty()) << "the status line names what answered";
    for (const auto& text : lists) {
        const QStringList items = text.mid(text.indexOf(lead) + lead.size()).split(QStringLiteral(", "));
        EXPECT_GT(items.size(), 2) << text.toStdString();
        for (const auto& item : items) {
            // An item starts in lower case unless it starts with an abbreviation ("OSD language").
            const bool abbreviation = item.size() > 1 && item[1].isUpper();
            EXPECT_TRUE(item.front().isLower() || abbreviation) << text.toStdString();
        }
    }
}

// The scan itself: it names the widget and the text, finds Korean in every place it looks, and lets
// the user's names through.
TEST_F(EnglishInterfaceTextsTest, TheScanFindsKoreanWhereverItIsShown) {
    QWidget root;
    root.setObjectName(QStringLiteral("root"));
    auto* label = new QLabel(QStringLiteral("Preset applied: 야간"), &root);
    label->setObjectName(QStringLiteral("journalRow"));
    auto* allowed = new QLabel(QStringLiteral("Preset applied: 야간 작업"), &root);
    allowed->setToolTip(QStringLiteral("Ulvo · 야간 작업"));
    auto* field = new QLineEdit(&root);
    field->setPlaceholderText(QStringLiteral("이름"));
    auto* combo = new QComboBox(&root);
    combo->addItems({QStringLiteral("Night"), QStringLiteral("영화")});
    auto* button = new QPushButton(QStringLiteral("Menu"), &root);
    auto* menu = new QMenu(button);
    menu->addAction(QStringLiteral("삭제"));
    button->setMenu(menu);
    button->setAccessibleName(QStringLiteral("메뉴"));
    auto* hidden = new QLabel(QStringLiteral("숨김"), &root);
    hidden->hide();
    root.show();
    settleViews();

    KoreanTextScan scan({QString::fromUtf8(englishScanUserPresetName)});
    scan.scan(root, "fixture");
    const std::string report = scan.report();
    EXPECT_NE(report.find("fixture: QWidget#root > QLabel#journalRow [text] Preset applied: 야간\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("[placeholder] 이름"), std::string::npos) << report;
    EXPECT_NE(report.find("[item] 영화"), std::string::npos) << report;
    EXPECT_NE(report.find("[menu action] 삭제"), std::string::npos) << report;
    EXPECT_NE(report.find("[accessible name] 메뉴"), std::string::npos) << report;
    EXPECT_EQ(report.find("야간 작업"), std::string::npos) << report;
    EXPECT_EQ(report.find("숨김"), std::string::npos) << "hidden widgets are not on screen";
}

} // namespace
} // namespace ulvo
