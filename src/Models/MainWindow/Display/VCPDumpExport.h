#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/JSONWriter.h"
#include "Models/Language.h"

namespace ulvo {

namespace platform {
class AtomicFileWriter;
}

// The general clipboard as the dump card uses it. Main thread only.
class VCPDumpPasteboard {
public:
    virtual ~VCPDumpPasteboard() = default;
    // Clears the clipboard and puts `text` on it as plain text; false when the clipboard does not
    // hold `text` afterwards.
    virtual bool replaceText(const std::string& text) = 0;
};

// The save dialog as the dump card uses it: it offers JSON files only, proposes `proposedName`
// and calls `completion` once, on the main thread, with the chosen file or none when cancelled.
class VCPDumpSavePanel {
public:
    virtual ~VCPDumpSavePanel() = default;
    virtual void present(const std::string& proposedName,
                         std::function<void(std::optional<std::filesystem::path>)> completion) = 0;
};

// Copies an encoded dump to the clipboard. Returns the status line to show, in `language`: the
// encoding's failure, the clipboard's failure, or that it was copied.
std::string copyVCPDump(const JSONWriteResult& encoded, VCPDumpPasteboard& pasteboard, Language language);

// Offers the save dialog for an encoded dump and, once a file is chosen, writes the encoding made
// before the dialog opened to it through `writer` (the old file stays whole when the write fails),
// which is kept until the dialog has answered. `report` receives the status line in `language`:
// the encoding's failure (then no dialog opens), the write's failure, or that it was saved;
// nothing when the user cancels.
void exportVCPDump(const JSONWriteResult& encoded, VCPDumpSavePanel& panel,
                   std::shared_ptr<platform::AtomicFileWriter> writer, Language language,
                   std::function<void(const std::string&)> report);

} // namespace ulvo
