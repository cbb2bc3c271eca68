/*
 * Finds the text to show by searching an ordered list of folders and caching at several levels:
 * the final answer, the lookup per folder list, the list itself and the table read from each
 * folder's files. A request for English goes through the folder search first and falls back to the
 * built-in translation when that changes nothing. Throughout, getting the source text back means
 * "not found", so a table entry equal to its key counts as missing. The cache and the bundle
 * access are held by reference and must outlive the object.
 */
#include "Models/Localization/Localization.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Models/Localization/FileSystemLocalizationBundleAccess.h"

namespace ulvo {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view englishLanguageCode = "en";

// An absent path stays absent, so the cache key tells a bundle without that path from one that has
// it.
std::optional<std::string> standardized(const std::optional<std::string>& path) {
    if (!path) {
        return std::nullopt;
    }
    return standardizedPath(*path);
}

std::string child(std::string_view folder, std::string_view name) {
    return standardizedPath((fs::path(folder) / name).string());
}

std::string parent(std::string_view path) {
    return standardizedPath(fs::path(standardizedPath(path)).parent_path().string());
}

} // namespace

Localization::Localization(LocalizationCache& cache, const LocalizationBundleAccess& access)
    : cache_(cache), access_(access) {}

Localization& Localization::shared() {
    // Constructed before the localization that refers to it, and so destroyed after it.
    // Initialization happens once even with several threads, and the arguments and environment are
    // those seen at the first call.
    static const FileSystemLocalizationBundleAccess access(FileSystemLocalizationBundleAccess::processConfiguration());
    static Localization localization(LocalizationCache::shared(), access);
    return localization;
}

std::string Localization::localizedString(std::string_view text, Language language) {
    if (language == Language::korean) {
        return std::string(text);
    }
    const EffectiveLocalizationCacheKey key{std::string(text), std::string(englishLanguageCode)};
    if (auto cached = cache_.effectiveResult(key)) {
        return std::move(*cached);
    }
    std::string found = localizedString(text, englishLanguageCode, access_.mainBundle(), std::nullopt);
    // An unchanged text means that no table had an answer. The built-in translation is cached in
    // the same way, so the next request skips both the search and the translation.
    std::string result = found == text ? EnglishRuntimeLocalization::translate(text) : std::move(found);
    cache_.storeEffectiveResult(key, result);
    return result;
}

std::string Localization::localizedString(std::string_view text, std::string_view languageCode,
                                          const LocalizationBundle& mainBundle,
                                          const std::optional<LocalizationBundle>& moduleBundle) {
    const auto bundles = localizationBundles(mainBundle, moduleBundle);
    // The folder paths in search order, such as `/a|/a/translations`, become part of the cache
    // key. Without them, an answer found in one set of folders would be returned for another.
    std::string signature;
    for (const auto& bundle : bundles) {
        if (!signature.empty()) {
            signature += '|';
        }
        signature += standardizedPath(bundle.bundlePath);
    }
    const LocalizationLookupCacheKey key{std::string(text), std::string(languageCode), signature};
    if (auto cached = cache_.lookupResult(key)) {
        return std::move(*cached);
    }
    for (const auto& bundle : bundles) {
        // Each bundle is asked for its files and then its compiled table before the next bundle
        // gets a turn. So the main folder's compiled translation wins over a file in the
        // translations folder, which comes later in the list.
        std::optional<std::string> answer = manuallyLocalizedString(text, languageCode, bundle);
        if (!answer) {
            std::string system = access_.systemLocalizedString(bundle, text, "Localizable", languageCode);
            if (system != text) {
                answer = std::move(system);
            }
        }
        if (answer) {
            cache_.storeLookupResult(key, *answer);
            return std::move(*answer);
        }
    }
    // A miss is stored as the text itself, so asking again does not repeat the search.
    cache_.storeLookupResult(key, std::string(text));
    return std::string(text);
}

