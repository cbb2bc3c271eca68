#pragma once

#include <string>
#include <vector>

#include "Models/DeskSetups/DisplaySetupPreset.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Language.h"

namespace ulvo {

// "1 display" / "2 displays" in English, "N개 디스플레이" otherwise.
std::string setupPresetDisplayCountText(std::size_t count, Language language);

// The summary line of a saved desk setup, in the interface language: its displays, the targets
// with a saved mode, the layout entries, the recorded device steps (only when there are any) and
// how many resolution or refresh-rate changes applying it would make against `visibleDisplays`.
std::string setupPresetSubtitle(const DisplaySetupPreset& preset, const std::vector<DisplaySnapshot>& visibleDisplays,
                                Language language);

// Whether "현재 화면 설정 저장" may be pressed: a name that is not empty once trimmed and at least
// one visible display to save.
bool canSaveSetupPreset(std::string_view name, std::size_t visibleDisplayCount);

// The buttons of a desk-setup row.
enum class SetupPresetRowAction {
    preview,
    rename,
    save,
    cancel,
    remove,
};

// Korean source title: "바뀔 내용 보기", "수정", "저장", "취소", "삭제…".
std::string setupPresetRowActionTitle(SetupPresetRowAction action);

// Which buttons a row shows directly and which go into its "더 보기" menu. The wide arrangement
// shows every button; the compact one keeps the first (preview, or save and cancel while
// renaming) and moves the rest into the menu.
struct SetupPresetRowActions {
    std::vector<SetupPresetRowAction> buttons;
    std::vector<SetupPresetRowAction> moreMenu;

    bool operator==(const SetupPresetRowActions&) const = default;
};

SetupPresetRowActions setupPresetRowActions(bool isRenaming, bool isCompact);

} // namespace ulvo
