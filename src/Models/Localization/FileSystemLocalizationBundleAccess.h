#pragma once

#include "Models/Localization/CompiledLocalizationTables.h"
#include "Models/Localization/LocalizationBundleAccess.h"

namespace ulvo {

// Bundles as folders on disk. The program's own bundle is the folder of its executable; its
// string tables are also compiled into the program, and those compiled tables answer the
// system lookup for that bundle. Any existing folder can be opened as a bundle whose resources
// lie in the folder itself.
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
