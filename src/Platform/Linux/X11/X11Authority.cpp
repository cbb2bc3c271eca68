/*
 * Finds the cookie a client needs to be let in by an X server. The file is read whole into memory
 * first, and one forward-only reader then takes it apart entry by entry. Each entry is a family
 * number followed by four length-prefixed fields, so an entry can only be found by reading every
 * one before it. The first entry that fits wins, and a malformed one ends the search with nothing.
 */
#include "Platform/Linux/X11/X11Authority.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo::platform {

namespace {
constexpr const char* cookieScheme = "MIT-MAGIC-COOKIE-1";

// Keeps offset_ at or below the size of the bytes: it moves only after a check that enough are
// left. The unsigned subtractions below rely on this, as they would wrap to a huge count
// otherwise.
class EntryReader {
public:
    explicit EntryReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    bool done() const { return offset_ >= bytes_.size(); }
    std::optional<std::uint16_t> number() {
        if (bytes_.size() - offset_ < 2) return std::nullopt;
        // Most significant byte first whatever the machine: the bytes 1 and 0 give 1 * 256 + 0 =
        // 256, the local family.
        const auto value = static_cast<std::uint16_t>(bytes_[offset_] << 8 | bytes_[offset_ + 1]);
        offset_ += 2;
        return value;
    }
    // A field: its length (two bytes, most significant first), then its bytes.
    std::optional<std::vector<std::uint8_t>> field() {
        const auto length = number();
        // A length of zero is valid and gives an empty vector, which is not the same as nothing.
        if (!length || bytes_.size() - offset_ < *length) return std::nullopt;
        std::vector<std::uint8_t> value(bytes_.begin() + static_cast<std::ptrdiff_t>(offset_),
                                        bytes_.begin() + static_cast<std::ptrdiff_t>(offset_ + *length));
        offset_ += *length;
        return value;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};
} // namespace

// The bytes of the authority file when it is a regular file within the bound; nothing otherwise.
// Opened without waiting (a named pipe put in its place answers nothing) and read only as far as
// the bound and one byte more, so that a file that grows while it is read is refused too.
std::optional<std::vector<std::uint8_t>> x11AuthorityFileBytes(const std::filesystem::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) return std::nullopt;
    struct stat status {};
    std::optional<std::vector<std::uint8_t>> bytes;
    // Asks the open descriptor, not the path, so that the file checked is the file read even if
    // the path is replaced in between.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uintmax_t>(status.st_size) <= maximumX11AuthorityFileBytes) {
        std::vector<std::uint8_t> read(static_cast<std::size_t>(status.st_size) + 1);
        std::size_t filled = 0;
        bool failed = false;
        while (filled < read.size()) {
            const auto count = ::read(descriptor, read.data() + filled, read.size() - filled);
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) failed = true;
            // Zero is the end of the file. One that shrank since fstat() is still accepted, cut to
            // what was read.
            if (count <= 0) break;
            filled += static_cast<std::size_t>(count);
        }
        if (!failed && filled <= maximumX11AuthorityFileBytes) {
            read.resize(filled);
            bytes = std::move(read);
        }
    }
    ::close(descriptor);
    return bytes;
}

std::optional<X11Authorisation> readX11Authorisation(const std::filesystem::path& file, X11AuthorityFamily family,
                                                     const std::string& address, int displayNumber) {
    auto bytes = x11AuthorityFileBytes(file);
    if (!bytes) return std::nullopt;
    EntryReader reader(std::move(*bytes));
    const std::string wantedNumber = std::to_string(displayNumber);
    while (!reader.done()) {
        const auto entryFamily = reader.number();
        auto entryAddress = reader.field();
        auto entryNumber = reader.field();
        auto name = reader.field();
        auto data = reader.field();
        // Checked only after all five reads: a read that fails leaves the later ones starting at
        // the wrong place, so the whole entry is dropped and no further entry can be located.
        if (!entryFamily || !entryAddress || !entryNumber || !name || !data) return std::nullopt;
        const bool addressMatches = *entryFamily == static_cast<std::uint16_t>(X11AuthorityFamily::wild) ||
                                    (*entryFamily == static_cast<std::uint16_t>(family) &&
                                     std::string(entryAddress->begin(), entryAddress->end()) == address);
        // The number is stored as decimal text: display 10 matches "10", but not "010".
        const bool numberMatches =
            entryNumber->empty() || std::string(entryNumber->begin(), entryNumber->end()) == wantedNumber;
        // An entry that fits but names another scheme is passed over, and the search goes on.
        if (addressMatches && numberMatches && std::string(name->begin(), name->end()) == cookieScheme)
            return X11Authorisation{cookieScheme, std::move(*data)};
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> x11AuthorityFile() {
    // A variable that is set but empty counts as unset. Whether the file exists is left to the
    // reading.
    if (const char* named = std::getenv("XAUTHORITY"); named && *named) return std::filesystem::path(named);
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".Xauthority";
    return std::nullopt;
}

} // namespace ulvo::platform
