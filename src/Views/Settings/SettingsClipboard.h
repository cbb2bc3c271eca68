#pragma once

#include <memory>
#include <string>

namespace ulvo {

// The general clipboard, behind an interface so that tests see what was copied and can refuse it.
// Main thread only.
class SettingsClipboard {
public:
    virtual ~SettingsClipboard() = default;
    // Replaces the clipboard's contents with `text` as plain text; true only when the clipboard
    // now holds exactly that text.
    virtual bool copyPlainText(const std::string& text) = 0;
};

// The desktop's clipboard (QClipboard of the running application).
std::unique_ptr<SettingsClipboard> makeDesktopSettingsClipboard();

} // namespace ulvo
