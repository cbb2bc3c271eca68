#pragma once

#include <QDialog>
#include <QWidget>

#include "Views/Settings/SettingsSheetSlot.h"

namespace ulvo::test {

// The content of type `Content` that a settings sheet shows now, or none while it is closed.
template <typename Content>
Content* settingsSheetContent(const SettingsSheetSlot& slot) {
    QDialog* dialog = slot.sheet();
    if (dialog == nullptr) return nullptr;
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        if (auto* content = dynamic_cast<Content*>(child)) return content;
    }
    return nullptr;
}

} // namespace ulvo::test
