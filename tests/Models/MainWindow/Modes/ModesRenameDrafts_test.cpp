#include "Models/MainWindow/Modes/ModesRenameDrafts.h"

#include <gtest/gtest.h>

namespace ulvo {
namespace {

struct RenameRuleCase {
    const char* draft;
    const char* currentName;
    bool canCommit;
};

TEST(ModesRenameRule, TrimmedDraftMustBeNonEmptyAndDifferFromTheCurrentName) {
    const RenameRuleCase cases[] = {
        {"Focus", "Focus", false},
        {"Focus ", "Focus", false},
        {"  Focus\n", "Focus", false},
        {"   ", "Focus", false},
        {"", "Focus", false},
        {"\t\n", "Focus", false},
        {"Focus 2", "Focus", true},
        {"  Reading  ", "Focus", true},
        {"focus", "Focus", true},
        // A stored name that itself carries spaces is left by any trimmed draft.
        {" Focus ", " Focus ", true},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(canCommitRename(item.draft, item.currentName), item.canCommit)
            << "draft '" << item.draft << "' name '" << item.currentName << "'";
    }
}

TEST(ModesRenameRule, NewNamesNeedSomethingOtherThanSpaces) {
    EXPECT_FALSE(canSaveNewName(""));
    EXPECT_FALSE(canSaveNewName(" \n\t "));
    EXPECT_TRUE(canSaveNewName(" 회의 "));
}

TEST(ModesRenameDrafts, OneEditorMovesBetweenItemsWhileEachItemKeepsItsOwnDraft) {
    std::optional<std::string> editingID;
    std::map<std::string, std::string> stored;
    ModesRenameDrafts drafts(editingID, stored);
    EXPECT_EQ(drafts.text("a", "Alpha"), "Alpha");

    drafts.begin("a", "Alpha");
    drafts.write("a", "Alpha edited");
    drafts.begin("b", "Beta");
    EXPECT_TRUE(drafts.isEditing("b"));
    EXPECT_FALSE(drafts.isEditing("a"));
    // A's stale draft survives the move.
    EXPECT_EQ(drafts.text("a", "Alpha"), "Alpha edited");

    // Cancelling B leaves A's draft; cancelling an item that is not edited leaves the editor.
    drafts.cancel("b");
    EXPECT_FALSE(editingID.has_value());
    EXPECT_EQ(drafts.text("a", "Alpha"), "Alpha edited");
    drafts.begin("b", "Beta");
    drafts.cancel("a");
    EXPECT_TRUE(drafts.isEditing("b"));
    EXPECT_EQ(drafts.text("a", "Alpha"), "Alpha");

    // Beginning again starts from the stored name.
    drafts.write("a", "stale");
    drafts.begin("a", "Alpha");
    EXPECT_EQ(drafts.text("a", "Alpha"), "Alpha");
}

TEST(ModesRenameDrafts, CommitIsEnabledByTheSameRuleAsEveryOtherRenameField) {
    std::optional<std::string> editingID;
    std::map<std::string, std::string> stored;
    ModesRenameDrafts drafts(editingID, stored);
    drafts.begin("a", "Alpha");
    EXPECT_FALSE(drafts.canCommit("a", "Alpha"));
    drafts.write("a", "Alpha  ");
    EXPECT_FALSE(drafts.canCommit("a", "Alpha"));
    drafts.write("a", "  Gamma ");
    EXPECT_TRUE(drafts.canCommit("a", "Alpha"));
    // The draft is kept exactly as typed: the store trims it.
    EXPECT_EQ(drafts.text("a", "Alpha"), "  Gamma ");
}

} // namespace
} // namespace ulvo
