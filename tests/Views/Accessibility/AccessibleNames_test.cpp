#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QApplication>
#include <QPushButton>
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
#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Resources/LocalizableStringsResources.h"
#include "Services/DisplayStore/CustomInputSources.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/PresetsAndScenes.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/DestructiveConfirmationPresenter.h"
#include "Views/MainWindow/Display/CustomDDCInputSourceManagementSheet.h"
#include "Views/MainWindow/Display/DisplayMonitorControlsSection.h"
#include "Views/MainWindow/Display/DisplayPageView.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/DisplayReferenceCard.h"
#include "Views/MainWindow/MainWindowView.h"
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

class AccessibleNamesTest : public ulvo::test::ComponentViewFixture {
protected:
    void SetUp() override {
        ComponentViewFixture::SetUp();
        ASSERT_TRUE(queue().runUntil([this] { return state().displays.value().size() == 3; }));
        MainWindowNavigationRequests::setPendingTarget(std::nullopt);
    }
    void settleViews() {
        for (int round = 0; round < 4; ++round) {
            queue().runUntilIdle();
            QApplication::processEvents();
        }
    }
};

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

} // namespace
} // namespace ulvo
