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
// the string tables of the program's folders (below), read directly from their files first and
// then from the tables compiled into the program, and for a text that no table has, from the built-in English
// translation. Every answer is cached for the life of the process. Safe from any thread.
class Localization {
public:
    // The folder of string tables (`<language>.lproj/Localizable.strings`) beside the program, in
    // the package's data folder and beside a test executable.
    static constexpr std::string_view translationsFolderName = "translations";
    // How a test names its executable to the process it runs in: the variable first, else the
    // argument after the flag.
    static constexpr std::string_view testExecutableVariable = "ULVO_TEST_EXECUTABLE";
    static constexpr std::string_view testExecutableArgument = "--test-executable";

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

    // The folders whose tables are searched, in order, each once; built once per set of locations:
    // the folder the program is installed or built in (its compiled tables answer for it), the
    // module folder when one is given, the translations folder beside the program, the one in the
    // package's data folder (`mainBundle.resourcePath`), and for the running program the one beside
    // the test executable a test names. A folder that does not exist is left out.
    std::vector<LocalizationBundle> localizationBundles(const LocalizationBundle& mainBundle,
                                                        const std::optional<LocalizationBundle>& moduleBundle);

    // The value of `text` in the tables read from the files of `bundle` for `languageCode`, when
    // they hold one that differs from `text`. The files are read once per bundle and language.
    std::optional<std::string> manuallyLocalizedString(std::string_view text, std::string_view languageCode,
                                                       const LocalizationBundle& bundle);

    // The translations folder beside the test executable named by `ULVO_TEST_EXECUTABLE` or, failing
    // that, by the argument after the first "--test-executable"; nothing when neither names one.
    static std::optional<std::string> testExecutableTranslationsFolder(
        const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment);

private:
    std::vector<std::string> localizableStringsURLs(std::string_view languageCode,
                                                    const LocalizationBundle& bundle) const;
    LocalizableStringsTable loadManualLocalizableTable(std::string_view languageCode,
                                                       const LocalizationBundle& bundle) const;

    LocalizationCache& cache_;
    const LocalizationBundleAccess& access_;
};

} // namespace ulvo
