/*
 * Lists the display connectors under a DRM class folder, each with its connection state, EDID and
 * DDC bus number. The folder's name decides whether an entry is a connector; the details then come
 * from small files and a link inside it. A detail that cannot be read does not stop the scan or
 * drop the connector.
 */
#include "Platform/Linux/DrmConnectors.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace ulvo::platform {

namespace {
// "card<digits>-<connector>" gives <connector>.
std::optional<std::string> connectorPart(std::string_view folderName) {
    if (folderName.substr(0, 4) != "card") return std::nullopt;
    std::size_t position = 4;
    while (position < folderName.size() && std::isdigit(static_cast<unsigned char>(folderName[position]))) ++position;
    // "card0-HDMI-A-1" stops at position 5 and gives "HDMI-A-1", as only the first dash separates.
    // "card0" and "card-DP-1" give nothing.
    if (position == 4 || position >= folderName.size() || folderName[position] != '-') return std::nullopt;
    const auto rest = folderName.substr(position + 1);
    if (rest.empty()) return std::nullopt;
    return std::string(rest);
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}
} // namespace

// Reads until the end of the file, because sizes reported in sysfs need not match the content. The
// caller gets the full content or nothing, never a shortened one.
std::optional<std::string> readSmallFile(const std::filesystem::path& path, std::size_t limit) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::nullopt;
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0) break;
        content.append(buffer, static_cast<std::size_t>(count));
        // Content of exactly `limit` bytes passes. Checking after each piece keeps the excess in
        // memory to one buffer at most.
        if (content.size() > limit) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return content;
}

std::string trimmedLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r')) text.pop_back();
    return text;
}

std::optional<std::uint32_t> i2cBusNumber(std::string_view name) {
    if (name.substr(0, 4) != "i2c-" || name.size() == 4) return std::nullopt;
    const auto digits = name.substr(4);
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The number must use up all the digits: "i2c-7" gives 7, while "i2c-7a" and a number beyond
    // 32 bits give nothing.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

bool isBuiltinConnectorName(std::string_view name) {
    return startsWithIgnoringCase(name, "eDP") || startsWithIgnoringCase(name, "LVDS") ||
           startsWithIgnoringCase(name, "DSI");
}

std::vector<DrmConnector> readDrmConnectors(const std::filesystem::path& drmClassFolder) {
    std::vector<DrmConnector> connectors;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list; an error on the way ends the scan with
    // the connectors found so far.
    for (std::filesystem::directory_iterator it(drmClassFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto folderName = it->path().filename().string();
        auto connectorName = connectorPart(folderName);
        if (!connectorName) continue;
        DrmConnector connector;
        connector.name = folderName;
        connector.connectorName = std::move(*connectorName);
        // The whole word is compared, so "disconnected" does not match, and an unreadable status
        // counts as not connected.
        connector.connected = trimmedLine(readSmallFile(it->path() / "status").value_or("")) == "connected";
        if (auto edid = readSmallFile(it->path() / "edid")) connector.edid.assign(edid->begin(), edid->end());
        std::error_code linkError;
        // Only the link's text is read: a target ending in "/i2c-4" gives bus 4, whether or not it
        // can be reached.
        const auto ddcTarget = std::filesystem::read_symlink(it->path() / "ddc", linkError);
        if (!linkError) connector.ddcBus = i2cBusNumber(ddcTarget.filename().string());
        connectors.push_back(std::move(connector));
    }
    // Directory order is unspecified, so sorting makes the result repeatable. Names compare as
    // text: "card0-DP-10" comes before "card0-DP-2".
    std::sort(connectors.begin(), connectors.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return connectors;
}

} // namespace ulvo::platform
