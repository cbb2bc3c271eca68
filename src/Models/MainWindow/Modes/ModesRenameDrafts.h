#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ulvo {

// Whether a rename may be sent: the draft, trimmed of white space and line breaks at both ends,
// is not empty and differs from the item's current name. Every rename field of the Modes pages
// (presets, work modes, desk setups, and the rows of the page shown without a display) uses this
// one rule, so a draft that only adds spaces around the current name never enables "저장".
bool canCommitRename(std::string_view draft, std::string_view currentName);

// Whether a name typed for a new item may be sent: not empty once trimmed.
bool canSaveNewName(std::string_view name);

// The rename flow of one kind of saved item over the form's state: the drafts keyed by item id and
// the one item whose rename editor is open. A draft outlives its editor until the item's rename is
// cancelled, committed or begun again, so moving the editor to another item and back starts from
// the stored name. The editor only refers to the two fields; their owner keeps them alive.
// Main thread only.
class ModesRenameDrafts {
public:
    ModesRenameDrafts(std::optional<std::string>& editingID, std::map<std::string, std::string>& drafts)
        : editingID_(editingID), drafts_(drafts) {}

    bool isEditing(const std::string& id) const { return editingID_ == id; }
    const std::optional<std::string>& editingID() const { return editingID_; }
    // The text the field shows: the draft of `id`, or `storedName` when there is none.
    std::string text(const std::string& id, const std::string& storedName) const;
    // Each keystroke: stores `text` as the draft of `id`.
    void write(const std::string& id, const std::string& text);
    // Opens the editor on `id` (closing any other) with the stored name as its fresh draft.
    void begin(const std::string& id, const std::string& storedName);
    bool canCommit(const std::string& id, const std::string& storedName) const;
    // Closes the editor when it is on `id` (another item's editor stays) and drops the draft of `id`.
    void cancel(const std::string& id);

private:
    std::optional<std::string>& editingID_;
    std::map<std::string, std::string>& drafts_;
};

} // namespace ulvo
