#include "Views/MainWindow/Modes/ModesPageView.h"

#include <QAccessible>
#include <QAction>
#include <algorithm>
#include <functional>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <QKeyEvent>
#include <QImage>
#include <vector>

#include "Models/DisplayIdentity.h"
#include "Models/Theme/ThemeVariant.h"
#include "Views/Components/FocusRing.h"
#include "Models/MainWindow/Modes/ModesRenameDrafts.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/MainWindow/DisplaySectionHeader.h"
#include "Views/MainWindow/Modes/ColorPresetsSectionView.h"
#include "Views/MainWindow/Modes/DisplayGroupsSectionView.h"
#include "Views/MainWindow/Modes/ModesRoundedPanel.h"
#include "Views/MainWindow/Modes/ModesRowButton.h"
#include "Views/MainWindow/Modes/ModesViewFixture.h"
#include "Views/MainWindow/Modes/SetupPresetPreviewSheet.h"
#include "Views/MainWindow/Modes/SetupPresetsSectionView.h"
#include "Views/MainWindow/Modes/WorkModesSectionView.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Services/DisplayStore/PresetsAndScenes.h"
#include "Services/DisplayStore/RefreshIntent.h"
#include "Platform/Linux/Gnome/GnomeProblemTexts.h"
#include "Platform/PlatformServices.h"
#include "Support/Fakes/FakeGammaPlatform.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/ViewScreenshots.h"
#include "Views/Support/ReturningUserMainWindow.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Models/Preferences/TextSize.h"
#include <string>

namespace ulvo::test {
namespace {

using ModesPageViewTest = ModesViewFixture;

// The "+" a section header shows (the last of its buttons shown); none when it shows none.
QAbstractButton* headerAddButton(QWidget& header) {
    QAbstractButton* add = nullptr;
    for (auto* button : header.findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(&header)) add = button;
    }
    return add;
}

QAction* modesMenuAction(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

TEST_F(ModesPageViewTest, ClickingAWorkModeCardGivesEveryConnectedDisplayItsScreenColours) {
    auto& page = showModesPage(MainWindowTarget::modesWorkModes);
    const DisplayScene work = DisplayScene::builtIns().front();
    const auto displays = state().displays.value();
    ASSERT_GE(displays.size(), 2u);
    for (const auto& display : displays) {
        ASSERT_NE(store().softwareColor().colorAdjustment(display.id), *work.fallbackAdjustment) << "starts elsewhere";
    }

    ASSERT_FALSE(page.workModesSection().applyButtons().empty());
    page.workModesSection().applyButtons().front()->click();
    settle();
    for (const auto& display : displays) {
        EXPECT_EQ(store().softwareColor().colorAdjustment(display.id),
                  *work.adjustment(DisplayIdentity::of(display).rawValue))
            << display.name;
    }
}

// The gamma platform of the fixture below, made before the store that is given it: GNOME's, which
// gives other programs no colour tables.
struct ModesTablelessGammaHolder {
    std::shared_ptr<FakeGammaPlatform> gamma_ = [] {
        auto gamma = std::make_shared<FakeGammaPlatform>();
        gamma->capacity = 0;
        gamma->reason = std::string(platform::GnomeProblemTexts::colourTablesWithheld);
        return gamma;
    }();
};

class ModesPageWithoutColorTablesTest : protected ModesTablelessGammaHolder, public ModesViewFixture {
protected:
    ModesPageWithoutColorTablesTest()
        : ModesViewFixture([gamma = gamma_](platform::PlatformServices& services) { services.gamma = gamma; }) {}
};

// Presets and work modes write software colour only: on a desktop that gives no colour tables the
// page offers none of them (the card menus' apply entries included), and says why above each list
// in the words of the Adjust page's sliders, drawn in full. Naming a new one still works. Once the
// display takes tables again, they come back.
TEST_F(ModesPageWithoutColorTablesTest, PresetsAndWorkModesAreDisabledAndSayWhy) {
    store().deskArrangement().saveDisplayGroup("Desk");
    queue().runUntilIdle();
    struct LanguageCase {
        Language language;
        QString reason;
    };
    const LanguageCase cases[] = {
        {Language::korean,
         QStringLiteral("화면 색감을 쓸 수 없습니다. GNOME은 다른 프로그램에 색상 표를 주지 않아(GNOME의 야간 조명이 "
                        "씁니다) GNOME 세션에서는 Ulvo의 화면 색감 조정을 쓸 수 없습니다. GNOME 설정의 야간 조명이나 "
                        "색 프로필을 사용하세요")},
        {Language::english,
         QStringLiteral("Software colour unavailable: GNOME gives other programs no colour tables (its own Night Light "
                        "uses them), so Ulvo's software colour adjustments are not available in a GNOME session; use "
                        "Night Light or a colour profile in GNOME's settings")},
    };
    const DisplayScene night = DisplayScene::builtIns()[1];
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.language));
        store().storedSettings().setLanguage(c.language);
        queue().runUntilIdle();
        auto& page = showModesPage(MainWindowTarget::modesPresets, 1000);
        QWidget& content = *form->scrollArea().widget();
        form->resize(1000, content.sizeHint().height() + 40);
        settle();

        QLabel* presetsReason = page.presetsSection().unavailableReasonText();
        ASSERT_NE(presetsReason, nullptr);
        QLabel& workModesReason = page.workModesSection().unavailableReasonText();
        for (QLabel* line : {presetsReason, &workModesReason}) {
            EXPECT_EQ(line->text(), c.reason);
            EXPECT_TRUE(line->isVisibleTo(&content));
            EXPECT_FALSE(drawnTextRect(*line, content).isEmpty()) << "drawn on the page";
        }
        for (const auto* buttons : {&page.presetsSection().applyButtons(), &page.workModesSection().applyButtons()}) {
            ASSERT_FALSE(buttons->empty());
            for (ModesRowButton* button : *buttons) {
                EXPECT_FALSE(button->isEnabled()) << button->accessibleName().toStdString();
                EXPECT_EQ(button->accessibleDescription(), c.reason);
            }
        }
        QMenu* menu = page.workModesSection().cardMenu(night.id);
        ASSERT_NE(menu, nullptr);
        for (const char* entry : {"이 화면에만 적용", "그룹에 적용"}) {
            QAction* action = modesMenuAction(*menu, context->text(entry));
            ASSERT_NE(action, nullptr) << entry;
            EXPECT_FALSE(action->isEnabled()) << entry;
        }
        const auto offenders = labelsThatDoNotFit(content);
        EXPECT_TRUE(offenders.empty()) << labelFitReport(offenders);
        EXPECT_TRUE(saveViewScreenshot(*form, "modes-page-without-colour-tables-" + rawValue(c.language)));
        EXPECT_TRUE(page.workModesSection().addCard()->findChild<ModesRowButton*>()->isEnabled())
            << "saving the current values as a new work mode writes no colour";
        form.reset();
    }

    // Another program let go of the colour tables: the next refresh offers them again, drawn
    // otherwise than they were while they could not apply.
    auto& page = showModesPage(MainWindowTarget::modesPresets, 1000);
    ModesRowButton* unavailableNight = page.presetsSection().applyButtons().at(2);
    const QImage drawnUnavailable = unavailableNight->grab().toImage();
    gamma_->capacity = 256;
    store().refresh(RefreshIntent::explicitUserRefresh);
    settle();
    EXPECT_EQ(page.presetsSection().unavailableReasonText(), nullptr);
    EXPECT_FALSE(page.workModesSection().unavailableReasonText().isVisibleTo(form.get()));
    ModesRowButton* nightPreset = page.presetsSection().applyButtons().at(2);
    EXPECT_TRUE(nightPreset->isEnabled());
    EXPECT_FALSE(nightPreset->grab().toImage() == drawnUnavailable) << "drawn as if it could apply";
    for (ModesRowButton* button : page.workModesSection().applyButtons()) EXPECT_TRUE(button->isEnabled());
    nightPreset->click();
    settle();
    EXPECT_EQ(store().softwareColor().colorAdjustment(firstDisplayID()), DisplayPreset::builtIns()[2].adjustment);
}

