#include "Views/Settings/SettingsClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace ulvo {
namespace {

class DesktopSettingsClipboard final : public SettingsClipboard {
public:
    bool copyPlainText(const std::string& text) override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard == nullptr) return false;
        const QString copied = QString::fromStdString(text);
        clipboard->clear();
        clipboard->setText(copied);
        // The clipboard gives no result of its own; reading it back is the only way to know that
        // the desktop took the text.
        return clipboard->text() == copied;
    }
};

} // namespace

std::unique_ptr<SettingsClipboard> makeDesktopSettingsClipboard() {
    return std::make_unique<DesktopSettingsClipboard>();
}

} // namespace ulvo
