#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ulvo {

// The user's home directory whose paths a diagnostic export masks: $HOME when it is an absolute
// path, else the home folder of the user database entry of the process's user; nothing when
// neither gives one. The report builder takes the result as a value, so it stays pure.
std::optional<std::string> diagnosticHomeDirectory(
    const std::function<std::optional<std::string>(const char* name)>& environment);

// The same, reading the process environment.
std::optional<std::string> diagnosticHomeDirectory();

} // namespace ulvo
