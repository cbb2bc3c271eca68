#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <string_view>

#include "Views/Components/SystemSymbol.h"

namespace ulvo {
namespace {

// Dotted names in the sources that are not symbols: identifiers of stored suites and bus services,
// file and library names, and colour standards.
bool isNamedThingOtherThanSymbol(const std::string& name) {
    constexpr std::array<std::string_view, 6> prefixes{"com.", "org.", "lib", "ulvo.", "rec.", "bt."};
    constexpr std::array<std::string_view, 4> suffixes{".json", ".icc", ".icm", ".desktop"};
    for (const auto prefix : prefixes)
        if (name.starts_with(prefix)) return true;
    for (const auto suffix : suffixes)
        if (name.ends_with(suffix)) return true;
    return false;
}

// Every symbol name the interface's sources ask for, with one file that asks for it: each dotted
// lower-case name in a string literal ("exclamationmark.triangle"), and each one-word name on a
// line that speaks of a symbol (`symbolName = "eye"`).
std::map<std::string, std::string> symbolNamesTheSourcesAskFor() {
    const std::regex dotted(R"re("([a-z][a-z0-9]*(?:\.[a-z0-9]+)+)")re");
    const std::regex oneWord(R"re("([a-z][a-z0-9]*)")re");
    const std::regex speaksOfSymbol("symbol", std::regex::icase);
    std::map<std::string, std::string> names;
    const std::filesystem::path sources = std::filesystem::path(ULVO_SOURCE_DIR) / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        std::ifstream file(entry.path());
        std::string line;
        while (std::getline(file, line)) {
            const auto collect = [&](const std::regex& pattern) {
                for (std::sregex_iterator match(line.begin(), line.end(), pattern), end; match != end; ++match) {
                    const std::string name = (*match)[1];
                    if (!isNamedThingOtherThanSymbol(name)) names.emplace(name, entry.path().filename().string());
                }
            };
            collect(dotted);
            if (std::regex_search(line, speaksOfSymbol)) collect(oneWord);
        }
    }
    return names;
}

QImage drawnSymbol(std::string_view name) {
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintSystemSymbol(painter, name, QRectF(0, 0, 48, 48), QColor(20, 20, 20));
    painter.end();
    return image;
}

// A name without a drawing shows the plain placeholder ring: every symbol the interface asks for
// (the duplicate warning's triangle, the import badges' symbols, the "Ulvo 열기" button's window, the
// empty custom-input list's symbol, and all the others) is drawn as a shape of its own instead.
TEST(SystemSymbolTest, EverySymbolTheInterfaceAsksForHasADrawingOfItsOwn) {
    const auto names = symbolNamesTheSourcesAskFor();
    ASSERT_GT(names.size(), 20U) << "the sources were read";
    const QImage placeholder = drawnSymbol("no.such.symbol");
    for (const auto& [name, file] : names) {
        SCOPED_TRACE(name + " (asked for in " + file + ")");
        EXPECT_TRUE(isKnownSystemSymbol(name));
        const QImage drawn = drawnSymbol(name);
        EXPECT_NE(drawn, placeholder) << "drawn as the placeholder ring";
    }
}

// The symbols the import sheet, the settings window and the custom-input sheet name are each
// drawn unlike the others: none stands in for another.
TEST(SystemSymbolTest, TheNamedSymbolsOfTheImportSheetSettingsAndCustomInputsAreDistinct) {
    const std::array<std::string_view, 6> named{"exclamationmark.triangle", "slider.horizontal.3",
                                                "checkmark.shield",         "macwindow",
                                                "rectangle.badge.plus",     "list.bullet.rectangle"};
    for (std::size_t first = 0; first < named.size(); ++first) {
        for (std::size_t second = first + 1; second < named.size(); ++second) {
            EXPECT_NE(drawnSymbol(named[first]), drawnSymbol(named[second]))
                << named[first] << " and " << named[second];
        }
    }
}

} // namespace
} // namespace ulvo
