#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/Localization/LocalizationBundle.h"

namespace ulvo {

// What the localization needs of the system: the program's own bundle, bundles at other
// locations, files, the system's own table lookup and the process's arguments and environment.
class LocalizationBundleAccess {
public:
    virtual ~LocalizationBundleAccess() = default;

    // The bundle of the running program.
    virtual LocalizationBundle mainBundle() const = 0;

    // The bundle at `path`, when one can be opened there.
    virtual std::optional<LocalizationBundle> bundleAt(std::string_view path) const = 0;

    // Where `bundle` keeps the resource `name`.`type` in its folder `subdirectory`, when it has it.
    virtual std::optional<std::string> pathForResource(const LocalizationBundle& bundle, std::string_view name,
                                                       std::string_view type, std::string_view subdirectory) const = 0;

    // The bytes of the file at `path`; nothing when it cannot be read.
    virtual std::optional<std::string> contentsOfFile(std::string_view path) const = 0;

    // The system's own lookup of `key` in the table `table` of `bundle` for `languageCode`:
    // `key` itself when that table has no entry for it.
    virtual std::string systemLocalizedString(const LocalizationBundle& bundle, std::string_view key,
                                              std::string_view table, std::string_view languageCode) const = 0;

    virtual std::vector<std::string> arguments() const = 0;
    virtual std::map<std::string, std::string> environment() const = 0;
};

} // namespace ulvo
