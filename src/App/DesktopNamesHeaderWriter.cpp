// A program of the build, not installed: writes the header that gives the `ulvo` dispatcher the
// values ULVO_PLATFORM takes, read from the table of desktops. The dispatcher links nothing of the
// platform (its help must print without loading a mode's library), and so its help names every
// desktop a row names without a list kept by hand beside the table.
//
//   ulvo-desktop-names HEADER
//
// The header is rewritten only when its text changes, so a rebuild of the platform that leaves the
// names alone does not recompile the dispatcher.

#include <cstdio>
#include <string>

#include "Platform/Desktop.h"

namespace {

std::string textOfFile(const char* path) {
    std::string text;
    if (std::FILE* file = std::fopen(path, "rb")) {
        char buffer[4096];
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, read);
        std::fclose(file);
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: ulvo-desktop-names HEADER\n", stderr);
        return 2;
    }
    std::string names;
    for (const auto& desktop : ulvo::platform::desktops()) {
        const std::string name(desktop.name);
        // Written into a C string literal: a name must need no escaping there.
        if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos) {
            std::fprintf(stderr,
                         "ulvo-desktop-names: the desktop name \"%s\" is empty or has a character other than "
                         "a-z, 0-9 and '-'\n",
                         name.c_str());
            return 1;
        }
        names += (names.empty() ? "" : ", ") + name;
    }
    if (names.empty()) {
        std::fputs("ulvo-desktop-names: the table of desktops is empty\n", stderr);
        return 1;
    }
    const std::string text = "#pragma once\n"
                             "// Written by the build from the table of desktops (ulvo-desktop-names); do not edit.\n"
                             "#define ULVO_DESKTOP_NAMES \"" +
                             names + "\"\n";
    if (textOfFile(argv[1]) == text) return 0;
    std::FILE* header = std::fopen(argv[1], "wb");
    const bool written = header && std::fwrite(text.data(), 1, text.size(), header) == text.size();
    if ((header && std::fclose(header) != 0) || !written) {
        std::fprintf(stderr, "ulvo-desktop-names: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
