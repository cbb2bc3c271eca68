/*
 * Manages one dialog at a time through a guarded pointer that doubles as the "is presented" state.
 * present() replaces any open dialog, and closing takes one of two paths: close() cuts the
 * finished signal and stays silent, while a dialog finished by the user runs the stored callback.
 */
#include "Views/Settings/SettingsSheetSlot.h"

#include <QDialog>
#include <QVBoxLayout>
#include <utility>

#include "Models/Settings/SettingsCardLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WindowEnvironment.h"

namespace ulvo {

// The name is kept as a bare pointer and read at each present(), so it must outlive the slot.
SettingsSheetSlot::SettingsSheetSlot(const ViewContext& context, QWidget& window, const char* objectName)
    : context_(context), window_(window), objectName_(objectName) {}

// Also drops the finished handler, which captures this slot.
SettingsSheetSlot::~SettingsSheetSlot() {
    close();
}

void SettingsSheetSlot::present(QWidget* content) {
    close();
    auto* sheet = new QDialog(&window_);
    sheet->setObjectName(QString::fromUtf8(objectName_));
    // The dialog deletes itself once closed, and its content with it.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setMinimumWidth(static_cast<int>(settingsWindowMinimumWidth(context_.textSize())));
    applyScreenBackground(*sheet, context_);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content) {
        layout->addWidget(content);
        // The sheet is a window of its own to the desktop and to screen readers: it carries the
        // title its content shows.
        sheet->setWindowTitle(content->windowTitle());
        QObject::connect(content, &QWidget::windowTitleChanged, sheet, &QWidget::setWindowTitle);
    }
    QObject::connect(sheet, &QDialog::finished, sheet, [this, sheet] {
        // Only a sheet the user closed reports back; `close()` disconnects first.
        if (sheet_ != sheet) return;
        // Cleared before the callback, so the owner may call close() or present() from inside it.
        sheet_.clear();
        if (onUserDismissed_) onUserDismissed_();
    });
    sheet_ = sheet;
    sheet->open();
}

void SettingsSheetSlot::close() {
    if (!sheet_) return;
    QDialog* sheet = sheet_.data();
    sheet_.clear();
    QObject::disconnect(sheet, &QDialog::finished, nullptr, nullptr);
    sheet->close();
}

bool SettingsSheetSlot::isPresented() const {
    return !sheet_.isNull();
}

void SettingsSheetSlot::setOnUserDismissed(std::function<void()> onUserDismissed) {
    onUserDismissed_ = std::move(onUserDismissed);
}

} // namespace ulvo