TEST_F(ModesPageViewTest, TheCardMenuAppliesToThisDisplayOnly) {
    auto& page = showModesPage(MainWindowTarget::modesWorkModes);
    const DisplayScene night = DisplayScene::builtIns()[1];
    const auto displays = state().displays.value();
    QMenu* menu = page.workModesSection().cardMenu(night.id);
    ASSERT_NE(menu, nullptr);
    QAction* thisDisplay = modesMenuAction(*menu, QStringLiteral("이 화면에만 적용"));
    ASSERT_NE(thisDisplay, nullptr);
    EXPECT_EQ(modesMenuAction(*menu, QStringLiteral("수정")), nullptr) << "built-in work modes cannot be renamed";
    thisDisplay->trigger();
    settle();
    EXPECT_EQ(store().softwareColor().colorAdjustment(firstDisplayID()), *night.fallbackAdjustment);
    for (const auto& display : displays) {
        if (display.id == firstDisplayID()) continue;
        EXPECT_NE(store().softwareColor().colorAdjustment(display.id), *night.fallbackAdjustment) << display.name;
    }
}

TEST_F(ModesPageViewTest, ACustomWorkModeIsNamedRenamedWithTheTrimmedRuleAndDeletedAfterConfirming) {
    auto& page = showModesPage(MainWindowTarget::modesWorkModes);
    auto& section = page.workModesSection();
    // The "+" card opens the naming form; spaces alone cannot be saved.
    auto* plus = section.addCard()->findChild<ModesRowButton*>();
    ASSERT_NE(plus, nullptr);
    plus->click();
    settle();
    ASSERT_NE(section.namingField(), nullptr);
    section.namingField()->setText(QStringLiteral("   "));
    emit section.namingField()->textEdited(section.namingField()->text());
    EXPECT_FALSE(section.namingSaveButton()->isEnabled());
    section.namingField()->setText(QStringLiteral("집중"));
    emit section.namingField()->textEdited(section.namingField()->text());
    section.namingSaveButton()->click();
    settle();
    ASSERT_EQ(state().customScenes.value().size(), 1u);
    EXPECT_EQ(section.namingField(), nullptr) << "the form closes after saving";
    const DisplayScene custom = state().customScenes.value().front();

    // Renaming: a draft that only adds spaces keeps "저장" off.
    QMenu* menu = section.cardMenu(custom.id);
    ASSERT_NE(menu, nullptr);
    modesMenuAction(*menu, QStringLiteral("수정"))->trigger();
    settle();
    ASSERT_NE(section.renameField(), nullptr);
    section.renameField()->setText(QStringLiteral(" 집중 "));
    emit section.renameField()->textEdited(section.renameField()->text());
    EXPECT_FALSE(section.renameSaveButton()->isEnabled());
    section.renameField()->setText(QStringLiteral(" 몰입 "));
    emit section.renameField()->textEdited(section.renameField()->text());
    ASSERT_TRUE(section.renameSaveButton()->isEnabled());
    section.renameSaveButton()->click();
    settle();
    EXPECT_EQ(state().customScenes.value().front().name, "몰입");
    EXPECT_EQ(section.renameField(), nullptr);

    // Deleting asks first; cancelling keeps it, confirming removes it.
    menu = section.cardMenu(custom.id);
    modesMenuAction(*menu, QStringLiteral("삭제…"))->trigger();
    ASSERT_TRUE(confirmations->pending().value().has_value());
    confirmations->cancelPending();
    settle();
    EXPECT_EQ(state().customScenes.value().size(), 1u);
    menu = section.cardMenu(custom.id);
    modesMenuAction(*menu, QStringLiteral("삭제…"))->trigger();
    confirmations->confirmPending();
    settle();
    EXPECT_TRUE(state().customScenes.value().empty());
}

// The "…" buttons draw their focus ring in the theme's highlight as every other control does, in
// both themes (their style sheet had left them Qt's own blue, #308CC6).
TEST_F(ModesPageViewTest, TheMoreButtonsRingFollowsTheTheme) {
    for (const auto variant : themeVariantAllCases) {
        store().storedSettings().setThemeVariant(variant);
        settle();
        auto& page = showModesPage(MainWindowTarget::modesWorkModes);
        // The theme as the main window carries it.
        form->setPalette(context->windowPalette());
        settle();
        const QColor theme = context->windowPalette().color(QPalette::Active, QPalette::Highlight);
        int more = 0;
        for (QToolButton* button : page.findChildren<QToolButton*>()) {
            if (button->text() != QStringLiteral("…") || !button->isVisibleTo(&page)) continue;
            ++more;
            // The ring as it is drawn over the button: its outer line, half-way along the top.
            QImage drawn(button->size(), QImage::Format_ARGB32);
            drawn.fill(Qt::transparent);
            {
                QPainter painter(&drawn);
                paintFocusRing(painter, *button, QRectF(button->rect()), 4);
            }
            const QColor ring = drawn.pixelColor(button->width() / 2, 1);
            EXPECT_LE(std::abs(ring.red() - theme.red()) + std::abs(ring.green() - theme.green()) +
                          std::abs(ring.blue() - theme.blue()),
                      12)
                << static_cast<int>(variant) << " " << button->objectName().toStdString() << " "
                << ring.name().toStdString() << " for " << theme.name().toStdString();
        }
        EXPECT_GT(more, 0);
    }
}

// The saved desk setups' title heads its block for a screen reader, as the page's other headers
// do, and the reader's press still opens and closes the block.
TEST_F(ModesPageViewTest, TheSavedDeskSetupsTitleIsAHeadingThatAReaderOpens) {
    auto& page = showModesPage(MainWindowTarget::modesWorkModes);
    DisclosureGroup& setups = page.setupPresetsDisclosure();
    QAccessibleInterface* title = QAccessible::queryAccessibleInterface(setups.titleButton());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->role(), QAccessible::Heading);
    EXPECT_EQ(title->text(QAccessible::Name), QStringLiteral("저장된 디스플레이 설정"));
    ASSERT_NE(title->actionInterface(), nullptr);
    ASSERT_TRUE(title->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    const bool before = setups.isExpanded();
    title->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_NE(setups.isExpanded(), before);
}

TEST_F(ModesPageViewTest, TheAppliedWorkModeCardSaysSoOnScreen) {
    auto& page = showModesPage(MainWindowTarget::modesWorkModes);
    auto& section = page.workModesSection();
    const auto badgesShown = [&section] {
        std::vector<QString> shown;
        for (auto* card : section.cards()) {
            for (auto* badge : card->findChildren<QLabel*>(QStringLiteral("work-mode-active-badge"))) {
                if (badge->isVisibleTo(&section)) shown.push_back(card->objectName() + ":" + badge->text());
            }
        }
        return shown;
    };
    const DisplayScene night = DisplayScene::builtIns()[1];
    const int nightIndex = 1;
    ASSERT_GT(section.applyButtons().size(), std::size_t(nightIndex));
    section.applyButtons()[nightIndex]->click();
    settle();
    EXPECT_EQ(badgesShown(), std::vector<QString>{QString::fromStdString("work-mode-card-" + night.id + ":적용됨")});
    EXPECT_TRUE(section.applyButtons()[nightIndex]->accessibleName().endsWith(QStringLiteral("적용됨")));
    // The badge says it is applied; the border keeps its plain 1 point in the separator colour,
    // since the strong border says that a work mode carries monitor settings, which it does not.
    const auto drawnTopEdge = [](QWidget* card) {
        const QImage drawn = card->grab().toImage();
        std::vector<QRgb> edge;
        for (int y = 0; y < 3; ++y) edge.push_back(drawn.pixel(drawn.width() / 2, y));
        return edge;
    };
    ASSERT_NE(nightIndex, 0);
    EXPECT_EQ(section.cards()[nightIndex]->width(), section.cards()[0]->width());
    EXPECT_EQ(drawnTopEdge(section.cards()[nightIndex]), drawnTopEdge(section.cards()[0]))
        << "the applied card is drawn with the border of a card that is not applied";

    // Changing one display's colours by hand: the displays no longer show the work mode.
    QMenu* menu = section.cardMenu(DisplayScene::builtIns().front().id);
    ASSERT_NE(menu, nullptr);
    modesMenuAction(*menu, QStringLiteral("이 화면에만 적용"))->trigger();
    settle();
    EXPECT_TRUE(badgesShown().empty());
}

