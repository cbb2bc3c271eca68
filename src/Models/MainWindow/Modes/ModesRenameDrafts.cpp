/*
 * Decides when a typed name may be sent and keeps the rename drafts by item id. begin seeds a
 * draft, write replaces it, canCommit weighs it against the stored name and cancel removes it.
 */
#include "Models/MainWindow/Modes/ModesRenameDrafts.h"

#include "Models/UnicodeText.h"

namespace ulvo {

bool canCommitRename(std::string_view draft, std::string_view currentName) {
    const std::string trimmed = unicode::trimmingWhitespaceAndNewlines(draft);
    // With the current name "Night", the draft " Night " trims to "Night" and is refused, as is a
    // draft of spaces alone.
    return !trimmed.empty() && trimmed != currentName;
}

bool canSaveNewName(std::string_view name) {
    return !unicode::trimmingWhitespaceAndNewlines(name).empty();
}

std::string ModesRenameDrafts::text(const std::string& id, const std::string& storedName) const {
    const auto draft = drafts_.find(id);
    return draft != drafts_.end() ? draft->second : storedName;
}

void ModesRenameDrafts::write(const std::string& id, const std::string& text) {
    drafts_[id] = text;
}

void ModesRenameDrafts::begin(const std::string& id, const std::string& storedName) {
    editingID_ = id;
    drafts_[id] = storedName;
}

bool ModesRenameDrafts::canCommit(const std::string& id, const std::string& storedName) const {
    // An item without a draft falls back to its stored name, which normally equals itself and so
    // cannot be committed.
    return canCommitRename(text(id, storedName), storedName);
}

void ModesRenameDrafts::cancel(const std::string& id) {
    if (editingID_ == id) editingID_.reset();
    drafts_.erase(id);
}

} // namespace ulvo
