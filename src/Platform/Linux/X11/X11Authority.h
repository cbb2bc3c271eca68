#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ulvo::platform {

// What a client sends in the connection setup to be let in.
struct X11Authorisation {
    std::string name;
    std::vector<std::uint8_t> data;
    bool operator==(const X11Authorisation&) const = default;
};

// The address families an authority file names a server by.
enum class X11AuthorityFamily : std::uint16_t {
    internet = 0,
    internet6 = 6,
    // The host's own name: a local socket, or TCP to the loopback address.
    local = 256,
    // Any address.
    wild = 65535,
};

// The most an authority file may hold to be read. A desktop's file names a few servers in a few
// hundred bytes; the bound keeps a file that is not one (a huge file, a device such as /dev/zero
// named by $XAUTHORITY) from being read into memory whole.
inline constexpr std::size_t maximumX11AuthorityFileBytes = 1024 * 1024;

// The cookie (MIT-MAGIC-COOKIE-1, the only scheme read) that the authority file at `file` holds
// for display number `displayNumber` at `address` of `family`, as the X client library chooses
// it: the first entry whose family and address match (or that is a wildcard) and whose display
// number matches (or is empty). Nothing when the file is missing or unreadable, or holds no such
// entry: the server may let the client in without one. A truncated entry ends the reading. Only a
// regular file of at most maximumX11AuthorityFileBytes is read; any other gives nothing.
std::optional<X11Authorisation> readX11Authorisation(const std::filesystem::path& file, X11AuthorityFamily family,
                                                     const std::string& address, int displayNumber);

// The authority file the X client library reads: $XAUTHORITY, else $HOME/.Xauthority; nothing
// when neither is set.
std::optional<std::filesystem::path> x11AuthorityFile();

} // namespace ulvo::platform
