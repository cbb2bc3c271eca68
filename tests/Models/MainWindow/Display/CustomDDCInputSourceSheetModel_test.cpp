/*
 * Checks the state behind a sheet where named monitor input values are added, edited and deleted:
 * two draft texts, an optional source being edited and an optional refusal reason. The first test
 * drives one model object through a long sequence, so most blocks start from the state the block
 * before them left, and moving one can break those after it. The outcome of a save is handed in
 * through finishSave, so no store is needed. The second test has no sheet object: static functions
 * derive a notice and an editing permission from a store state.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/Display/CustomDDCInputSourceSheetModel.h"
#include "Models/MainWindow/Display/DisplayMonitorControls.h"

namespace ulvo {
namespace {

// The two sources differ in id, name and value, so a wrong target or a leftover draft shows up in
// whichever field is compared.
const CustomDDCInputSource sheetConsole{"console", "콘솔", 17};
const CustomDDCInputSource sheetDock{"dock", "Dock", 200};

TEST(CustomDDCInputSourceSheetModel, EditSaveCancelAndDeleteMoveBetweenAddingAndEditing) {
    CustomDDCInputSourceSheetModel sheet;
    EXPECT_FALSE(sheet.isEditing());
    EXPECT_EQ(sheet.saveButtonTitle(), "추가");

    // A refused add keeps both fields as typed, and the reason until the next attempt.
    sheet.setDraftName("Game");
    // 300 is above the 255 named in the message, yet the setter takes it. Drafts are plain text,
    // and the verdict arrives later as the false passed to finishSave.
    sheet.setDraftRawValue("300");
    sheet.finishSave(false, "Value must be between 0 and 255.");
    EXPECT_EQ(sheet.draftName(), "Game");
    EXPECT_EQ(sheet.draftRawValue(), "300");
    // A failed add must not switch the sheet into editing, since there is no stored source for a
    // later save to change.
    EXPECT_FALSE(sheet.isEditing());
    EXPECT_EQ(sheet.refusal(), "Value must be between 0 and 255.");
    sheet.setDraftRawValue("64");
    EXPECT_EQ(sheet.refusal(), "Value must be between 0 and 255.") << "typing keeps it in sight";
    sheet.forgetRefusal();
    EXPECT_EQ(sheet.refusal(), std::nullopt);

    // Edit fills the fields with the stored name and the value in decimal.
    sheet.beginEditing(sheetConsole);
    EXPECT_EQ(sheet.draftName(), "콘솔");
    EXPECT_EQ(sheet.draftRawValue(), "17");
    EXPECT_EQ(sheet.saveButtonTitle(), "수정 저장");

    // Edit on another source replaces both fields and the target.
    sheet.setDraftRawValue("0x12");
    // The draft "0x12" was neither saved nor cancelled. If it survived the switch, the next save
    // would write a value typed for the console into the dock.
    sheet.beginEditing(sheetDock);
    EXPECT_EQ(sheet.editingSource(), sheetDock);
    EXPECT_EQ(sheet.draftName(), "Dock");
    EXPECT_EQ(sheet.draftRawValue(), "200");

    // Deleting a different source leaves the edit alone; deleting the edited one ends it.
    sheet.setDraftName("Dock 2");
    // The draft "Dock 2" differs from the stored "Dock", so the name check below can tell an
    // untouched edit from one refilled from the source.
    sheet.sourceDeleted(sheetConsole);
    EXPECT_EQ(sheet.editingSource(), sheetDock);
    EXPECT_EQ(sheet.draftName(), "Dock 2");
    // Leaving "Dock 2" and "200" in the fields would let the next add bring back the source just
    // deleted.
    sheet.sourceDeleted(sheetDock);
    EXPECT_FALSE(sheet.isEditing());
    EXPECT_EQ(sheet.draftName(), "");
    EXPECT_EQ(sheet.draftRawValue(), "");

    // A refused save stays in editing; a successful one returns to adding with empty fields and
    // takes the reason away.
    sheet.beginEditing(sheetConsole);
    sheet.setDraftName("");
    sheet.finishSave(false, "Enter a name.");
    EXPECT_TRUE(sheet.isEditing());
    EXPECT_EQ(sheet.refusal(), "Enter a name.");
    sheet.setDraftName("Console");
    // On success the message is empty, and the reason must become nullopt, not an optional that
    // holds an empty string.
    sheet.finishSave(true, "");
    EXPECT_FALSE(sheet.isEditing());
    EXPECT_EQ(sheet.draftName(), "");
    EXPECT_EQ(sheet.refusal(), std::nullopt);

    // Whatever else the user turns to takes the reason away: another edit, a delete, cancel.
    struct RefusalEndCase {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing: they reach
        // sheetDock at namespace scope.
        void (*act)(CustomDDCInputSourceSheetModel&);
    };
    const RefusalEndCase ends[] = {
        {"edit", [](CustomDDCInputSourceSheetModel& model) { model.beginEditing(sheetDock); }},
        {"delete of another source", [](CustomDDCInputSourceSheetModel& model) { model.sourceDeleted(sheetDock); }},
        {"cancel", [](CustomDDCInputSourceSheetModel& model) { model.cancelEditing(); }},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.what);
        // A fresh model for each case, so a reason cleared by one action cannot make the next case
        // pass. It is refused while adding, so delete and cancel must clear the reason even with
        // no edit open.
        CustomDDCInputSourceSheetModel refused;
        refused.setDraftRawValue("0x11");
        refused.finishSave(false, "0x11 is already named on this monitor.");
        // Without this precondition the last check would also pass for a model that never recorded
        // the reason.
        ASSERT_TRUE(refused.refusal().has_value());
        end.act(refused);
        EXPECT_EQ(refused.refusal(), std::nullopt);
    }

    // Cancel discards the edit.
    sheet.beginEditing(sheetDock);
    sheet.cancelEditing();
    EXPECT_FALSE(sheet.isEditing());
    EXPECT_EQ(sheet.draftRawValue(), "");
}

TEST(CustomDDCInputSourceSheetModel, NoticeAndPermissionsFollowTheStore) {
    using Kind = CustomDDCInputSourceSheetNotice::Kind;
    // Serves as input and as expected text, because in Korean the store's reason is shown
    // unchanged.
    const std::string ambiguous =
        "동일하게 보이는 모니터가 여러 대 있어 이 화면에는 사용자 지정 입력 소스를 저장하거나 적용하지 않습니다.";
    struct Case {
        const char* why;
        std::optional<std::string> reason;
        std::optional<DisplayIdentityConfidence> confidence;
        Language language;
        // Set kind and text together or leave both empty: the loop reads text as soon as kind has
        // a value.
        std::optional<Kind> kind;
        std::optional<std::string> text;
        bool editingAllowed;
    };
    // A store reason gives a warning and turns editing off; a missing serial number adds
    // information and leaves editing on. The last row has no confidence at all, so the reason
    // alone must be enough.
    const std::vector<Case> cases{
        {"reliable", std::nullopt, DisplayIdentityConfidence::reliable, Language::korean, std::nullopt, std::nullopt,
         true},
        {"no serial: information, everything allowed", std::nullopt, DisplayIdentityConfidence::serialMissing,
         Language::korean, Kind::information, std::string(DisplayMonitorControls::serialMissingInputWarning), true},
        {"look-alikes: warning wins, editing off", ambiguous, DisplayIdentityConfidence::ambiguous, Language::korean,
         Kind::warning, ambiguous, false},
        {"a reason is shown in English in English",
         "디스플레이를 찾지 못해 사용자 지정 입력 소스를 저장할 수 없습니다.", std::nullopt, Language::english,
         Kind::warning, "The display was not found, so custom input sources can't be saved.", false},
    };
    for (const auto& c : cases) {
        CustomDDCInputSourceSheetStoreState state;
        state.unavailableReason = c.reason;
        state.identityConfidence = c.confidence;
        state.language = c.language;
        const auto notice = CustomDDCInputSourceSheetModel::notice(state);
        EXPECT_EQ(notice.has_value(), c.kind.has_value()) << c.why;
        // Both optionals must hold a value before they are read. A mismatch has already been
        // reported by the check above, and the loop goes on to the next case.
        if (notice && c.kind) {
            EXPECT_EQ(notice->kind, *c.kind) << c.why;
            EXPECT_EQ(notice->text, *c.text) << c.why;
        }
        EXPECT_EQ(CustomDDCInputSourceSheetModel::isEditingAllowed(state), c.editingAllowed) << c.why;
    }
}

} // namespace
} // namespace ulvo