// While a new work mode is named, its form needs more room than a card; the cards beside it keep
// their minimum width of 132 all the same (they had shrunk to about 105 points), and the form shows
// its field and both buttons whole inside its card, in both languages and at every text size.
TEST_F(ModesPageViewTest, NamingANewWorkModeLeavesEveryCardItsMinimumWidth) {
    for (const int width : {560, 760, 1000}) {
        auto& page = showModesPage(MainWindowTarget::modesWorkModes, width);
        for (const Language language : {Language::korean, Language::english}) {
            for (const TextSize size : {TextSize::standard, TextSize::veryLarge}) {
                SCOPED_TRACE(std::to_string(width) + (language == Language::english ? " en" : " ko") +
                             " text size " + std::to_string(static_cast<int>(size)));
                store().storedSettings().setLanguage(language);
                store().storedSettings().setTextSize(size);
                form->formState().isNamingNewWorkMode = true;
                form->formStateDidChange();
                settle();
                auto& section = page.workModesSection();
                ASSERT_NE(section.namingField(), nullptr);
                ASSERT_FALSE(section.cards().empty());
                for (auto* card : section.cards()) EXPECT_GE(card->width(), 132) << card->objectName().toStdString();
                QWidget* addCard = section.addCard();
                EXPECT_GE(addCard->width(), 132);
                for (auto* button : addCard->findChildren<QPushButton*>()) {
                    EXPECT_TRUE(addCard->rect().contains(button->geometry())) << button->text().toStdString();
                    EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->text().toStdString();
                }
                form->formState().isNamingNewWorkMode = false;
                form->formStateDidChange();
                settle();
            }
        }
    }
    store().storedSettings().setTextSize(TextSize::standard);
}

// The name rows of presets and work modes, new and renamed, end only by their buttons: Return in the
// field saves nothing and leaves the form open with what was typed. Escape cancels as "취소" does: the
// form closes, nothing is saved, and the keyboard goes back to the control the edit began from.
TEST_F(ModesPageViewTest, ReturnInANameRowDoesNothingAndEscapeCancelsIt) {
    store().presetsAndScenes().saveCustomScene("Desk");
    store().presetsAndScenes().saveCustomPreset("Evening", firstDisplayID());
    auto& page = showModesPage(MainWindowTarget::modesWorkModes);
    auto& workModes = page.workModesSection();
    auto& presets = page.presetsSection();
    const DisplayScene scene = state().customScenes.value().front();
    const DisplayPreset preset = state().customPresets.value().front();
    const auto names = [this] {
        std::vector<std::string> all;
        for (const auto& scene : state().customScenes.value()) all.push_back("scene:" + scene.name);
        for (const auto& preset : state().customPresets.value()) all.push_back("preset:" + preset.name);
        return all;
    };
    const std::vector<std::string> before = names();
    struct NameRowCase {
        const char* label;
        std::function<void()> open;
        std::function<QLineEdit*()> field;
        // The control the keyboard is back on after Escape.
        QString focusAfter;
    };
    const NameRowCase cases[] = {
        {"new work mode", [&] { workModes.addCard()->findChild<ModesRowButton*>()->click(); },
         [&] { return workModes.namingField(); }, QStringLiteral("work-mode-add")},
        {"work-mode rename", [&] { modesMenuAction(*workModes.cardMenu(scene.id), QStringLiteral("수정"))->trigger(); },
         [&] { return workModes.renameField(); }, QString::fromStdString("work-mode-more-" + scene.id)},
        {"new preset",
         [&] {
             windowState.form.isNamingNewPreset = true;
             form->formStateDidChange();
         },
         [&] { return presets.namingField(); }, QString()},
        {"preset rename",
         [&] {
             auto* more = presets.findChild<QToolButton*>(QString::fromStdString("preset-more-" + preset.id));
             ASSERT_NE(more, nullptr);
             modesMenuAction(*more->menu(), QStringLiteral("수정"))->trigger();
         },
         [&] { return presets.renameField(); }, QString::fromStdString("preset-more-" + preset.id)},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.label);
        item.open();
        settle();
        QLineEdit* field = item.field();
        ASSERT_NE(field, nullptr);
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Reading"));
        QTest::keyClick(field, Qt::Key_Return);
        settle();
        EXPECT_EQ(names(), before) << "Return saved";
        ASSERT_NE(item.field(), nullptr) << "Return closed the form";
        EXPECT_EQ(item.field()->text(), QStringLiteral("Reading"));

        QTest::keyClick(item.field(), Qt::Key_Escape);
        settle();
        EXPECT_EQ(item.field(), nullptr) << "Escape left the form open";
        EXPECT_EQ(names(), before) << "Escape saved";
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the focus after Escape";
        if (!item.focusAfter.isEmpty()) {
            EXPECT_EQ(focused->objectName(), item.focusAfter);
        } else {
            EXPECT_EQ(focused->accessibleName(), QStringLiteral("현재 색감을 새 프리셋으로 저장"));
        }
    }
    // A new name starts empty the next time its row opens.
    workModes.addCard()->findChild<ModesRowButton*>()->click();
    settle();
    ASSERT_NE(workModes.namingField(), nullptr);
    EXPECT_EQ(workModes.namingField()->text(), QString());
}

// The applied preset cannot be applied again: its button is disabled, so a click saves nothing, the
// keyboard passes over it and a screen reader hears it as unavailable.
TEST_F(ModesPageViewTest, APresetRowAppliesAndThenShowsItselfApplied) {
    auto& page = showModesPage();
    auto& presets = page.presetsSection();
    ASSERT_GE(presets.applyButtons().size(), 2u);
    EXPECT_FALSE(presets.applyButtons()[0]->isEnabled()) << "a display with nothing saved shows the neutral colours";
    presets.applyButtons()[1]->click();
    settle();
    EXPECT_EQ(store().softwareColor().colorAdjustment(firstDisplayID()), DisplayPreset::builtIns()[1].adjustment);
    EXPECT_TRUE(presets.applyButtons()[0]->isEnabled());
    ModesRowButton* applied = presets.applyButtons()[1];
    EXPECT_FALSE(applied->isEnabled());
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(applied);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->state().disabled) << "a screen reader announces a button that does nothing";

    int saves = 0;
    auto counting = state().colorAdjustments.subscribe([&](const auto&) { ++saves; });
    saves = 0;
    QTest::mouseClick(applied, Qt::LeftButton);
    settle();
    applied->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(applied->hasFocus()) << "the keyboard cannot land on it";
    applied->click();
    settle();
    EXPECT_EQ(saves, 0) << "the applied preset was applied again";
    // The other rows still apply.
    QTest::mouseClick(presets.applyButtons()[0], Qt::LeftButton);
    settle();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(store().softwareColor().colorAdjustment(firstDisplayID()), DisplayPreset::builtIns()[0].adjustment);
}

