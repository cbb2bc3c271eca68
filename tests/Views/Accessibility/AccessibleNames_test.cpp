#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/DisplayIdentity.h"
#include "Models/Localization/LocalizableStringsReader.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Models/MainWindow/MainWindowViewState.h"
#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Resources/LocalizableStringsResources.h"
#include "Services/DisplayStore/CustomInputSources.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/PresetsAndScenes.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/Support/WholeInterfaceFixture.h"
#include "Views/Components/DestructiveConfirmationPresenter.h"
#include "Views/MainWindow/Display/CustomDDCInputSourceManagementSheet.h"
#include "Views/MainWindow/Display/DisplayMonitorControlsSection.h"
#include "Views/MainWindow/Display/DisplayPageView.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/DisplayReferenceCard.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/MainWindow/Modes/NoDisplayModesPageView.h"
#include "Views/MainWindow/Modes/SetupPresetPreviewSheet.h"
#include "Views/Panel/MenuPanelView.h"
#include "Views/Settings/Import/SettingsImportPreviewSheet.h"
#include "Views/Settings/SettingsAppearanceCard.h"
#include "Views/Settings/SettingsReportPreviewSheet.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Support/AccessibleTree.h"
#include "Views/Support/InertMenuPanelActions.h"
#include "Views/Support/KeyboardWalk.h"
#include "Views/Support/ReturningUserMainWindow.h"

