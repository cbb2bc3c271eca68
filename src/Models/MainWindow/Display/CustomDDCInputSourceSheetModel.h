#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/DDC/CustomDDCInputSource.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/Language.h"

namespace ulvo {

// What the custom input source sheet reads from the store on every drawing.
struct CustomDDCInputSourceSheetStoreState {
    std::vector<CustomDDCInputSource> sources;
    // A Korean source text from the store.
    std::optional<std::string> unavailableReason;
    std::optional<DisplayIdentityConfidence> identityConfidence;
    bool canDelete = false;
    Language language = Language::korean;
};

// The notice under the sheet's title.
struct CustomDDCInputSourceSheetNotice {
    enum class Kind { warning, information };
    Kind kind = Kind::warning;
    // In the interface language.
    std::string text;

    bool operator==(const CustomDDCInputSourceSheetNotice&) const = default;
};

// The drafts and mode of the custom input source sheet for one monitor: adding (no source being
// edited) or editing one saved source. The sheet passes the drafts to the store exactly as typed;
// parsing and every refusal are the store's, so a refused save leaves the drafts as they were for
// the user to correct. Main thread; one model per opening of the sheet.
class CustomDDCInputSourceSheetModel {
public:
    const std::string& draftName() const { return draftName_; }
    const std::string& draftRawValue() const { return draftRawValue_; }
    const std::optional<CustomDDCInputSource>& editingSource() const { return editingSource_; }
    bool isEditing() const { return editingSource_.has_value(); }

    void setDraftName(std::string text) { draftName_ = std::move(text); }
    void setDraftRawValue(std::string text) { draftRawValue_ = std::move(text); }

    // Edit on a row: that source becomes the target and both fields take its name and its value
    // in decimal, whatever was typed before (also while another source was being edited).
    void beginEditing(const CustomDDCInputSource& source);
    // Cancel: back to adding, with empty fields.
    void cancelEditing();
    // The store's answer to the add or save: true returns to adding with empty fields; false keeps
    // the fields and the mode, and `refusal` (the store's reason, in the interface language) for
    // the sheet to show beside the fields: the status line under a modal sheet is out of sight.
    void finishSave(bool succeeded, std::string refusal);
    // After a delete was asked for (whatever its outcome): the edit ends only when it was this
    // source's.
    void sourceDeleted(const CustomDDCInputSource& source);
    // Why the last add or save was refused; gone with the next save, edit, cancel or delete, and
    // when the sheet turns to another display (`forgetRefusal`), where it may no longer hold.
    const std::optional<std::string>& refusal() const { return refusal_; }
    void forgetRefusal() { refusal_.reset(); }

    // "추가" while adding, "수정 저장" while editing (Korean source texts).
    std::string saveButtonTitle() const;

    // The warning with the store's reason (localized), else the serial-number information for a
    // monitor without a serial number, else nothing.
    static std::optional<CustomDDCInputSourceSheetNotice> notice(const CustomDDCInputSourceSheetStoreState& state);
    // Add, save and Edit wait while the store gives a reason; Delete follows only the store's
    // delete permission; copying is always possible.
    static bool isEditingAllowed(const CustomDDCInputSourceSheetStoreState& state);

private:
    void resetToAdding();

    std::string draftName_;
    std::string draftRawValue_;
    std::optional<CustomDDCInputSource> editingSource_;
    std::optional<std::string> refusal_;
};

} // namespace ulvo
