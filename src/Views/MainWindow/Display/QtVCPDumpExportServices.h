#pragma once

#include "Models/MainWindow/Display/VCPDumpExport.h"

namespace ulvo {

// The desktop's clipboard (QClipboard) for the VCP dump card. Main thread only, with a Qt
// application running.
class QtVCPDumpPasteboard final : public VCPDumpPasteboard {
public:
    bool replaceText(const std::string& text) override;
};

// A free-standing save dialog (QFileDialog, not attached to the window) that offers JSON files and
// proposes the given name. The completion runs on the main thread when the dialog closes, with the
// chosen file (".json" appended when the user typed a name without it) or none when cancelled.
class QtVCPDumpSavePanel final : public VCPDumpSavePanel {
public:
    void present(const std::string& proposedName,
                 std::function<void(std::optional<std::filesystem::path>)> completion) override;
};

} // namespace ulvo
