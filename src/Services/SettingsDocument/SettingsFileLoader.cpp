/*
 * Loads a settings file in steps that each can end the load: reported size, bounded read, size of
 * what was read, then decoding. The file is reached through FileAccess, whose default functions
 * are a stat query and a read with a time limit. Platform error numbers become
 * SettingsFileReadError here, so callers get a readable reason along with the number.
 */
#include "Services/SettingsDocument/SettingsFileLoader.h"

#include <cerrno>

#include <sys/stat.h>

#include "Models/SettingsDocument/SettingsDocumentCoder.h"
#include "Models/SettingsDocument/SettingsDocumentLimits.h"
#include "Platform/Shared/BoundedFileRead.h"

namespace ulvo::SettingsFileLoader {
namespace {

SettingsFileReadError settingsReadError(const std::filesystem::path& path, int error,
                                        std::chrono::milliseconds timeout) {
    // A time-out gets its own text, built from the limit that was in force; other errors use the
    // system's message for the number. The number is kept in both cases, so callers can tell
    // failures apart without comparing texts.
    if (error == ETIMEDOUT) return {path.string(), platform::fileReadTimedOutReason(timeout), error};
    return {path.string(), std::generic_category().message(error), error};
}

} // namespace

std::variant<std::optional<std::int64_t>, std::error_code> fileSize(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::error_code(errno, std::generic_category());
    }
    if (!S_ISREG(status.st_mode)) {
        return std::optional<std::int64_t>{};
    }
    return std::optional<std::int64_t>{static_cast<std::int64_t>(status.st_size)};
}

std::variant<std::string, SettingsFileReadError> readBounded(const std::filesystem::path& path,
                                                             std::size_t maximumBytes) {
    return readBoundedWithin(path, maximumBytes, platform::defaultFileReadTimeout);
}

std::variant<std::string, SettingsFileReadError> readBoundedWithin(const std::filesystem::path& path,
                                                                   std::size_t maximumBytes,
                                                                   std::chrono::milliseconds timeout) {
    auto read = platform::readFileBounded(path, maximumBytes, timeout);
    // The platform read gives either an error number or the bytes, so an int here means failure.
    if (const int* error = std::get_if<int>(&read)) {
        return settingsReadError(path, *error, timeout);
    }
    return std::get<std::string>(std::move(read));
}

SettingsFileLoadResult load(const std::filesystem::path& path) {
    return load(path, FileAccess{fileSize, readBounded});
}

SettingsFileLoadResult load(const std::filesystem::path& path, const FileAccess& access) {
    constexpr auto maximumBytes = settingsDocumentMaximumBytes;
    const auto size = access.fileSize(path);
    // This only spares reading a file already known to be too large. A failed query and an unknown
    // size both pass, and the check after the read decides.
    if (const auto* known = std::get_if<std::optional<std::int64_t>>(&size);
        known != nullptr && known->has_value() && **known > maximumBytes) {
        return SettingsDocumentError::fileTooLarge(maximumBytes);
    }
    auto read = access.readBounded(path, static_cast<std::size_t>(maximumBytes) + 1);
    if (auto* error = std::get_if<SettingsFileReadError>(&read)) {
        return std::move(*error);
    }
    const auto& bytes = std::get<std::string>(read);
    // Catches what the reported size could not: a pipe, or a file that grew after the query.
    // Exactly 1,048,576 bytes goes on to the coder; 1,048,577, the most that was requested, is
    // refused.
    if (bytes.size() > static_cast<std::size_t>(maximumBytes)) {
        return SettingsDocumentError::fileTooLarge(maximumBytes);
    }
    auto decoded = SettingsDocumentCoder{}.decode(bytes);
    if (auto* error = std::get_if<SettingsDocumentError>(&decoded)) {
        return std::move(*error);
    }
    return std::get<Preferences>(std::move(decoded));
}

} // namespace ulvo::SettingsFileLoader
