#pragma once

#include <QPointer>
#include <QWidget>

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
// With `lookOwner`, the dialog takes the colours of that widget's window (dark in dark mode).
class QtVCPDumpSavePanel final : public VCPDumpSavePanel {
public:
    explicit QtVCPDumpSavePanel(QWidget* lookOwner = nullptr) : lookOwner_(lookOwner) {}

    void present(const std::string& proposedName,
                 std::function<void(std::optional<std::filesystem::path>)> completion) override;

private:
    QPointer<QWidget> lookOwner_;
};

} // namespace ulvo