// On a display with nothing saved the neutral colours are in effect: the built-in neutral preset's
// row says "적용됨" and cannot be pressed. A work-mode card says so only for values saved on every
// display: the "디자인" work mode applied to every display marks its card.
TEST_F(ModesPageViewTest, ADisplayWithNothingSavedShowsTheNeutralPresetApplied) {
    auto& page = showModesPage();
    const auto clickModesButton = [](QWidget& button) {
        const QPointF centre(button.width() / 2.0, button.height() / 2.0);
        sendMouse(button, QEvent::MouseButtonPress, centre);
        sendMouse(button, QEvent::MouseButtonRelease, centre);
    };
    const auto appliedMarks = [&page] {
        std::vector<std::string> marks;
        for (QLabel* label : page.findChildren<QLabel*>()) {
            if (!label->isVisibleTo(&page) || label->text() != QStringLiteral("적용됨")) continue;
            QWidget* owner = label->parentWidget();
            while (owner && !owner->objectName().startsWith(QStringLiteral("preset-row-")) &&
                   !owner->objectName().startsWith(QStringLiteral("work-mode-card-")))
                owner = owner->parentWidget();
            marks.push_back(owner ? owner->objectName().toStdString() : "?");
        }
        std::sort(marks.begin(), marks.end());
        return marks;
    };
    ASSERT_TRUE(state().colorAdjustments.value().empty()) << "a first run has nothing saved";
    EXPECT_EQ(appliedMarks(), std::vector<std::string>{"preset-row-neutral"});
    ASSERT_FALSE(page.presetsSection().applyButtons().empty());
    EXPECT_FALSE(page.presetsSection().applyButtons()[0]->isEnabled());
    int saves = 0;
    auto counting = state().colorAdjustments.subscribe([&](const auto&) { ++saves; });
    saves = 0;
    clickModesButton(*page.presetsSection().applyButtons()[0]);
    settle();
    EXPECT_EQ(saves, 0) << "the neutral preset in effect was applied again";

    const auto& workModes = page.workModesSection();
    std::size_t designIndex = 0;
    while (designIndex < DisplayScene::builtIns().size() && DisplayScene::builtIns()[designIndex].id != "design")
        ++designIndex;
    ASSERT_LT(designIndex, workModes.applyButtons().size());
    clickModesButton(*workModes.applyButtons()[designIndex]);
    settle();
    EXPECT_EQ(appliedMarks(), (std::vector<std::string>{"preset-row-neutral", "work-mode-card-design"}));
}

TEST_F(ModesPageViewTest, TheNoticeStandsWhileAdjustedColoursAreOffAndItsButtonTurnsThemOn) {
    auto& page = showModesPage();
    EXPECT_TRUE(page.colorEffectOffNotice().isHidden());
    store().storedSettings().setSoftwareColorCorrectionEnabled(false);
    settle();
    EXPECT_FALSE(page.colorEffectOffNotice().isHidden());
    auto* turnOn = page.colorEffectOffNotice().findChild<QAbstractButton*>();
    ASSERT_NE(turnOn, nullptr);
    turnOn->click();
    settle();
    EXPECT_TRUE(state().softwareColorCorrectionEnabled.value());
    EXPECT_TRUE(page.colorEffectOffNotice().isHidden());
}

// A preset applied from the keyboard, and the notice's "켜기" pressed from the keyboard, change what
// the page shows (the applied row, the notice goes), but the page does not scroll: the control that
// had the focus keeps it or, when it went, hands it on without scrolling. Each button stands at
// the bottom edge of the visible area, where handing the focus on to the next control would scroll.
TEST_F(ModesPageViewTest, PressingAPresetOrTheNoticesButtonFromTheKeyboardLeavesThePageWhereItWas) {
    struct KeyboardPressCase {
        const char* name;
        std::function<QAbstractButton*(ModesPageView&)> button;
        std::function<bool()> done;
        // The control that has the focus afterwards; nothing to check when empty.
        std::function<QWidget*(ModesPageView&)> focused;
    };
    const std::vector<KeyboardPressCase> cases{
        {"a preset row", [](ModesPageView& page) { return page.presetsSection().applyButtons().at(1); },
         [this] {
             return store().softwareColor().colorAdjustment(firstDisplayID()) ==
                    DisplayPreset::builtIns()[1].adjustment;
         },
         // The pressed row, built again as the applied one, is disabled: the focus goes on to the
         // next preset, where the next key acts.
         [](ModesPageView& page) { return page.presetsSection().applyButtons().at(2); }},
        {"the notice's button",
         [this](ModesPageView& page) {
             store().storedSettings().setSoftwareColorCorrectionEnabled(false);
             settle();
             return page.colorEffectOffNotice().findChild<QAbstractButton*>();
         },
         [this] { return state().softwareColorCorrectionEnabled.value(); },
         {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto& page = showModesPage();
        // Narrow and short: one column, and the page scrolls.
        form->resize(600, 360);
        QApplication::setActiveWindow(form.get());
        settle();
        QAbstractButton* button = testCase.button(page);
        ASSERT_NE(button, nullptr);
        QScrollBar& bar = *form->scrollArea().verticalScrollBar();
        QWidget* viewport = form->scrollArea().viewport();
        const int buttonBottom = button->mapTo(form->scrollArea().widget(), QPoint(0, button->height())).y();
        if (buttonBottom + 2 <= viewport->height()) {
            form->resize(form->width(), form->height() - (viewport->height() - buttonBottom - 2));
        } else {
            bar.setValue(buttonBottom - viewport->height() + 2);
        }
        settle();
        ASSERT_EQ(button->mapTo(viewport, QPoint(0, button->height())).y(), viewport->height() - 2);
        ASSERT_LT(bar.value(), bar.maximum() - 60) << "room to scroll on";
        button->setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), button);
        const int scrolled = bar.value();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        settle();
        EXPECT_TRUE(testCase.done());
        EXPECT_EQ(bar.value(), scrolled) << "the page stays where it was";
        if (testCase.focused) {
            QWidget* expected = testCase.focused(page);
            EXPECT_NE(QApplication::focusWidget(), nullptr) << "nothing has the focus";
            EXPECT_EQ(QApplication::focusWidget(), expected);
        }
        form.reset();
        settle();
    }
}

