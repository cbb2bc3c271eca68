/*
 * Serves localization lookups from folders on disk and from one configuration kept for the
 * object's life. For the running program, that configuration is gathered from `/proc`, the
 * environment and the compiled tables, and the constructor normalizes its main path because later
 * lookups compare against it. A caller opens a folder as a bundle, asks for a table's path in it
 * and then reads that path. The compiled tables are a separate route that answers for the main
 * bundle alone.
 */
#include "Models/Localization/FileSystemLocalizationBundleAccess.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

#include "Platform/Shared/BoundedFileRead.h"

extern char** environ;

namespace ulvo {

namespace {

namespace fs = std::filesystem;

std::string executablePath() {
    std::error_code error;
    const auto path = fs::read_symlink("/proc/self/exe", error);
    if (!error && !path.empty()) {
        return standardizedPath(path.string());
    }
    // Reached when the link cannot be read: the error_code overloads report failure without
    // throwing. The result is a guess from the working folder, and nothing here checks that it
    // exists.
    return standardizedPath((fs::current_path(error) / "ulvo").string());
}

// Linux ends each argument in this file with a NUL byte, so `ulvo\0--x\0` gives two arguments and
// `a\0\0b\0` gives three, the middle one empty. If the file cannot be opened, the list is empty.
std::vector<std::string> processArguments() {
    std::ifstream stream("/proc/self/cmdline", std::ios::binary);
    const std::string contents{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    std::string current;
    for (const char c : contents) {
        if (c == '\0') {
            arguments.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is emptied before the next
            // argument is collected.
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) {
        arguments.push_back(std::move(current));
    }
    return arguments;
}

// Splits at the first `=`, so `A=b=c` gives `A` the value `b=c`. An entry without `=` is skipped,
// and for a repeated name emplace keeps the first value.
std::map<std::string, std::string> processEnvironment() {
    std::map<std::string, std::string> environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        if (equals != std::string_view::npos) {
            environment.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
        }
    }
    return environment;
}

} // namespace

std::optional<std::string> FileSystemLocalizationBundleAccess::packageDataFolder(std::string_view executablePath) {
    // Installed, the program lives in `<prefix>/lib/ulvo/` or `<prefix>/lib/<multiarch triplet>/ulvo/`.
    const fs::path programFolder = fs::path(standardizedPath(executablePath)).parent_path();
    if (programFolder.filename() != "ulvo") {
        return std::nullopt;
    }
    // From `/usr/lib/ulvo/ulvo` this is `/usr/lib` at once. From
    // `/usr/lib/x86_64-linux-gnu/ulvo/ulvo` it is the triplet folder, and one more step up reaches
    // `/usr/lib`; deeper layouts are refused. Both examples end in `/usr/share/ulvo`.
    fs::path libraries = programFolder.parent_path();
    if (libraries.filename() != "lib") {
        libraries = libraries.parent_path();
    }
    if (libraries.filename() != "lib" || !libraries.has_parent_path() || libraries.parent_path() == libraries) {
        return std::nullopt;
    }
    return standardizedPath((libraries.parent_path() / "share" / "ulvo").string());
}

FileSystemLocalizationBundleAccess::FileSystemLocalizationBundleAccess(Configuration configuration)
    : configuration_(std::move(configuration)) {
    configuration_.mainBundle.bundlePath = standardizedPath(configuration_.mainBundle.bundlePath);
}

FileSystemLocalizationBundleAccess::Configuration FileSystemLocalizationBundleAccess::processConfiguration() {
    const std::string executable = executablePath();
    const std::string folder = standardizedPath(fs::path(executable).parent_path().string());
    // Outside an installed layout the resource folder falls back to the executable's own folder,
    // so a build folder serves its own tables.
    return {{folder, packageDataFolder(executable).value_or(folder), executable},
            processArguments(),
            processEnvironment(),
            readCompiledLocalizationTables()};
}

LocalizationBundle FileSystemLocalizationBundleAccess::mainBundle() const {
    return configuration_.mainBundle;
}

std::optional<LocalizationBundle> FileSystemLocalizationBundleAccess::bundleAt(std::string_view path) const {
    std::error_code error;
    if (path.empty() || !fs::is_directory(fs::path(path), error)) {
        return std::nullopt;
    }
    const std::string location = standardizedPath(path);
    // The configured bundle is returned here because its resources may lie in the data folder; a
    // bundle made from the path alone would look for them beside the executable.
    if (location == configuration_.mainBundle.bundlePath) {
        return configuration_.mainBundle;
    }
    return LocalizationBundle{location, location, std::nullopt};
}

std::optional<std::string> FileSystemLocalizationBundleAccess::pathForResource(const LocalizationBundle& bundle,
                                                                               std::string_view name,
                                                                               std::string_view type,
                                                                               std::string_view subdirectory) const {
    if (!bundle.resourcePath) {
        return std::nullopt;
    }
    // With resources in `/usr/share/ulvo`, the name `Localizable`, type `strings` and subdirectory
    // `en.lproj` give `/usr/share/ulvo/en.lproj/Localizable.strings`. The subdirectory must be
    // relative, since joining an absolute path discards what stands before it.
    const fs::path candidate =
        fs::path(*bundle.resourcePath) / subdirectory / (std::string(name) + "." + std::string(type));
    std::error_code error;
    if (!fs::is_regular_file(candidate, error)) {
        return std::nullopt;
    }
    return standardizedPath(candidate.string());
}

std::optional<std::string> FileSystemLocalizationBundleAccess::contentsOfFile(std::string_view path) const {
    // Only a regular file, opened once and never waited on: a named pipe or a device would never
    // end, and one that takes the file's place after a look at the path must not be opened for
    // reading as if it were the file.
    auto read = platform::readRegularFile(fs::path(path), maximumFileSize);
    if (read.status != platform::RegularFileReadStatus::read) {
        return std::nullopt;
    }
    return std::move(read.bytes);
}

// A miss is reported by returning the key itself, so a caller has to compare the answer with the
// key to tell whether a translation was found.
std::string FileSystemLocalizationBundleAccess::systemLocalizedString(const LocalizationBundle& bundle,
                                                                      std::string_view key, std::string_view table,
                                                                      std::string_view languageCode) const {
    // The compiled tables belong to the main bundle's `Localizable` table; for another folder or
    // table name the key comes straight back.
    if (table != "Localizable" || standardizedPath(bundle.bundlePath) != configuration_.mainBundle.bundlePath) {
        return std::string(key);
    }
    const auto compiled = configuration_.compiledTables.find(languageCode);
    if (compiled == configuration_.compiledTables.end()) {
        return std::string(key);
    }
    const auto entry = compiled->second.find(key);
    return entry == compiled->second.end() ? std::string(key) : entry->second;
}

std::vector<std::string> FileSystemLocalizationBundleAccess::arguments() const {
    return configuration_.arguments;
}

std::map<std::string, std::string> FileSystemLocalizationBundleAccess::environment() const {
    return configuration_.environment;
}

} // namespace ulvo
