#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class QWidget;

namespace ulvo {

class ViewContext;

// One sheet of the settings window: a window-modal dialog over the window, at least as wide as the
// window's minimum for the text size, holding the content its owner builds for the sheet's item.
// The owner presents it when the item gets a value and closes it when the item is cleared; when the
// user closes the sheet (Escape, the window's close button) the slot tells the owner, who clears
// the item. Nothing blocks the event loop. Main thread only; `context` and `window` outlive it.
class SettingsSheetSlot final {
public:
    SettingsSheetSlot(const ViewContext& context, QWidget& window, const char* objectName);
    ~SettingsSheetSlot();
    SettingsSheetSlot(const SettingsSheetSlot&) = delete;
    SettingsSheetSlot& operator=(const SettingsSheetSlot&) = delete;

    // Shows `content` (the sheet takes it over), replacing any content shown before.
    void present(QWidget* content);
    // Closes the sheet without telling the owner.
    void close();
    bool isPresented() const;
    // The open sheet, or none.
    QDialog* sheet() const { return sheet_.data(); }
    void setOnUserDismissed(std::function<void()> onUserDismissed);

private:
    const ViewContext& context_;
    QWidget& window_;
    const char* objectName_;
    QPointer<QDialog> sheet_;
    std::function<void()> onUserDismissed_;
};

} // namespace ulvo