// The "…" buttons that open a card's or a custom preset's menu are drawn in the scheme's text colour,
// as the page's other small buttons are: in the dark appearance as in the light one, the dots stand
// out from the card they sit on at least as text must (4.5:1). Checked on the page's pixels.
TEST_F(ModesPageViewTest, TheMoreButtonsOfCardsAndPresetsStandOutInBothAppearances) {
    const auto luminance = [](QRgb color) {
        const auto linear = [](int channel) {
            const double c = channel / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(color)) + 0.7152 * linear(qGreen(color)) + 0.0722 * linear(qBlue(color));
    };
    const auto contrast = [&](QRgb a, QRgb b) {
        const double la = luminance(a);
        const double lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    store().presetsAndScenes().saveCustomPreset("Mine", firstDisplayID());
    queue().runUntilIdle();
    for (const auto appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
        store().storedSettings().setAppearance(appearance);
        queue().runUntilIdle();
        auto& page = showModesPage();
        form->setPalette(context->windowPalette());
        form->setAutoFillBackground(true);
        settle();
        const QImage shown = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal scale = shown.devicePixelRatio();
        int checked = 0;
        for (auto* button : page.findChildren<QToolButton*>()) {
            if (!button->isVisibleTo(&page) || button->text() != QStringLiteral("…")) continue;
            const QRect place(button->mapTo(form.get(), QPoint(0, 0)), button->size());
            // The button draws no background of its own: its corner shows the card under it.
            const QRgb card = shown.pixel(QPoint(place.left() + 1, place.top() + 1) * scale);
            double strongest = 1.0;
            for (int y = place.top(); y <= place.bottom(); ++y) {
                for (int x = place.left(); x <= place.right(); ++x)
                    strongest = std::max(strongest, contrast(shown.pixel(QPoint(x, y) * scale), card));
            }
            EXPECT_GE(strongest, 4.5) << button->parentWidget()->objectName().toStdString();
            ++checked;
        }
        EXPECT_GE(checked, 6) << "the five built-in work-mode cards and the custom preset";
        form.reset();
        settle();
    }
}

// The display groups' "+" opens the naming row under the header. With the header at the bottom
// edge of the visible area the row would open out of sight: the page scrolls to show it whole.
TEST_F(ModesPageViewTest, TheGroupsAddButtonScrollsItsNamingRowIntoView) {
    showModesPage();
    form->resize(600, 360);
    settle();
    auto* header = dynamic_cast<DisplaySectionHeader*>(form->sectionAnchor(MainWindowTarget::modesDisplayGroups));
    ASSERT_NE(header, nullptr);
    QAbstractButton* add = header->actionButton();
    ASSERT_NE(add, nullptr);
    QScrollBar& bar = *form->scrollArea().verticalScrollBar();
    QWidget* viewport = form->scrollArea().viewport();
    bar.setValue(add->mapTo(form->scrollArea().widget(), QPoint(0, add->height())).y() - viewport->height() + 4);
    settle();
    ASSERT_GE(add->mapTo(viewport, QPoint(0, 0)).y(), 0) << "the button is on screen";

    QTest::mouseClick(add, Qt::LeftButton);
    settle();
    QLineEdit* field = modesPage().groupsSection().namingField();
    ASSERT_NE(field, nullptr);
    const QRect shown(field->mapTo(viewport, QPoint(0, 0)), field->size());
    EXPECT_TRUE(viewport->rect().contains(shown))
        << "the name field at " << shown.y() << ".." << shown.bottom() << " of " << viewport->height();
}

// The saved setups' description is read under their title while the list is closed, whole and
// inside the block, in both languages; opening the list puts the card below it.
TEST_F(ModesPageViewTest, TheSavedSetupsDescriptionShowsUnderTheTitleWithoutOpening) {
    struct SetupsDescriptionCase {
        Language language;
        QString text;
    };
    const std::vector<SetupsDescriptionCase> cases{
        {Language::korean,
         QStringLiteral("색상 프리셋과 별개로 해상도와 주사율 설정을 저장하며, 적용 전에 변경 내용을 확인합니다.")},
        {Language::english, QStringLiteral("Stores resolution and refresh rate apart from color presets, and "
                                           "shows the changes before applying.")},
    };
    for (const auto& language : cases) {
        store().storedSettings().setLanguage(language.language);
        auto& page = showModesPage(MainWindowTarget::modesPresets, 840);
        SCOPED_TRACE(language.language == Language::korean ? "ko" : "en");
        DisclosureGroup& group = page.setupPresetsDisclosure();
        ASSERT_FALSE(group.isExpanded());
        QLabel& description = page.setupPresetsDescription();
        EXPECT_EQ(description.text(), language.text);
        EXPECT_TRUE(description.isVisible()) << "shown while the list is closed";
        EXPECT_FALSE(group.content()->isVisible());
        // Inside the block, under the title, as tall as its wrapped text.
        const QRect block(group.mapTo(form.get(), QPoint(0, 0)), group.size());
        const QRect label(description.mapTo(form.get(), QPoint(0, 0)), description.size());
        const QRect title(group.titleButton()->mapTo(form.get(), QPoint(0, 0)), group.titleButton()->size());
        EXPECT_TRUE(block.contains(label)) << "label outside the block";
        EXPECT_GE(label.top(), title.bottom());
        EXPECT_GT(label.height(), 0);
        EXPECT_GE(label.height(), description.heightForWidth(description.width()));
        EXPECT_GE(label.width(), 100);
        // Something is drawn there: the label's pixels are not all the background's.
        const QImage drawn = description.grab().toImage();
        const QRgb corner = drawn.pixel(0, 0);
        bool inked = false;
        for (int y = 0; y < drawn.height() && !inked; ++y) {
            for (int x = 0; x < drawn.width() && !inked; ++x) inked = drawn.pixel(x, y) != corner;
        }
        EXPECT_TRUE(inked);

        group.setExpanded(true);
        settle();
        ASSERT_TRUE(group.content()->isVisible());
        EXPECT_TRUE(description.isVisible());
        const QRect card(group.content()->mapTo(form.get(), QPoint(0, 0)), group.content()->size());
        EXPECT_GE(card.top(), label.bottom()) << "the list follows the description";
        form.reset();
        windowState = MainWindowViewState{};
    }
}

TEST_F(ModesPageViewTest, TheReviewSheetAppliesTheSwitchOnConfirmAndNothingOnCancel) {
    const auto setup = withOneModeSwitch(savedDeskSetup("책상"));
    ASSERT_TRUE(setup.has_value());
    // The store keeps the switching copy as the saved setup the row shows.
    store().deskArrangement().deleteCustomSetupPreset(state().customSetupPresets.value().front());
    settle();
    const auto before = state().displays.value();

    auto& page = showModesPage();
    page.setupPresetsDisclosure().setExpanded(true);
    settle();
    form->presentSetupPresetPreview(*setup);
    auto* sheet = form->window()->findChild<SetupPresetPreviewSheet*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_FALSE(sheet->applyButton().isHidden());
    sheet->cancelButton().click();
    settle();
    EXPECT_FALSE(windowState.form.setupPresetPreview.has_value());
    EXPECT_EQ(state().displays.value(), before) << "cancel switches nothing";

    form->presentSetupPresetPreview(*setup);
    sheet = nullptr;
    for (auto* candidate : form->window()->findChildren<SetupPresetPreviewSheet*>()) {
        if (candidate->isVisible()) sheet = candidate;
    }
    ASSERT_NE(sheet, nullptr);
    // The one target whose saved mode differs from its display's mode now.
    std::string switchedIdentity;
    std::string switchedModeID;
    for (const auto& target : setup->targets) {
        for (const auto& display : before) {
            if (DisplayIdentity::of(display).rawValue == target.displayIdentityRawValue && target.mode &&
                display.currentMode && display.currentMode->id != target.mode->id) {
                switchedIdentity = target.displayIdentityRawValue;
                switchedModeID = target.mode->id;
            }
        }
    }
    ASSERT_FALSE(switchedModeID.empty());
    sheet->applyButton().click();
    ASSERT_TRUE(queue().runUntil([&] {
        for (const auto& display : state().displays.value()) {
            if (DisplayIdentity::of(display).rawValue == switchedIdentity && display.currentMode &&
                display.currentMode->id == switchedModeID) {
                return true;
            }
        }
        return false;
    })) << state().statusMessage.value();
    EXPECT_FALSE(windowState.form.setupPresetPreview.has_value());
}

TEST_F(ModesPageViewTest, TheGroupsSectionSavesAGroupOfTheConnectedDisplaysAndDeletesItAfterConfirming) {
    auto& page = showModesPage(MainWindowTarget::modesDisplayGroups);
    auto& groups = page.groupsSection();
    EXPECT_EQ(groups.singleDisplayDisclosure(), nullptr) << "three displays: no disclosure";
    EXPECT_EQ(groups.namingField(), nullptr);
    auto* header = form->sectionAnchor(MainWindowTarget::modesDisplayGroups);
    ASSERT_NE(header, nullptr);
    windowState.form.isNamingNewGroup = true;
    form->formStateDidChange();
    settle();
    ASSERT_NE(groups.namingField(), nullptr);
    groups.namingField()->setText(QStringLiteral("책상"));
    emit groups.namingField()->textEdited(groups.namingField()->text());
    groups.namingSaveButton()->click();
    settle();
    ASSERT_EQ(state().customDisplayGroups.value().size(), 1u);
    EXPECT_EQ(groups.namingField(), nullptr);
    EXPECT_TRUE(windowState.form.newGroupName.empty());
    auto* subtitle = groups.findChild<QLabel*>(QStringLiteral("group-subtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->text(), QStringLiteral("3개 저장됨 · 3개 연결됨"));

    QPushButton* remove = nullptr;
    for (auto* button : groups.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("삭제…")) remove = button;
    }
    ASSERT_NE(remove, nullptr);
    remove->click();
    confirmations->confirmPending();
    settle();
    EXPECT_TRUE(state().customDisplayGroups.value().empty());
}

// Renaming a desk setup puts a name field of at most 220 points over its summary; the summary keeps
// the row's width and the lines it had (it had wrapped at the field's 220 points).
TEST_F(ModesPageViewTest, ADeskSetupsSummaryKeepsItsLineWhileTheSetupIsRenamed) {
    auto& page = showModesPage();
    page.setupPresetsDisclosure().setExpanded(true);
    const DisplaySetupPreset saved = savedDeskSetup("책상");
    ASSERT_FALSE(saved.id.empty());
    settle();
    bool longSummaries = false;
    for (const Language language : {Language::korean, Language::english}) {
        for (const TextSize size : {TextSize::standard, TextSize::veryLarge}) {
            SCOPED_TRACE(std::string(language == Language::english ? "en" : "ko") + " text size " +
                         std::to_string(static_cast<int>(size)));
            store().storedSettings().setLanguage(language);
            store().storedSettings().setTextSize(size);
            settle();
            auto& setups = page.setupPresetsSection();
            const auto shownSummary = [&setups]() -> QLabel* {
                return setups.findChild<QLabel*>(QStringLiteral("setup-preset-subtitle"));
            };
            QLabel* before = shownSummary();
            ASSERT_NE(before, nullptr);
            const QString text = before->text();
            const int linesBefore = before->height() / before->fontMetrics().lineSpacing();
            // Only a summary longer than the field is wide can show the field's width.
            if (before->fontMetrics().horizontalAdvance(text) <= 220) continue;
            longSummaries = true;
            QPushButton* rename = setups.rowButton(saved.id, "수정");
            ASSERT_NE(rename, nullptr);
            rename->click();
            settle();
            auto* field = setups.findChild<QLineEdit*>(QStringLiteral("setup-preset-rename-field"));
            ASSERT_NE(field, nullptr);
            EXPECT_LE(field->width(), 220);
            QLabel* during = shownSummary();
            ASSERT_NE(during, nullptr);
            EXPECT_EQ(during->text(), text);
            EXPECT_GT(during->width(), 220);
            EXPECT_LE(during->height() / during->fontMetrics().lineSpacing(), linesBefore)
                << during->width() << " px wide, " << during->height() << " px high";
            QPushButton* cancel = setups.rowButton(saved.id, "취소");
            ASSERT_NE(cancel, nullptr);
            cancel->click();
            settle();
        }
    }
    EXPECT_TRUE(longSummaries) << "no summary was longer than the field";
    store().storedSettings().setTextSize(TextSize::standard);
}

TEST_F(ModesPageViewTest, DeskSetupRowsCountTheirSwitchesAndRenameWithTheTrimmedRule) {
    auto& page = showModesPage();
    page.setupPresetsDisclosure().setExpanded(true);
    auto& setups = page.setupPresetsSection();
    ASSERT_NE(setups.saveField(), nullptr);
    EXPECT_FALSE(setups.saveButton()->isEnabled());
    setups.saveField()->setText(QStringLiteral("책상"));
    emit setups.saveField()->textEdited(setups.saveField()->text());
    ASSERT_TRUE(setups.saveButton()->isEnabled());
    setups.saveButton()->click();
    settle();
    ASSERT_EQ(state().customSetupPresets.value().size(), 1u);
    const auto saved = state().customSetupPresets.value().front();
    auto* subtitle = setups.findChild<QLabel*>(QStringLiteral("setup-preset-subtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_TRUE(subtitle->text().endsWith(QStringLiteral("바꿀 해상도/주사율 없음"))) << subtitle->text().toStdString();

    QPushButton* rename = setups.rowButton(saved.id, "수정");
    ASSERT_NE(rename, nullptr);
    rename->click();
    settle();
    auto* field = setups.findChild<QLineEdit*>(QStringLiteral("setup-preset-rename-field"));
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("책상  "));
    emit field->textEdited(field->text());
    QPushButton* save = setups.rowButton(saved.id, "저장");
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled());
    field->setText(QStringLiteral("거실"));
    emit field->textEdited(field->text());
    EXPECT_TRUE(save->isEnabled());
    save->click();
    settle();
    EXPECT_EQ(state().customSetupPresets.value().front().name, "거실");
}

} // namespace
} // namespace ulvo::test

