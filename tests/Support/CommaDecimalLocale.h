#pragma once

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Support/EnvironmentOverrides.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"

namespace ulvo::test {

// The C library writes numbers as a German session does ("1,50") for the life of this object: a
// locale of its own, whose only category is numbers with a decimal comma, is made with localedef in
// a temporary folder (nothing is installed) and LC_NUMERIC is set to it; the numeric locale and
// LOCPATH are put back afterwards. `isActive()` is false, with the reason, where localedef is
// missing or the locale does not take.
class CommaDecimalLocale {
public:
    CommaDecimalLocale() {
        std::ofstream(folder_ / "comma.def")
            << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n";
        const std::filesystem::path localedef = "/usr/bin/localedef";
        if (!std::filesystem::exists(localedef)) {
            why_ = "localedef is not installed";
            return;
        }
        // The categories left out draw warnings, and an exit status of 1; the locale is written.
        const auto made = runCommand({localedef.string(), "-c", "-i", (folder_ / "comma.def").string(),
                                      (folder_ / "xx_COMMA").string()});
        environment_.set("LOCPATH", folder_.path().string());
        if (const char* current = std::setlocale(LC_NUMERIC, nullptr)) previous_ = current;
        if (!std::setlocale(LC_NUMERIC, "xx_COMMA")) {
            why_ = "the comma locale did not take: " + made.standardError;
            environment_.restore();
            return;
        }
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", 1.5);
        active_ = std::string(text) == "1,50";
        if (!active_) why_ = std::string("printf still writes ") + text;
    }
    ~CommaDecimalLocale() {
        std::setlocale(LC_NUMERIC, previous_.c_str());
        environment_.restore();
    }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool isActive() const { return active_; }
    const std::string& whyNot() const { return why_; }

private:
    TempDir folder_;
    EnvironmentOverrides environment_;
    std::string previous_ = "C";
    bool active_ = false;
    std::string why_;
};

} // namespace ulvo::test
