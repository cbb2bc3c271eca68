#pragma once

#include <QImage>
#include <QWidget>
#include <filesystem>
#include <string>

#include "Views/Support/DebianDefaultFonts.h"

namespace ulvo::test {

// Where the interface tests leave their screenshots: a folder in the build tree, beside the
// executable under test, so a reviewer can look at what each window drew. The pass with Debian's
// default fonts, which runs beside the first, keeps its own under "debian-fonts".
inline std::filesystem::path viewScreenshotFolder() {
    auto folder = std::filesystem::path(ULVO_EXECUTABLE).parent_path() / "screenshots";
    if (drawsWithDebianDefaultFonts()) folder /= "debian-fonts";
    std::filesystem::create_directories(folder);
    return folder;
}

// Grabs `widget` as it is drawn now and saves it as `name`.png; returns whether it was written.
inline bool saveViewScreenshot(QWidget& widget, const std::string& name) {
    const QImage image = widget.grab().toImage();
    const auto path = viewScreenshotFolder() / (name + ".png");
    return !image.isNull() && image.save(QString::fromStdString(path.string()), "PNG");
}

} // namespace ulvo::test