namespace ulvo::test {
namespace {

TEST_F(ModesPageViewTest, TheHeaderOpensPresetNamingAndACustomPresetInRenameIsClosedByItsDeletion) {
    auto& page = showModesPage();
    auto* header = form->sectionAnchor(MainWindowTarget::modesPresets);
    ASSERT_NE(header, nullptr);
    QAbstractButton* add = nullptr;
    for (auto* button : header->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(header)) add = button;
    }
    ASSERT_NE(add, nullptr);
    add->click();
    settle();
    auto& presets = page.presetsSection();
    ASSERT_NE(presets.namingField(), nullptr);
    presets.namingField()->setText(QStringLiteral("Reading"));
    emit presets.namingField()->textEdited(presets.namingField()->text());
    // Pressing the header's button again keeps the row and what was typed.
    add->click();
    settle();
    ASSERT_NE(presets.namingField(), nullptr);
    EXPECT_EQ(presets.namingField()->text(), QStringLiteral("Reading"));
    presets.namingSaveButton()->click();
    settle();
    ASSERT_EQ(state().customPresets.value().size(), 1u);
    EXPECT_EQ(presets.namingField(), nullptr);
    EXPECT_TRUE(windowState.form.newPresetName.empty());
    const auto custom = state().customPresets.value().front();

    // Rename mode, then delete it from its menu: the editor and its draft go with it.
    auto& formState = windowState.form;
    ModesRenameDrafts(formState.editingPresetID, formState.presetRenameDrafts).begin(custom.id, custom.name);
    form->formStateDidChange();
    settle();
    ASSERT_NE(presets.renameField(), nullptr);
    presets.renameField()->setText(QStringLiteral("Reading "));
    emit presets.renameField()->textEdited(presets.renameField()->text());
    EXPECT_FALSE(presets.renameSaveButton()->isEnabled());
    QAction* remove = nullptr;
    for (auto* menu : presets.findChildren<QMenu*>()) {
        if (QAction* found = modesMenuAction(*menu, QStringLiteral("삭제…"))) remove = found;
    }
    EXPECT_EQ(remove, nullptr) << "a row in rename mode shows no menu";
    ModesRenameDrafts(formState.editingPresetID, formState.presetRenameDrafts).begin("another", "Other");
    form->formStateDidChange();
    settle();
    for (auto* menu : presets.findChildren<QMenu*>()) {
        if (QAction* found = modesMenuAction(*menu, QStringLiteral("삭제…"))) remove = found;
    }
    ASSERT_NE(remove, nullptr);
    // The editor moves back to the custom preset before the answer comes.
    remove->trigger();
    ModesRenameDrafts(formState.editingPresetID, formState.presetRenameDrafts).begin(custom.id, custom.name);
    confirmations->confirmPending();
    settle();
    EXPECT_TRUE(state().customPresets.value().empty());
    EXPECT_FALSE(formState.editingPresetID.has_value());
    EXPECT_EQ(formState.presetRenameDrafts.count(custom.id), 0u);
    EXPECT_EQ(presets.renameField(), nullptr);
}

} // namespace
} // namespace ulvo::test

