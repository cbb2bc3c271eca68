/*
 * Holds the form state of a sheet that adds or edits custom input sources, and derives its notice
 * and button title from that state and from a store snapshot. The presence of editingSource_ is
 * the mode itself; no separate flag has to be kept in step. Editing starts with beginEditing and
 * ends through resetToAdding, after a cancel, a successful save or the deletion of the edited
 * source.
 */
#include "Models/MainWindow/Display/CustomDDCInputSourceSheetModel.h"

#include "Models/MainWindow/Display/DisplayMonitorControls.h"

namespace ulvo {

void CustomDDCInputSourceSheetModel::beginEditing(const CustomDDCInputSource& source) {
    refusal_.reset();
    editingSource_ = source;
    draftName_ = source.name;
    // The value as stored, in decimal: a value typed as 0x11 comes back as 17.
    draftRawValue_ = std::to_string(source.rawValue);
}

void CustomDDCInputSourceSheetModel::cancelEditing() {
    resetToAdding();
}

void CustomDDCInputSourceSheetModel::finishSave(bool succeeded, std::string refusal) {
    if (succeeded) {
        resetToAdding();
        return;
    }
    // The drafts and editingSource_ are left alone, so a retry still targets the same source. On
    // success the refusal argument is ignored.
    refusal_ = std::move(refusal);
}

void CustomDDCInputSourceSheetModel::sourceDeleted(const CustomDDCInputSource& source) {
    // The source that made a value a duplicate may be the one gone.
    refusal_.reset();
    // Matching is by id, so a source whose name or value differs from the copy held here still
    // ends the edit.
    if (editingSource_ && editingSource_->id == source.id) resetToAdding();
}

std::string CustomDDCInputSourceSheetModel::saveButtonTitle() const {
    return editingSource_ ? "수정 저장" : "추가";
}

std::optional<CustomDDCInputSourceSheetNotice> CustomDDCInputSourceSheetModel::notice(
    const CustomDDCInputSourceSheetStoreState& state) {
    // The store's reason is tested first, so it hides the serial-number notice when both apply.
    // Only this reason blocks editing; a missing serial number merely informs.
    if (state.unavailableReason) {
        return CustomDDCInputSourceSheetNotice{CustomDDCInputSourceSheetNotice::Kind::warning,
                                               localizedString(state.language, *state.unavailableReason)};
    }
    if (state.identityConfidence == DisplayIdentityConfidence::serialMissing) {
        return CustomDDCInputSourceSheetNotice{
            CustomDDCInputSourceSheetNotice::Kind::information,
            localizedString(state.language, DisplayMonitorControls::serialMissingInputWarning)};
    }
    return std::nullopt;
}

bool CustomDDCInputSourceSheetModel::isEditingAllowed(const CustomDDCInputSourceSheetStoreState& state) {
    return !state.unavailableReason.has_value();
}

// Clears mode, drafts and refusal together, so no text from an edit leaks into the next add.
void CustomDDCInputSourceSheetModel::resetToAdding() {
    refusal_.reset();
    editingSource_.reset();
    draftName_.clear();
    draftRawValue_.clear();
}

} // namespace ulvo
