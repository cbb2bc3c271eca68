/*
 * Checks the section list shown for modes when there is no display to apply them to. The sections
 * tests pass a NoDisplayModesInput to noDisplayModesSections and read the result by position: 0
 * presets, 1 work modes, 2 display groups, 3 saved setups. Each section carries a title, an
 * optional scope note, an anchor and rows, and the rows carry flags for rename, delete, apply and
 * preview. The remaining tests cover which window targets scroll and which header texts belong to
 * them.
 */
#include "Models/MainWindow/Modes/NoDisplayModesPresentation.h"

#include <gtest/gtest.h>

#include "Models/MainWindow/Modes/ModesSectionTexts.h"

namespace ulvo {
namespace {

using DefinitionKind = NoDisplayDefinitionKind;

// Builds one custom record of each kind, plus a display group marked built-in so that sections[2]
// holds both a protected and a deletable row. The row tests depend on the order here: g0 comes out
// as row 0 and g1 as row 1.
NoDisplayModesInput noDisplayInputWithOneOfEach(Language language) {
    NoDisplayModesInput input;
    input.language = language;
    // One id shared by three kinds: their rename drafts must not collide.
    input.customPresets = {{"same", "Reading", ColorAdjustment{}, SavedRecordKind::custom}};
    DisplayScene scene;
    scene.id = "same";
    scene.name = "Focus";
    input.customScenes = {scene};
    DisplayGroup builtInGroup;
    builtInGroup.id = "g0";
    builtInGroup.name = "Imported";
    builtInGroup.kind = SavedRecordKind::builtIn;
    // The kind is left at its default, and the row test expects that default to be deletable,
    // unlike g0 above.
    DisplayGroup group;
    group.id = "g1";
    group.name = "Desk";
    input.customDisplayGroups = {builtInGroup, group};
    DisplaySetupPreset setup;
    setup.id = "same";
    setup.name = "Home";
    input.customSetupPresets = {setup};
    return input;
}

TEST(NoDisplayModesSections, FourSectionsInOrderWithTheirAnchorsAndScopeNotes) {
    const auto sections = noDisplayModesSections(noDisplayInputWithOneOfEach(Language::english));
    // An assertion rather than an expectation, because the loop below indexes four entries and
    // must not run on a shorter list.
    ASSERT_EQ(sections.size(), 4u);
    struct SectionCase {
        DefinitionKind kind;
        const char* title;
        // Optional because a section may have no note at all: saved setups expect std::nullopt,
        // which is different from an empty string.
        std::optional<std::string> scope;
        const char* anchor;
    };
    // The input language is English, yet the expected titles are Korean while the scope notes are
    // English. Titles are therefore kept as source text in the section data, and only the notes
    // follow the language at this level.
    const SectionCase cases[] = {
        {DefinitionKind::preset, "프리셋", "Selected display only", "main-window-subsection-modesPresets"},
        {DefinitionKind::workMode, "작업 모드", "Every visible display", "main-window-subsection-modesWorkModes"},
        {DefinitionKind::displayGroup, "디스플레이 그룹", "Reach of brightness sync and color copy",
         "main-window-subsection-modesDisplayGroups"},
        {DefinitionKind::deskSetup, "저장된 디스플레이 설정", std::nullopt, "main-window-modes-saved-display-setups"},
    };
    for (std::size_t index = 0; index < 4; ++index) {
        EXPECT_EQ(sections[index].kind, cases[index].kind);
        EXPECT_EQ(sections[index].title, cases[index].title);
        EXPECT_EQ(sections[index].scopeNote, cases[index].scope);
        EXPECT_EQ(sections[index].anchorID, cases[index].anchor);
    }
    const auto korean = noDisplayModesSections(noDisplayInputWithOneOfEach(Language::korean));
    EXPECT_EQ(korean[0].scopeNote, std::optional<std::string>("선택한 디스플레이에만 적용"));
    EXPECT_EQ(korean[2].scopeNote, std::optional<std::string>("밝기 동기화와 색 복사가 미치는 범위"));
}

TEST(NoDisplayModesSections, RowsKnowWhatTheyMayDoAndKeepTheirDraftsApart) {
    const auto sections = noDisplayModesSections(noDisplayInputWithOneOfEach(Language::korean));
    const auto& presets = sections[0].rows;
    const auto& workModes = sections[1].rows;
    // Custom rows come after the built-in ones, so one custom record gives the built-in count plus
    // one. That order is what lets front() stand for a built-in row and back() for the custom row
    // below.
    ASSERT_EQ(presets.size(), DisplayPreset::builtIns().size() + 1);
    ASSERT_EQ(workModes.size(), DisplayScene::builtIns().size() + 1);

    // Built-in entries: plain text with the disabled apply, no rename, no delete.
    EXPECT_EQ(presets.front().name, "기본") << "a built-in preset shows its name in the language";
    EXPECT_FALSE(presets.front().renameID.has_value());
    EXPECT_FALSE(presets.front().canDelete);
    EXPECT_TRUE(presets.front().showsDisabledApply);
    EXPECT_EQ(workModes.front().name, "Work") << "a built-in work mode is listed under its stored name";
    EXPECT_FALSE(workModes.front().canDelete);

    struct RowCase {
        // Points into the local sections, which stays alive and unmodified until the end of the
        // test.
        const NoDisplayDefinitionRow* row;
        std::optional<std::string> renameID;
        bool canDelete;
        bool disabledApply;
        bool preview;
    };
    // The rename id is the record id with a prefix for its kind, so the shared id "same" becomes
    // "preset-same", "scene-same" and "setup-same". Display groups get no rename id, and g0 also
    // loses delete because it is built-in. The disabled apply appears on presets and work modes,
    // the preview on the saved setup alone.
    const RowCase cases[] = {
        {&presets.back(), "preset-same", true, true, false},
        {&workModes.back(), "scene-same", true, true, false},
        {&sections[2].rows[0], std::nullopt, false, false, false},
        {&sections[2].rows[1], std::nullopt, true, false, false},
        {&sections[3].rows[0], "setup-same", true, false, true},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(item.row->renameID, item.renameID) << item.row->name;
        EXPECT_EQ(item.row->canDelete, item.canDelete) << item.row->name;
        EXPECT_EQ(item.row->showsDisabledApply, item.disabledApply) << item.row->name;
        EXPECT_EQ(item.row->showsPreview, item.preview) << item.row->name;
    }
}

TEST(NoDisplayModesSections, OnlyEntirelyEmptyListsAreEmpty) {
    // A default input has no custom records, so whatever is listed comes from the built-ins, and
    // groups and setups have none to list.
    const auto sections = noDisplayModesSections(NoDisplayModesInput{});
    EXPECT_FALSE(sections[0].isEmpty()) << "built-in presets are always listed";
    EXPECT_FALSE(sections[1].isEmpty()) << "built-in work modes are always listed";
    EXPECT_TRUE(sections[2].isEmpty());
    EXPECT_TRUE(sections[3].isEmpty());
}

TEST(NoDisplayModesScroll, OnlyTheThreeModesTargetsScroll) {
    // Walks the whole target list, so a target added later is expected neither to scroll nor to
    // have header texts unless it is named in the condition. Both functions must agree on the same
    // three targets.
    for (const auto target : mainWindowTargetAllCases) {
        const bool modes = target == MainWindowTarget::modesPresets || target == MainWindowTarget::modesWorkModes ||
                           target == MainWindowTarget::modesDisplayGroups;
        EXPECT_EQ(isNoDisplayModesScrollTarget(target), modes) << rawValue(target);
        EXPECT_EQ(modesSectionHeaderTexts(target, Language::korean).has_value(), modes) << rawValue(target);
    }
}

TEST(ModesSectionHeaderTexts, ScopeAndDescriptionSwitchWithTheLanguageWithoutTheTables) {
    const auto korean = modesSectionHeaderTexts(MainWindowTarget::modesWorkModes, Language::korean);
    const auto english = modesSectionHeaderTexts(MainWindowTarget::modesWorkModes, Language::english);
    // Both results are optional and are dereferenced from here on, so the test stops if either is
    // missing.
    ASSERT_TRUE(korean && english);
    EXPECT_EQ(korean->scopeNote, "보이는 화면 전체에 적용");
    EXPECT_EQ(english->scopeNote, "Every visible display");
    // rfind with start position 0 can match only at the beginning, which makes this a prefix check
    // that leaves the rest of the sentence free to change.
    EXPECT_EQ(english->description.rfind("Modes marked with a triangle", 0), 0u);
    // Title and add-button help stay Korean source texts: the header localises them.
    EXPECT_EQ(english->title, "작업 모드");
    EXPECT_EQ(english->addButtonHelp, "현재 화면 색감을 새 작업 모드로 저장");
    const auto presets = modesSectionHeaderTexts(MainWindowTarget::modesPresets, Language::english);
    EXPECT_EQ(presets->description,
              "A preset saves and applies this display's color settings only. Monitor brightness, input, and "
              "resolution stay untouched.");
}

} // namespace
} // namespace ulvo