namespace ulvo {
namespace {

bool nameSweepHoldsHangul(const QString& text) {
    for (const QChar unit : text) {
        if (unit.unicode() >= 0xAC00 && unit.unicode() <= 0xD7A3) return true;
    }
    return false;
}

// A glyph the interface draws beside a text (an arrow, a chevron, a check mark) that a screen reader
// would read out as a symbol; "…" counts only where it stands alone, not after a word ("Delete…").
bool nameSweepHoldsDrawnGlyph(const QString& name) {
    for (const QString& glyph : {QStringLiteral("↕"), QStringLiteral("›"), QStringLiteral("‹"), QStringLiteral("▾"),
                                 QStringLiteral("▸"), QStringLiteral("⌄"), QStringLiteral("✓")}) {
        if (name.contains(glyph)) return true;
    }
    for (qsizetype at = name.indexOf(QChar(0x2026)); at >= 0; at = name.indexOf(QChar(0x2026), at + 1)) {
        if (at == 0 || !name.at(at - 1).isLetterOrNumber()) return true;
    }
    bool anyLetter = false;
    for (const QChar unit : name) anyLetter = anyLetter || unit.isLetterOrNumber();
    return !anyLetter; // "+", "…": a symbol with no words
}

// The last steps of an element's path: enough to find it, short enough to read a list of them.
std::string nameSweepShortPath(const std::string& path) {
    std::size_t at = path.size();
    for (int steps = 0; steps < 3 && at != std::string::npos && at > 0; ++steps) at = path.rfind(" > ", at - 1);
    return at == std::string::npos ? path : "…" + path.substr(at);
}

// What a screen reader would make of the controls shown under `root`, one line per fault: a control
// with no name, a choice named by the value it shows, two controls read alike, a name reading out a
// drawn glyph, or a name left in the other language.
// `sameAction`: names of an action offered in two places on purpose (both controls do the same).
std::string accessibleNameFaults(QWidget& root, Language language, const std::set<QString>& englishTexts,
                                 const std::set<QString>& sameAction) {
    std::string faults;
    std::map<std::pair<int, QString>, std::pair<QObject*, std::string>> seen;
    int controls = 0;
    for (const auto& element : ulvo::test::visibleAccessibleTree(root)) {
        if (!ulvo::test::isInteractiveAccessibleRole(element.role)) continue;
        ++controls;
        const std::string where = nameSweepShortPath(element.path);
        const QString name = element.name.trimmed();
        const std::string quoted = " '" + name.toStdString() + "'";
        if (name.isEmpty()) {
            faults += where + ": no name\n";
            continue;
        }
        if (element.role == QAccessible::ComboBox && name == element.element->text(QAccessible::Value).trimmed()) {
            faults += where + quoted + ": named by its current value\n";
        }
        if (nameSweepHoldsDrawnGlyph(name)) faults += where + quoted + ": reads out a drawn glyph\n";
        if (language == Language::korean && englishTexts.count(name) != 0) {
            faults += where + quoted + ": still English\n";
        }
        if (language == Language::english && nameSweepHoldsHangul(name)) {
            faults += where + quoted + ": still Korean\n";
        }
        const auto [first, inserted] = seen.emplace(std::make_pair(static_cast<int>(element.role), name),
                                                    std::make_pair(element.element->object(), where));
        // One control may be listed twice (the same widget reached through two parents).
        if (!inserted && first->second.first != element.element->object() && sameAction.count(name) == 0) {
            faults += where + quoted + ": read alike with " + first->second.second + "\n";
        }
    }
    if (controls == 0)
        faults +=
            "no controls under " + ulvo::test::accessibleTreeStep(QAccessible::queryAccessibleInterface(&root)) + "\n";
    return faults;
}

class AccessibleNamesTest : public ulvo::test::WholeInterfaceFixture {};

// A choice is named by what it chooses and reads the choice it shows as its value, in the language
// shown: Qt on Linux named a combo box by its current text ("Monochrome", "All displays", "None"),
// whatever name it was given. A choice made changes the value, not the name; a screen reader still
// opens the list (show-menu) and finds it as the choice's child.
TEST_F(AccessibleNamesTest, EveryChoiceIsNamedByWhatItChoosesAndReadsItsChoiceAsItsValue) {
    const DisplayID monitor = state().displays.value()[1].id;
    store().monitorControls().probeDDC(monitor);
    ASSERT_TRUE(queue().runUntil([&] {
        return state().ddcSnapshots.value().count(monitor) == 1 && !store().monitorControls().isDDCBusy(monitor);
    }));
    store().setSelectedDisplayID(monitor);
    store().deskArrangement().saveDisplayGroup("Left pair");
    settleViews();
    MainWindowView window;
    ulvo::test::showMainWindowForReturningUser(window, *context);
    SettingsView settings(*context, [] {});
    settings.resize(780, 640);
    settings.show();
    settleViews();
    const auto pageChoice = [&window, this](MainWindowTarget target, const char* korean) {
        return [&window, target, korean, this]() -> QComboBox* {
            window.navigateTo(target);
            settleViews();
            ulvo::test::openEveryDisclosure(window, [this] { settleViews(); });
            for (auto* box : window.findChildren<QComboBox*>()) {
                if (box->isVisible() && box->accessibleName() == context->text(korean)) return box;
            }
            return nullptr;
        };
    };
    struct ChoiceCase {
        const char* what;
        std::function<QComboBox*()> find;
        std::string english;
        std::string korean;
    };
    const std::vector<ChoiceCase> choices{
        {"theme", [&settings]() -> QComboBox* { return &settings.appearanceCard().themePicker(); }, "Theme",
         "테마 계열"},
        {"brightness sync scope", pageChoice(MainWindowTarget::modesDisplayGroups, "밝기 동기화 범위"),
         "Brightness sync scope", "밝기 동기화 범위"},
        {"colour profile", pageChoice(MainWindowTarget::displayColorProfile, "프로파일 선택"), "Choose Profile",
         "프로파일 선택"},
        {"SDR profile", pageChoice(MainWindowTarget::displayColorProfile, "SDR 프로파일"), "SDR Profile",
         "SDR 프로파일"},
    };
    // The windows were made in Korean: each language is switched to with them open.
    for (const auto language : {Language::english, Language::korean}) {
        store().storedSettings().setLanguage(language);
        settleViews();
        for (const auto& choice : choices) {
            SCOPED_TRACE(std::string(choice.what) + (language == Language::english ? " (en)" : " (ko)"));
            QComboBox* box = choice.find();
            ASSERT_NE(box, nullptr);
            ASSERT_GE(box->count(), 2) << "a choice of one";
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(box);
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(element->role(), QAccessible::ComboBox);
            const std::string name = language == Language::english ? choice.english : choice.korean;
            EXPECT_EQ(element->text(QAccessible::Name).toStdString(), name);
            EXPECT_EQ(element->text(QAccessible::Value), box->currentText());
            EXPECT_FALSE(box->currentText().isEmpty());

            // Another choice, as the list makes it.
            const QString before = box->currentText();
            const int other = box->currentIndex() == 0 ? 1 : 0;
            box->setCurrentIndex(other);
            emit box->activated(other);
            settleViews();
            box = choice.find();
            ASSERT_NE(box, nullptr);
            element = QAccessible::queryAccessibleInterface(box);
            EXPECT_EQ(element->text(QAccessible::Name).toStdString(), name);
            EXPECT_EQ(element->text(QAccessible::Value), box->currentText());
            EXPECT_NE(element->text(QAccessible::Value), before) << "the value follows the choice";

            // The list is the choice's child, opened and closed by the screen reader's action.
            ASSERT_GE(element->childCount(), 1);
            QAccessibleInterface* list = element->child(0);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->object(), static_cast<QObject*>(box->view()));
            EXPECT_EQ(element->indexOfChild(list), 0);
            // A reader on Linux takes the value from the list's selected item: the current choice,
            // while the list is closed too.
            QStringList selected;
            for (int index = 0; index < list->childCount(); ++index) {
                QAccessibleInterface* item = list->child(index);
                if (item && item->state().selected) selected.push_back(item->text(QAccessible::Name));
            }
            EXPECT_EQ(selected, QStringList{box->currentText()});
            QAccessibleActionInterface* actions = element->actionInterface();
            ASSERT_NE(actions, nullptr);
            ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
            actions->doAction(QAccessibleActionInterface::showMenuAction());
            settleViews();
            EXPECT_TRUE(box->view()->isVisible());
            actions->doAction(QAccessibleActionInterface::showMenuAction());
            settleViews();
            EXPECT_FALSE(box->view()->isVisible());
        }
    }
    // The monitor's input source is a button with a menu: named by what it switches, the source it
    // shows now said after it ("Current: DisplayPort-1" had been its name).
    window.navigateTo(MainWindowTarget::displayMonitorControls);
    settleViews();
    auto* page = dynamic_cast<DisplayPageView*>(window.detailForm()->currentPage());
    ASSERT_NE(page, nullptr);
    QPushButton& input = page->monitorControls().inputMenuButton();
    ASSERT_TRUE(input.isVisible());
    QAccessibleInterface* inputElement = QAccessible::queryAccessibleInterface(&input);
    EXPECT_EQ(inputElement->text(QAccessible::Name).toStdString(), "입력 소스");
    EXPECT_EQ(inputElement->text(QAccessible::Description), input.text());
    EXPECT_TRUE(input.text().startsWith(QStringLiteral("현재: ")));
}

// A control that every card or row repeats says which card or row it acts on, in the language shown
// and after a switch: the cards' "Show Explanation" and "Apply", a group's "Color Sync" and
// "Delete…", a desk setup's buttons, a custom input's "Copy Value" (each was the bare word, several
// times over). The words on screen stay as they are.
TEST_F(AccessibleNamesTest, ControlsRepeatedOnEachCardOrRowSayWhichTheyActOn) {
    const DisplayID monitor = state().displays.value()[1].id;
    store().monitorControls().probeDDC(monitor);
    ASSERT_TRUE(queue().runUntil([&] {
        return state().ddcSnapshots.value().count(monitor) == 1 && !store().monitorControls().isDDCBusy(monitor);
    }));
    store().setSelectedDisplayID(monitor);
    store().deskArrangement().saveSetupPreset("Home desk");
    store().deskArrangement().saveDisplayGroup("Left pair");
    ASSERT_TRUE(store().customInputSources().addCustomDDCInputSource("Console", "64", monitor));
    settleViews();
    const std::string setupID = state().customSetupPresets.value().front().id;
    const std::string groupID = state().customDisplayGroups.value().front().id;
    MainWindowView window;
    ulvo::test::showMainWindowForReturningUser(window, *context);
    settleViews();
    // The card titled `title` (in the language shown) on `target`'s page.
    const auto card = [&window, this](MainWindowTarget target, const char* title) -> DisplayReferenceCard* {
        window.navigateTo(target);
        settleViews();
        ulvo::test::openEveryDisclosure(window, [this] { settleViews(); });
        // (The card has no meta-object of its own: it is told apart by its type.)
        for (auto* widget : window.findChildren<QWidget*>()) {
            auto* found = dynamic_cast<DisplayReferenceCard*>(widget);
            if (found && found->isVisible() && found->titleLabel() &&
                found->titleLabel()->text() == context->text(title))
                return found;
        }
        return nullptr;
    };
    // The button of `rowName`'s row whose words on screen are `shown`'s.
    const auto rowButton = [&window, this](MainWindowTarget target, const QString& rowName,
                                           const char* shown) -> QAbstractButton* {
        window.navigateTo(target);
        settleViews();
        ulvo::test::openEveryDisclosure(window, [this] { settleViews(); });
        auto* row = window.findChild<QWidget*>(rowName);
        if (!row) return nullptr;
        for (auto* button : row->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->text() == context->text(shown)) return button;
        }
        return nullptr;
    };
    struct RepeatedCase {
        const char* what;
        std::function<QAbstractButton*()> find;
        std::string english;
        std::string korean;
    };
    const std::vector<RepeatedCase> repeated{
        {"a fine-tuning card's explanation",
         [&] {
             auto* found = card(MainWindowTarget::adjustColorFineTuning, "톤 레벨");
             return found ? found->helpButton() : nullptr;
         },
         "Show Explanation for Tone Levels", "톤 레벨 설명 보기"},
        {"a fine-tuning card's Apply",
         [&]() -> QAbstractButton* {
             auto* found = card(MainWindowTarget::adjustColorFineTuning, "출력 RGB 비율");
             return found ? &found->applyButton() : nullptr;
         },
         "Apply for Output RGB Ratio", "출력 RGB 비율 적용"},
        {"the monitor controls' Apply",
         [&]() -> QAbstractButton* {
             window.navigateTo(MainWindowTarget::displayMonitorControls);
             settleViews();
             auto* page = dynamic_cast<DisplayPageView*>(window.detailForm()->currentPage());
             if (!page) return nullptr;
             for (auto* widget : window.findChildren<QWidget*>()) {
                 auto* found = dynamic_cast<DisplayReferenceCard*>(widget);
                 if (found && found->isAncestorOf(&page->monitorControls())) return &found->applyButton();
             }
             return nullptr;
         },
         "Apply for Monitor Controls", "모니터 제어 적용"},
        {"a group's colour sync",
         [&] {
             return rowButton(MainWindowTarget::modesDisplayGroups, QString::fromStdString("display-group-" + groupID),
                              "색감 동기화");
         },
         "Color Sync for Left pair", "Left pair 색감 동기화"},
        {"a group's deletion",
         [&] {
             return rowButton(MainWindowTarget::modesDisplayGroups, QString::fromStdString("display-group-" + groupID),
                              "삭제…");
         },
         "Delete… for Left pair", "Left pair 삭제…"},
        {"a desk setup's changes",
         [&] {
             return rowButton(MainWindowTarget::modesPresets, QString::fromStdString("setup-preset-row-" + setupID),
                              "바뀔 내용 보기");
         },
         "Show Changes for Home desk", "Home desk 바뀔 내용 보기"},
        {"a custom input's copy",
         [&]() -> QAbstractButton* {
             window.navigateTo(MainWindowTarget::displayMonitorControls);
             settleViews();
             auto* chip = window.findChild<QWidget*>(QStringLiteral("customInputChip"));
             return chip ? chip->findChild<QPushButton*>() : nullptr;
         },
         "Copy Value for Console", "Console 값 복사"},
    };
    for (const auto language : {Language::english, Language::korean}) {
        store().storedSettings().setLanguage(language);
        settleViews();
        for (const auto& entry : repeated) {
            SCOPED_TRACE(std::string(entry.what) + (language == Language::english ? " (en)" : " (ko)"));
            QAbstractButton* button = entry.find();
            ASSERT_NE(button, nullptr);
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(button);
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(element->text(QAccessible::Name).toStdString(),
                      language == Language::english ? entry.english : entry.korean);
        }
    }
}