namespace ulvo::test {
namespace {

// A name field that opens (a new preset, a new work mode, a rename) takes the keyboard focus, so
// what the user types next is the name; a rename's old name is selected, so typing replaces it.
// The fields had opened without focus, and typed text went nowhere.
TEST_F(ModesPageViewTest, ANameFieldThatOpensTakesTheKeyboardFocusAndTheTypedName) {
    auto& page = showModesPage();
    QApplication::setActiveWindow(form->window());
    // A section header's "+" pressed from the keyboard opens the section's name field with the
    // focus in it, and what is typed then goes into the field.
    const auto openFromHeaderAndType = [this](MainWindowTarget section, const std::function<QLineEdit*()>& field,
                                              const QString& typed) {
        auto* header = form->sectionAnchor(section);
        ASSERT_NE(header, nullptr);
        QAbstractButton* add = headerAddButton(*header);
        ASSERT_NE(add, nullptr);
        add->setFocus(Qt::TabFocusReason);
        QTest::keyClick(add, Qt::Key_Space);
        settle();
        ASSERT_NE(field(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), field());
        QTest::keyClicks(QApplication::focusWidget(), typed);
        EXPECT_EQ(field()->text(), typed);
    };
    auto& presets = page.presetsSection();
    openFromHeaderAndType(MainWindowTarget::modesPresets, [&presets] { return presets.namingField(); },
                          QStringLiteral("Reading"));
    ASSERT_FALSE(HasFatalFailure());
    // Only the button saves.
    presets.namingSaveButton()->click();
    settle();
    ASSERT_EQ(state().customPresets.value().size(), 1u);
    EXPECT_EQ(state().customPresets.value().front().name, "Reading");

    auto& section = page.workModesSection();
    auto* plus = section.addCard()->findChild<ModesRowButton*>();
    ASSERT_NE(plus, nullptr);
    plus->setFocus(Qt::TabFocusReason);
    QTest::keyClick(plus, Qt::Key_Space);
    settle();
    ASSERT_NE(section.namingField(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), section.namingField());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Focus"));
    section.namingSaveButton()->click();
    settle();
    ASSERT_EQ(state().customScenes.value().size(), 1u);
    const DisplayScene custom = state().customScenes.value().front();
    EXPECT_EQ(custom.name, "Focus");

    QMenu* menu = section.cardMenu(custom.id);
    ASSERT_NE(menu, nullptr);
    modesMenuAction(*menu, QStringLiteral("수정"))->trigger();
    settle();
    ASSERT_NE(section.renameField(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), section.renameField());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Deep"));
    EXPECT_EQ(section.renameField()->text(), QStringLiteral("Deep")) << "the old name was selected and replaced";

    // The display groups' "+" opens its name field with the focus in it too (it stayed on "+").
    auto& groups = page.groupsSection();
    openFromHeaderAndType(MainWindowTarget::modesDisplayGroups, [&groups] { return groups.namingField(); },
                          QStringLiteral("Desk"));
}

TEST_F(ModesPageViewTest, AFieldBeingTypedIntoKeepsFocusAndTextWhenItsSectionIsRebuilt) {
    auto& page = showModesPage();
    // Wide enough for the row's wide buttons with the machine's fonts (a desktop's Noto is wider
    // than DejaVu).
    form->resize(std::max(form->width(), 1200), form->height());
    page.setupPresetsDisclosure().setExpanded(true);
    settle();
    form->activateWindow();
    QApplication::processEvents();
    auto* field = page.setupPresetsSection().saveField();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != field) GTEST_SKIP() << "this platform plugin gives no keyboard focus";
    field->setText(QStringLiteral("Stud"));
    field->setCursorPosition(2);
    emit field->textEdited(field->text());
    // Another part of the page changes the form; every section redraws.
    form->formStateDidChange();
    settle();
    auto* rebuilt = page.setupPresetsSection().saveField();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, field) << "the row was built again";
    EXPECT_EQ(QApplication::focusWidget(), rebuilt);
    EXPECT_EQ(rebuilt->text(), QStringLiteral("Stud"));
    EXPECT_EQ(rebuilt->cursorPosition(), 2);
}

// Saving a desk setup from the keyboard empties the name field and disables the button that had the
// focus: the keyboard goes on in the field, ready for the next name, rather than nowhere (the next
// Tab then started again at the window's first control).
TEST_F(ModesPageViewTest, SavingADeskSetupByKeyboardLeavesTheFocusInTheEmptiedNameField) {
    auto& page = showModesPage();
    form->resize(std::max(form->width(), 1200), form->height());
    page.setupPresetsDisclosure().setExpanded(true);
    settle();
    form->activateWindow();
    QApplication::processEvents();
    auto& setups = page.setupPresetsSection();
    ASSERT_NE(setups.saveField(), nullptr);
    setups.saveField()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (QApplication::focusWidget() != setups.saveField()) GTEST_SKIP() << "this platform plugin gives no keyboard focus";
    QTest::keyClicks(setups.saveField(), QStringLiteral("Desk"));
    QTest::keyClick(setups.saveField(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), setups.saveButton());
    QTest::keyClick(setups.saveButton(), Qt::Key_Space);
    settle();
    ASSERT_EQ(state().customSetupPresets.value().size(), 1u);
    auto* field = setups.saveField();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(setups.saveButton()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), field);
}

// A desk setup's button keeps the keyboard focus when its section is built again, and when its row
// trades the wide buttons for the compact ones and back: the same action, or the "더 보기" menu that
// holds it, and from that menu the first action it held.
TEST_F(ModesPageViewTest, AFocusedDeskSetupButtonKeepsTheFocusThroughRebuildsAndNarrowing) {
    store().storedSettings().setLanguage(Language::english);
    const auto saved = savedDeskSetup("Desk");
    auto& page = showModesPage();
    page.setupPresetsDisclosure().setExpanded(true);
    settle();
    form->activateWindow();
    QApplication::processEvents();
    auto& setups = page.setupPresetsSection();
    const auto focusedText = [] {
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        return button && button->isVisible() ? button->text().toStdString() : std::string("(none on screen)");
    };
    struct FocusCase {
        const char* wideTitle;
        // The compact row's button of the same action, or else its "More" menu.
        const char* narrowTitle;
        const char* wideAgainTitle;
    };
    const std::vector<FocusCase> cases{
        {"바뀔 내용 보기", "바뀔 내용 보기", "바뀔 내용 보기"},
        {"수정", nullptr, "수정"},
        {"삭제…", nullptr, "수정"},
    };
    for (const auto& focusCase : cases) {
        SCOPED_TRACE(focusCase.wideTitle);
        QPointer<QPushButton> button = setups.rowButton(saved.id, focusCase.wideTitle);
        ASSERT_FALSE(button.isNull());
        button->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        if (QApplication::focusWidget() != button) GTEST_SKIP() << "this platform plugin gives no keyboard focus";

        form->formStateDidChange();
        settle();
        EXPECT_TRUE(button.isNull()) << "the row was built again";
        EXPECT_EQ(QApplication::focusWidget(), setups.rowButton(saved.id, focusCase.wideTitle)) << focusedText();

        // The row narrower than its wide buttons need (as the largest text in a narrow window
        // makes it), and then given its width back.
        QWidget* row = setups.rows().front();
        row->setMaximumWidth(260);
        settle();
        ASSERT_EQ(row->width(), 260);
        QPushButton* rename = setups.rowButton(saved.id, "수정");
        ASSERT_TRUE(!rename || !rename->isVisible()) << "the row still shows its wide buttons";
        if (focusCase.narrowTitle) {
            EXPECT_EQ(QApplication::focusWidget(), setups.rowButton(saved.id, focusCase.narrowTitle)) << focusedText();
        } else {
            EXPECT_EQ(focusedText(), "More");
        }

        row->setMaximumWidth(QWIDGETSIZE_MAX);
        settle();
        rename = setups.rowButton(saved.id, "수정");
        ASSERT_TRUE(rename && rename->isVisible()) << "the row stays compact";
        for (auto* more : row->findChildren<QToolButton*>()) {
            EXPECT_FALSE(more->isVisible()) << "the compact buttons stay beside the wide ones";
        }
        EXPECT_EQ(QApplication::focusWidget(), setups.rowButton(saved.id, focusCase.wideAgainTitle)) << focusedText();

        // A narrow width the page's layout takes back at once: showing the compact buttons lays
        // the page out from inside the resize, which had left the row with both arrangements
        // shown, or with the compact one at full width.
        row->resize(260, row->height());
        settle();
        rename = setups.rowButton(saved.id, "수정");
        ASSERT_TRUE(rename && rename->isVisible()) << "the row stays compact at " << row->width() << " px";
        for (auto* more : row->findChildren<QToolButton*>()) {
            EXPECT_FALSE(more->isVisible()) << "the compact buttons stay beside the wide ones";
        }
        EXPECT_EQ(QApplication::focusWidget(), setups.rowButton(saved.id, focusCase.wideAgainTitle)) << focusedText();
    }
}

} // namespace
} // namespace ulvo::test

