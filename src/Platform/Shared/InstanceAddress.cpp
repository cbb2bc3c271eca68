#include "Platform/Shared/InstanceAddress.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/un.h>
#include <unistd.h>

#include "Platform/Shared/JSONFileSettingsSuite.h"

namespace ulvo {

namespace {

// FNV-1a: stable across runs and builds, which std::hash is not required to be.
std::uint64_t instanceKeyHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : text) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::optional<std::filesystem::path> absoluteFolderFromEnvironment(const InstanceAddress::EnvironmentLookup& lookup,
                                                                   const char* name) {
    const auto value = lookup(name);
    if (!value || value->empty() || value->front() != '/') return std::nullopt;
    return std::filesystem::path(*value);
}

} // namespace

std::optional<InstanceAddress> InstanceAddress::resolve(const EnvironmentLookup& environment, uid_t uid) {
    std::string instanceKey;
    if (const auto explicitName = environment("ULVO_INSTANCE_NAME"); explicitName && !explicitName->empty()) {
        instanceKey = "name:" + *explicitName;
    } else {
        const auto folder = platform::JSONFileSettingsSuite::defaultDirectory(environment);
        if (!folder) return std::nullopt;
        // One folder written two ways ("a//b/", "a/b") is still one folder.
        instanceKey = "defaults:" + folder->lexically_normal().string();
        while (instanceKey.size() > 1 && instanceKey.back() == '/') instanceKey.pop_back();
    }

    char stem[64];
    std::snprintf(stem, sizeof stem, "ulvo-%lu-%016llx", static_cast<unsigned long>(uid),
                  static_cast<unsigned long long>(instanceKeyHash(instanceKey)));
    // In a temporary folder others share, a name of our own would be theirs to take first: the
    // lock and the socket live in a folder only this user may use.
    const auto privateTemporaryFolder = [uid](const std::filesystem::path& temporary) {
        return temporary / ("ulvo-" + std::to_string(uid));
    };
    Folder origin = Folder::provided;
    auto folder = absoluteFolderFromEnvironment(environment, "XDG_RUNTIME_DIR");
    if (!folder) {
        origin = Folder::privateTemporary;
        folder = privateTemporaryFolder(
            absoluteFolderFromEnvironment(environment, "TMPDIR").value_or(std::filesystem::path("/tmp")));
    }
    auto socketPath = *folder / (std::string(stem) + ".socket");
    // sun_path holds the path with its terminating zero.
    if (socketPath.string().size() >= sizeof(sockaddr_un{}.sun_path)) {
        origin = Folder::privateTemporary;
        folder = privateTemporaryFolder("/tmp");
        socketPath = *folder / (std::string(stem) + ".socket");
    }
    return InstanceAddress{socketPath, *folder / (std::string(stem) + ".lock"), origin};
}

std::optional<InstanceAddress> InstanceAddress::forThisProcess() {
    return resolve(
        [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            if (!value) return std::nullopt;
            return std::string(value);
        },
        ::getuid());
}

} // namespace ulvo
