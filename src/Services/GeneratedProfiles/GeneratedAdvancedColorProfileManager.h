#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "Foundation/Clock.h"
#include "Services/GeneratedProfiles/GeneratedAdvancedColorProfileManaging.h"

namespace ulvo {
namespace platform {
class ColorProfileEngine;
}

// The generated profiles in one folder. Keeps no state but the folder (and the clock that dates
// new profiles) and takes no lock: every write is atomic, so two writes of one name simply
// replace each other, and a failed write leaves no file behind.
class GeneratedAdvancedColorProfileManager final : public GeneratedAdvancedColorProfileManaging {
public:
    // Every profile made is checked by `engine` (verifiedICCProfileData) before it is written: the
    // platform's, for the world that runs. Without an engine no profile is made. Without a folder,
    // defaultProfileDirectory(); without a clock, the system clock.
    explicit GeneratedAdvancedColorProfileManager(std::shared_ptr<const platform::ColorProfileEngine> engine,
                                                  std::optional<std::filesystem::path> profileDirectory = std::nullopt,
                                                  std::shared_ptr<const Clock> clock = nullptr);

    // "Ulvo/GeneratedAdvancedColorProfiles" in the user's application data folder, or in the
    // temporary folder when there is none. Not created here.
    static std::filesystem::path defaultProfileDirectory();

    const std::filesystem::path& profileDirectory() const { return profileDirectory_; }

    GeneratedProfileMakeResult makeProfile(const AdvancedColorAdjustment& adjustment, const DisplaySnapshot& display,
                                           Language language) const override;
    std::vector<GeneratedColorProfileFile> listProfiles() const override;
    [[nodiscard]] std::optional<GeneratedAdvancedColorProfileError> removeProfile(
        const std::string& named) const override;

private:
    std::shared_ptr<const platform::ColorProfileEngine> engine_;
    std::filesystem::path profileDirectory_;
    std::shared_ptr<const Clock> clock_;
};

} // namespace ulvo
