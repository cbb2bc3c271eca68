/*
 * Finds the user's home directory, taking an absolute HOME first and asking the user database only
 * when that fails.
 */
#include "Services/Diagnostics/DiagnosticHomeDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace ulvo {
namespace {

std::optional<std::string> userDatabaseHome() {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no size to suggest; 16384 bytes are used then.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // A return of 0 with `found` still null means that the user has no entry.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return std::nullopt;
    }
    // pw_dir points into `buffer`, which ends with this function, so the path is copied.
    return std::string(found->pw_dir);
}

} // namespace

std::optional<std::string> diagnosticHomeDirectory(
    const std::function<std::optional<std::string>(const char* name)>& environment) {
    if (environment) {
        if (const auto home = environment("HOME"); home && !home->empty() && home->front() == '/') {
            return home;
        }
    }
    return userDatabaseHome();
}

std::optional<std::string> diagnosticHomeDirectory() {
    return diagnosticHomeDirectory([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        // A std::string must not be built from a null pointer.
        if (value == nullptr) {
            return std::nullopt;
        }
        return std::string(value);
    });
}

} // namespace ulvo
