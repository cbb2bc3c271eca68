#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/Language.h"
#include "Models/Localization/LocalizationBundle.h"
#include "Models/Localization/LocalizationBundleAccess.h"
#include "Models/Localization/LocalizationCache.h"

namespace ulvo {

// Turns the Korean source texts of the interface into the chosen language. English comes from
// the string tables of the program's bundles, read directly from their files first and then
// through the system lookup, and for a text that no table has, from the built-in English
// translation. Every answer is cached for the life of the process. Safe from any thread.
class Localization {
public:
    // The folder name of the resource bundle that carries the tables next to the program.
    static constexpr std::string_view resourceBundleName = "Ulvo_QuillaneApp.bundle";

    Localization(LocalizationCache& cache, const LocalizationBundleAccess& access);

    // The process's localization: the shared cache and the running program's bundles.
    static Localization& shared();

    // The text to show for `text` in `language`: Korean as it is (no cache is touched), English
    // from the bundles' tables or else the built-in translation.
    std::string localizedString(std::string_view text, Language language);

    // The bundle lookup of `text` for `languageCode` in the bundles of `mainBundle` (and
    // `moduleBundle`): the first bundle with a different text answers; `text` itself when none has.
    std::string localizedString(std::string_view text, std::string_view languageCode,
                                const LocalizationBundle& mainBundle,
                                const std::optional<LocalizationBundle>& moduleBundle);

    // The bundles whose tables are searched, in order, each once; built once per set of locations.
    std::vector<LocalizationBundle> localizationBundles(const LocalizationBundle& mainBundle,
                                                        const std::optional<LocalizationBundle>& moduleBundle);

    // The value of `text` in the tables read from the files of `bundle` for `languageCode`, when
    // they hold one that differs from `text`. The files are read once per bundle and language.
    std::optional<std::string> manuallyLocalizedString(std::string_view text, std::string_view languageCode,
                                                       const LocalizationBundle& bundle);

    // Where the resource bundle lies when the program runs as a test bundle named by the
    // environment variable "XCTestBundlePath" or the argument after "--test-bundle-path".
    static std::optional<std::string> testHostResourceBundleURL(const std::vector<std::string>& arguments,
                                                                const std::map<std::string, std::string>& environment);

private:
    std::vector<std::string> localizableStringsURLs(std::string_view languageCode,
                                                    const LocalizationBundle& bundle) const;
    LocalizableStringsTable loadManualLocalizableTable(std::string_view languageCode,
                                                       const LocalizationBundle& bundle) const;

    LocalizationCache& cache_;
    const LocalizationBundleAccess& access_;
};

} // namespace ulvo