// Every control of the main window's four pages (every section open, every name field shown), the
// settings window, the tray panel, the sheets and an alert is read by what it does, in the language
// shown after a live switch each way: a choice by what it chooses (combo boxes were read by their
// value: "Monochrome", "All displays"), a name field by what it holds, a control repeated on each
// card or row by its card or row ("Show Explanation" ×4, "Apply" ×3, a desk setup's "More", a
// group's "Delete…").
TEST_F(AccessibleNamesTest, EveryControlIsReadByWhatItDoesInTheLanguageShown) {
    const DisplayID monitor = state().displays.value()[1].id;
    store().monitorControls().probeDDC(monitor);
    ASSERT_TRUE(queue().runUntil([&] {
        return state().ddcSnapshots.value().count(monitor) == 1 && !store().monitorControls().isDDCBusy(monitor);
    }));
    store().setSelectedDisplayID(monitor);
    // Two of everything a user names, so that rows repeat.
    store().deskArrangement().saveSetupPreset("Home desk");
    store().deskArrangement().saveSetupPreset("Office desk");
    store().deskArrangement().saveDisplayGroup("Left pair");
    store().deskArrangement().saveDisplayGroup("Right pair");
    store().presetsAndScenes().saveCustomPreset("Dusk", monitor);
    store().presetsAndScenes().saveCustomPreset("Dawn", monitor);
    store().presetsAndScenes().saveCustomScene("Studio");
    ASSERT_TRUE(store().customInputSources().addCustomDDCInputSource("Console", "64", monitor));
    ASSERT_TRUE(store().customInputSources().addCustomDDCInputSource("Camera", "65", monitor));
    settleViews();
    ASSERT_EQ(state().customSetupPresets.value().size(), 2u);
    ASSERT_EQ(state().customDisplayGroups.value().size(), 2u);
    ASSERT_EQ(state().customPresets.value().size(), 2u);
    ASSERT_EQ(state().customScenes.value().size(), 1u);

    MainWindowView window;
    ulvo::test::showMainWindowForReturningUser(window, *context);
    SettingsView settings(*context, [] {});
    settings.resize(780, 640);
    settings.show();
    MenuPanelView panel(*context, ulvo::test::inertMenuPanelActions());
    panel.show();
    SetupPresetPreviewSheet setupSheet(
        *context, state().customSetupPresets.value().front(), SetupPresetReviewHost::modesPage, [] {},
        [](const DisplaySetupPreset&) {}, &window);
    CustomDDCInputSourceManagementSheet inputSheet(*context, monitor, state().displays.value()[1].name, &window);
    SettingsReportPreviewSheet reportSheet(
        *context, SettingsReportKind::diagnosticReport, DiagnosticPrivacyMode::privacyPreserving, "{}",
        SettingsReportPreviewSheet::Actions{[] { return std::optional<std::string>(); },
                                            [] { return std::optional<std::string>(); }, [] {}});
    // A settings file with values for every display here and one unknown here.
    Preferences imported;
    for (const auto& display : state().displays.value()) {
        imported.displayAdjustments[DisplayIdentity::of(display).rawValue].warmth = 0.2;
    }
    imported.displayAdjustments["vendor-9-model-9-serial-9"].warmth = 0.1;
    SettingsImportPreviewSheet importSheet(
        *context, SettingsImportDraft::fromPreferences(imported), [] {}, [](const SettingsImportConfirmArguments&) {});
    importSheet.resize(820, 900);
    DestructiveConfirmationCoordinator coordinator(queue());
    DestructiveConfirmationPresenter alert(*context, coordinator, &window);
    // The Modes page shown while no display is connected, which lists the same items.
    MainWindowViewState noDisplayState;
    QWidget noDisplayWindow;
    auto* noDisplayLayout = new QVBoxLayout(&noDisplayWindow);
    noDisplayLayout->addWidget(new NoDisplayModesPageView(*context, noDisplayState, coordinator, &noDisplayWindow));
    noDisplayWindow.resize(900, 700);

    const auto openEverySection = [this](QWidget& root) {
        ulvo::test::openEveryDisclosure(root, [this] { settleViews(); });
    };
    // A page of the main window with every section open; on the Modes page every name field shows:
    // a new preset's, work mode's and group's, and a rename of each kind of item the user named.
    const auto mainWindowPage = [&](MainWindowTaskRoute route) {
        return [&window, &openEverySection, route, this]() -> QWidget* {
            window.navigateTo(targets(route).front());
            settleViews();
            if (route == MainWindowTaskRoute::modes) {
                auto& form = window.detailForm()->formState();
                form.isNamingNewPreset = true;
                form.isNamingNewWorkMode = true;
                form.isNamingNewGroup = true;
                form.showsSetupPresets = true;
                form.editingPresetID = state().customPresets.value().front().id;
                form.editingSceneID = state().customScenes.value().front().id;
                form.editingSetupPresetID = state().customSetupPresets.value().front().id;
                window.detailForm()->formStateDidChange();
                settleViews();
            }
            openEverySection(window);
            return &window;
        };
    };
    const auto shown = [this, &openEverySection](QWidget& sheet) {
        return [&sheet, &openEverySection, this]() -> QWidget* {
            sheet.show();
            settleViews();
            openEverySection(sheet);
            return &sheet;
        };
    };
    struct SweepPlace {
        std::string name;
        std::function<QWidget*()> show;
    };
    const std::vector<SweepPlace> places{
        {"Adjust page", mainWindowPage(MainWindowTaskRoute::adjust)},
        {"Modes page", mainWindowPage(MainWindowTaskRoute::modes)},
        {"Display page", mainWindowPage(MainWindowTaskRoute::display)},
        {"Support page", mainWindowPage(MainWindowTaskRoute::support)},
        {"settings window", shown(settings)},
        {"Modes page without displays", shown(noDisplayWindow)},
        {"tray panel", shown(panel)},
        {"desk setup review sheet", shown(setupSheet)},
        {"custom input sources sheet", shown(inputSheet)},
        {"report preview sheet", shown(reportSheet)},
        {"settings import preview sheet", shown(importSheet)},
        {"group deletion alert",
         [&]() -> QWidget* {
             coordinator.request(DestructiveActionKind::deleteDisplayGroup, "Left pair",
                                 DestructiveConfirmationStyle::destructive, [] {});
             settleViews();
             return &alert;
         }},
    };

    // Every English text of the tables that differs from its Korean source.
    const auto table = readLocalizableStrings(resources::enLocalizableStrings);
    ASSERT_FALSE(table.error.has_value());
    std::set<QString> englishTexts;
    for (const auto& [korean, english] : table.table) {
        if (korean != english) englishTexts.insert(QString::fromStdString(english));
    }
    // The windows were made in Korean: English, then Korean again, each switched with them open.
    for (const auto language : {Language::english, Language::korean}) {
        store().storedSettings().setLanguage(language);
        settleViews();
        // The Support page's "Open Settings" opens the same window as the bar's.
        const std::set<QString> sameAction{context->text("설정 열기")};
        for (const auto& place : places) {
            SCOPED_TRACE(place.name + (language == Language::english ? " (en)" : " (ko)"));
            QWidget* root = place.show();
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(accessibleNameFaults(*root, language, englishTexts, sameAction), "");
        }
        alert.cancelButton().click();
        settleViews();
    }
}

} // namespace
} // namespace ulvo