std::vector<LocalizationBundle> Localization::localizationBundles(
    const LocalizationBundle& mainBundle, const std::optional<LocalizationBundle>& moduleBundle) {
    const std::string mainPath = standardizedPath(mainBundle.bundlePath);
    // The resource path is part of the key because it decides which translations folder is added
    // below; two bundles at the same location may differ in it.
    const LocalizationBundleListCacheKey key{
        mainPath, standardized(mainBundle.resourcePath), standardized(mainBundle.executablePath),
        moduleBundle ? std::optional<std::string>(standardizedPath(moduleBundle->bundlePath)) : std::nullopt};
    if (auto cached = cache_.bundleList(key)) {
        return std::move(*cached);
    }

    std::vector<LocalizationBundle> bundles;
    // A candidate counts when a bundle opens at its location and its location is not listed yet.
    const auto add = [&](const std::string& location, const LocalizationBundle* known) {
        // Opening the location also serves as the check that the folder exists, even for a bundle
        // the caller passed in.
        const auto opened = access_.bundleAt(location);
        if (!opened) {
            return;
        }
        // The caller's bundle is preferred because it carries its own resource path, which the
        // bundle opened from the location might not share.
        LocalizationBundle bundle = known ? *known : *opened;
        const std::string path = standardizedPath(bundle.bundlePath);
        const bool listed = std::any_of(bundles.begin(), bundles.end(), [&](const LocalizationBundle& existing) {
            return standardizedPath(existing.bundlePath) == path;
        });
        if (!listed) {
            bundles.push_back(std::move(bundle));
        }
    };

    // The folder the program is installed or built in, with the tables compiled into it.
    add(mainPath, &mainBundle);
    if (moduleBundle) {
        add(standardizedPath(moduleBundle->bundlePath), &*moduleBundle);
    }
    // Tables kept beside the program: in the build folder, or in the program's private folder.
    add(child(mainPath, translationsFolderName), nullptr);
    // The package's data folder (`<prefix>/share/ulvo` for an installed program).
    if (mainBundle.resourcePath) {
        // In a build folder the resource path equals the main path, so this is the translations
        // folder added just above and is dropped as already listed.
        add(child(*mainBundle.resourcePath, translationsFolderName), nullptr);
    }
    // The test executable's folder, when a test names one for the running process.
    if (mainPath == standardizedPath(access_.mainBundle().bundlePath)) {
        if (const auto tests = testExecutableTranslationsFolder(access_.arguments(), access_.environment())) {
            add(*tests, nullptr);
        }
    }

    cache_.storeBundleList(key, bundles);
    return bundles;
}

std::optional<std::string> Localization::testExecutableTranslationsFolder(
    const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment) {
    std::optional<std::string> path;
    // A variable that is set wins even when its value is empty: the flag is then not looked at and
    // the result is nothing.
    if (const auto variable = environment.find(std::string(testExecutableVariable)); variable != environment.end()) {
        path = variable->second;
    } else if (const auto flag = std::find(arguments.begin(), arguments.end(), testExecutableArgument);
               flag != arguments.end() && std::next(flag) != arguments.end()) {
        path = *std::next(flag);
    }
    if (!path || path->empty()) {
        return std::nullopt;
    }
    const std::string executable = standardizedPath(*path);
    // A path such as `/` names no file, so there is no executable to look beside. Otherwise
    // `/b/tests/run` leads to `/b/tests/translations`.
    if (fs::path(executable).filename().empty()) {
        return std::nullopt;
    }
    return child(parent(executable), translationsFolderName);
}

std::optional<std::string> Localization::manuallyLocalizedString(std::string_view text, std::string_view languageCode,
                                                                 const LocalizationBundle& bundle) {
    const LocalizationTableCacheKey key{std::string(languageCode), standardizedPath(bundle.bundlePath)};
    auto table = cache_.manualTable(key);
    if (!table) {
        // The table is stored even when no file could be read and it is empty, which spares later
        // lookups in this bundle and language from trying the files again.
        auto loaded = std::make_shared<const LocalizableStringsTable>(loadManualLocalizableTable(languageCode, bundle));
        table = cache_.storeManualTable(key, std::move(loaded));
    }
    const auto entry = table->find(text);
    // An entry that repeats its key is treated as absent, which lets the compiled table or a later
    // bundle answer instead.
    if (entry == table->end() || entry->second == text) {
        return std::nullopt;
    }
    return entry->second;
}

// Lists the possible files in order of precedence: the one the bundle access reports, the one
// under the resource path, the one under the bundle path. The first two usually coincide and are
// listed once. With resources in `/usr/share/ulvo` and the bundle in `/usr/lib/ulvo`, two
// candidates remain. The last two are not checked for existence here; reading them settles that.
std::vector<std::string> Localization::localizableStringsURLs(std::string_view languageCode,
                                                              const LocalizationBundle& bundle) const {
    const std::string folder = std::string(languageCode) + ".lproj";
    std::vector<std::string> candidates;
    const auto add = [&candidates](const std::string& path) {
        const std::string location = standardizedPath(path);
        if (std::find(candidates.begin(), candidates.end(), location) == candidates.end()) {
            candidates.push_back(location);
        }
    };
    if (const auto reported = access_.pathForResource(bundle, "Localizable", "strings", folder)) {
        add(*reported);
    }
    if (bundle.resourcePath) {
        add(child(child(*bundle.resourcePath, folder), "Localizable.strings"));
    }
    add(child(child(bundle.bundlePath, folder), "Localizable.strings"));
    return candidates;
}

LocalizableStringsTable Localization::loadManualLocalizableTable(std::string_view languageCode,
                                                                 const LocalizationBundle& bundle) const {
    LocalizableStringsTable table;
    for (const auto& location : localizableStringsURLs(languageCode, bundle)) {
        const auto contents = access_.contentsOfFile(location);
        if (!contents) {
            continue;
        }
        auto read = readLocalizableStrings(*contents);
        // A table with a mistake contributes nothing, and its error is dropped here; the remaining
        // candidates are still read.
        if (read.error) {
            continue;
        }
        // The first file that has a key keeps it.
        table.merge(read.table);
    }
    return table;
}

} // namespace ulvo
