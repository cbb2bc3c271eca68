#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Models/Localization/CompiledLocalizationTables.h"
#include "Models/Localization/LocalizationBundleAccess.h"

namespace ulvo {

// Folders of string tables on disk. The program's own is the folder of its executable, whose
// resources lie in the package's data folder when the program is installed (in the folder itself
// when it runs where it was built); its string tables are also compiled into the program, and those
// compiled tables answer the second lookup for that folder. Any existing folder can be opened as
// one whose resources lie in the folder itself.
class FileSystemLocalizationBundleAccess : public LocalizationBundleAccess {
public:
    struct Configuration {
        LocalizationBundle mainBundle;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        CompiledLocalizationTables compiledTables;
    };

    explicit FileSystemLocalizationBundleAccess(Configuration configuration);

    // The running process: its executable's folder, its command line, its environment and the
    // compiled tables.
    static Configuration processConfiguration();

    // The package's data folder, `<prefix>/share/ulvo`, for a program installed as
    // `<prefix>/lib/ulvo/<name>` or `<prefix>/lib/<multiarch triplet>/ulvo/<name>`; nothing for a
    // program anywhere else (a build folder).
    static std::optional<std::string> packageDataFolder(std::string_view executablePath);

    // Table files larger than this are not read.
    static constexpr std::size_t maximumFileSize = 16 * 1024 * 1024;

    LocalizationBundle mainBundle() const override;
    std::optional<LocalizationBundle> bundleAt(std::string_view path) const override;
    std::optional<std::string> pathForResource(const LocalizationBundle& bundle, std::string_view name,
                                               std::string_view type, std::string_view subdirectory) const override;
    std::optional<std::string> contentsOfFile(std::string_view path) const override;
    std::string systemLocalizedString(const LocalizationBundle& bundle, std::string_view key, std::string_view table,
                                      std::string_view languageCode) const override;
    std::vector<std::string> arguments() const override;
    std::map<std::string, std::string> environment() const override;

private:
    Configuration configuration_;
};

} // namespace ulvo