namespace ulvo::test {
namespace {

// The main window at its default size, as a returning user opens it, on the display groups.
void showDisplayGroupsInMainWindow(MainWindowView& window, ViewContext& context) {
    showMainWindowForReturningUser(window, context);
    QApplication::setActiveWindow(&window);
    window.navigateTo(MainWindowTarget::modesDisplayGroups);
}

// The display groups' "+" pressed from the keyboard and "Desk pair" typed into the name field it
// opens and focuses; `add` is the "+" once every step held.
void startNamingAGroupFromTheKeyboard(MainWindowView& window, const std::function<void()>& settle,
                                      QAbstractButton*& add) {
    settle();
    auto* page = dynamic_cast<ModesPageView*>(window.detailForm()->currentPage());
    ASSERT_NE(page, nullptr);
    auto* header = window.detailForm()->sectionAnchor(MainWindowTarget::modesDisplayGroups);
    ASSERT_NE(header, nullptr);
    QAbstractButton* found = headerAddButton(*header);
    ASSERT_NE(found, nullptr);
    found->setFocus(Qt::TabFocusReason);
    QTest::keyClick(found, Qt::Key_Space);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), page->groupsSection().namingField());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Desk pair"));
    add = found;
}

// "현재 연결된 모니터 묶기" pressed from the keyboard: the naming row closes and the ring goes on to
// the group just made, in view, rather than to whatever control took the closed row's place (it
// had landed on "저장된 디스플레이 설정" below).
TEST_F(ModesPageViewTest, GroupingTheConnectedMonitorsPutsTheRingOnTheNewGroupInView) {
    MainWindowView window;
    showDisplayGroupsInMainWindow(window, *context);
    QAbstractButton* add = nullptr;
    ASSERT_NO_FATAL_FAILURE(startNamingAGroupFromTheKeyboard(window, [this] { settle(); }, add));
    auto& groups = static_cast<ModesPageView*>(window.detailForm()->currentPage())->groupsSection();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), groups.namingSaveButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();

    ASSERT_EQ(state().customDisplayGroups.value().size(), 1u);
    const QString row = QString::fromStdString("display-group-" + state().customDisplayGroups.value().front().id);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    const auto said = [focused] {
        QString text = focused->accessibleName();
        if (auto* button = qobject_cast<QAbstractButton*>(focused); button && text.isEmpty()) text = button->text();
        return text.toStdString();
    };
    ASSERT_NE(focused->parentWidget(), nullptr);
    EXPECT_EQ(focused->parentWidget()->objectName(), row) << "the ring is on " << said();
    // Three displays: there are others to sync to, so the ring is on the colour sync menu.
    auto* button = qobject_cast<QAbstractButton*>(focused);
    ASSERT_NE(button, nullptr) << "the ring is on " << said();
    EXPECT_EQ(button->text().toStdString(), "색감 동기화");
    QWidget* viewport = window.detailForm()->scrollArea().viewport();
    EXPECT_TRUE(viewport->rect().contains(QRect(focused->mapTo(viewport, QPoint(0, 0)), focused->size())))
        << said() << " is out of view";
}

// Naming a group given up from the keyboard, by Escape in the field or by its Cancel: the row
// closes and the ring goes back to the section's "+", in view, where the naming began (it had
// stayed on whatever control took the closed row's place, and Escape did nothing).
TEST_F(ModesPageViewTest, GivingUpTheGroupNameFromTheKeyboardPutsTheRingBackOnTheAddButton) {
    for (const bool byCancelButton : {false, true}) {
        SCOPED_TRACE(byCancelButton ? "Cancel" : "Escape in the field");
        MainWindowView window;
        showDisplayGroupsInMainWindow(window, *context);
        QAbstractButton* add = nullptr;
        ASSERT_NO_FATAL_FAILURE(startNamingAGroupFromTheKeyboard(window, [this] { settle(); }, add));
        if (byCancelButton) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            auto* cancel = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            ASSERT_NE(cancel, nullptr);
            ASSERT_EQ(cancel->text(), QStringLiteral("취소"));
            QTest::keyClick(cancel, Qt::Key_Space);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        settle();

        EXPECT_TRUE(state().customDisplayGroups.value().empty());
        EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("group-naming-row")), nullptr) << "the row stayed open";
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused, add) << "the ring is on " << focused->metaObject()->className() << " '"
                                << focused->accessibleName().toStdString() << "'";
        QWidget* viewport = window.detailForm()->scrollArea().viewport();
        EXPECT_TRUE(viewport->rect().contains(QRect(add->mapTo(viewport, QPoint(0, 0)), add->size())))
            << "the add button is out of view";
    }
}

// The new group's name field shows its whole placeholder in the main window at its default size,
// in both languages and at every text size (it was cut to "New display …"); the two buttons go
// under it where the column has no room for all three, and nothing of the row is cut.
TEST_F(ModesPageViewTest, TheGroupNameFieldShowsTheWholeTextOfItsPlaceholderAtEveryTextSize) {
    MainWindowView window;
    showDisplayGroupsInMainWindow(window, *context);
    for (const Language language : {Language::english, Language::korean}) {
        for (const TextSize size : textSizeAllCases) {
            SCOPED_TRACE(std::string(language == Language::english ? "en" : "ko") + " text size " +
                         std::to_string(static_cast<int>(size)));
            store().storedSettings().setLanguage(language);
            store().storedSettings().setTextSize(size);
            settle();
            DisplayDetailForm* shownForm = window.detailForm();
            ASSERT_NE(shownForm, nullptr);
            shownForm->formState().isNamingNewGroup = true;
            shownForm->formStateDidChange();
            settle();
            auto* field = window.findChild<QLineEdit*>(QStringLiteral("group-naming-field"));
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(field->text().isEmpty());
            shownForm->scrollArea().ensureWidgetVisible(field);
            settle();
            // Where the field draws its placeholder, and what of it fits there, as QLineEdit works
            // it out when it paints.
            QStyleOptionFrame option;
            option.initFrom(field);
            option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
            option.state |= QStyle::State_Sunken;
            const QRect contents = field->style()
                                       ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                                       .marginsRemoved(field->textMargins());
            const QString shown = field->fontMetrics().elidedText(field->placeholderText(), Qt::ElideRight,
                                                                  contents.width() - 2 * 2);
            EXPECT_EQ(shown.toStdString(), field->placeholderText().toStdString())
                << "the field is " << field->width() << " px wide";
            QWidget* row = field->parentWidget();
            ASSERT_NE(row, nullptr);
            const auto offenders = labelsThatDoNotFit(*row);
            EXPECT_TRUE(offenders.empty()) << labelFitReport(offenders);
            EXPECT_TRUE(row->rect().contains(field->geometry()));
        }
    }
    store().storedSettings().setTextSize(TextSize::standard);
}

} // namespace
} // namespace ulvo::test
