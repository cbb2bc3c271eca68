/*
 * Reads ICC profile bytes far enough to tell which tags are readable and whether conversion to and
 * from standard RGB is possible, without converting any color. open() checks the header and the
 * tag table and hands both bytes and table to a SimulatedOpenedProfile, which examines tag
 * contents on demand. The conversion checks build on readsTag(), which checks a tag's place before
 * its contents.
 */
#include "Platform/Simulated/SimulatedColorProfileEngine.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ulvo::platform::sim {
namespace {

// A four-byte tag count follows the header, then the entries, each a signature, an offset and a
// size of four bytes. The first entry therefore starts at byte 132.
constexpr std::size_t profileHeaderSize = 128;
constexpr std::size_t profileTagEntrySize = 12;
// Below this determinant a colorant matrix counts as singular.
constexpr double singularColorantDeterminant = 1e-4;

// Does no bounds check: the caller must know that four bytes exist from this position. Widening
// each byte before the shift keeps the top one out of signed arithmetic.
std::uint32_t bigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

std::string fourCharacters(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

// Taken from the table as written; the offset counts from the start of the profile, and readsTag()
// checks the range.
struct ProfileTagPlace {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// Owns its bytes, so it does not depend on the caller's buffer. Tags are checked when asked for,
// which lets a profile with one bad tag still open.
class SimulatedOpenedProfile final : public OpenedColorProfile {
public:
    SimulatedOpenedProfile(std::vector<std::uint8_t> bytes, std::map<std::string, ProfileTagPlace> tags)
        : bytes_(std::move(bytes)), tags_(std::move(tags)) {}

    bool readsTag(std::string_view signature) override {
        const auto found = tags_.find(std::string(signature));
        if (found == tags_.end()) {
            complaint_ = "Tag '" + std::string(signature) + "' not found";
            return false;
        }
        const auto [offset, size] = found->second;
        // The sum is made in 64 bits: offset 0xFFFFFFF8 plus size 16 would wrap to 8 in 32 bits
        // and pass. The minimum of 8 bytes makes sure the type signature can be read next.
        if (std::uint64_t{offset} + size > bytes_.size() || size < 8) {
            complaint_ = "Tag '" + std::string(signature) + "' lies outside the profile";
            return false;
        }
        if (!contentsFit(fourCharacters(bytes_, offset), offset, size)) {
            complaint_ = "Bad tag '" + std::string(signature) + "'";
            return false;
        }
        return true;
    }

    Conversion convertsToStandardRGB() override {
        return colorants() && readsTag("rTRC") && readsTag("gTRC") && readsTag("bTRC") ? Conversion::converts
                                                                                       : Conversion::refused;
    }

    Conversion convertsFromStandardRGB() override {
        // Success here also proves that colorants() has a value, which the next line dereferences.
        if (convertsToStandardRGB() != Conversion::converts) return Conversion::refused;
        const auto m = *colorants();
        const double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                                   m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                                   m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        // The way back needs the inverse of the matrix. Two equal colorants, for example, give a
        // determinant of 0 and no inverse.
        if (std::abs(determinant) < singularColorantDeterminant) {
            complaint_ = "Colorant matrix is singular";
            return Conversion::refused;
        }
        return Conversion::converts;
    }

    std::string lastComplaint() const override { return complaint_; }

private:
    // Whether a tag of `type` at `offset` holds all its declared contents within `size` bytes.
    bool contentsFit(const std::string& type, std::uint32_t offset, std::uint32_t size) const {
        // Positions count from the start of the tag, and one past its declared size gives nothing.
        // Reading at offset + at relies on readsTag() having checked the tag's range first.
        const auto field = [&](std::uint32_t at) -> std::optional<std::uint32_t> {
            if (std::uint64_t{at} + 4 > size) return std::nullopt;
            return bigEndian32(bytes_, offset + at);
        };
        // Eight leading bytes and three four-byte numbers make 20.
        if (type == "XYZ ") return size >= 20;
        if (type == "text") return true;
        if (type == "curv") {
            // A curve's two-byte entries start at byte 12, so 1024 of them need 12 + 2048 = 2060
            // bytes.
            const auto count = field(8);
            return count && 12 + std::uint64_t{*count} * 2 <= size;
        }
        if (type == "para") {
            // Number of four-byte parameters for each function type. Type 3 has 5 and needs 12 +
            // 20 = 32 bytes.
            static constexpr std::array<std::uint32_t, 5> parameters{1, 3, 4, 5, 7};
            // Needed before the direct byte reads below, which do not go through field().
            if (size < 12) return false;
            const std::uint32_t function = (std::uint32_t{bytes_[offset + 8]} << 8) | bytes_[offset + 9];
            return function < parameters.size() && 12 + std::uint64_t{parameters[function]} * 4 <= size;
        }
        if (type == "desc") {
            const auto length = field(8);
            return length && 12 + std::uint64_t{*length} <= size;
        }
        if (type == "mluc") {
            const auto records = field(8);
            const auto recordSize = field(12);
            // Two records need 16 + 24 = 40 bytes. Once the table is known to fit, the loop is
            // bounded and its 32-bit positions cannot wrap.
            if (!records || !recordSize || *recordSize != 12 || 16 + std::uint64_t{*records} * 12 > size) return false;
            for (std::uint32_t i = 0; i < *records; ++i) {
                // Length and position of one record's text, the position counted from the start of
                // the tag.
                const auto length = field(16 + i * 12 + 4);
                const auto at = field(16 + i * 12 + 8);
                if (!length || !at || std::uint64_t{*at} + *length > size) return false;
            }
            return true;
        }
        // A tag of another type is reported as bad, even when its range is valid.
        return false;
    }

    // The colorant matrix (rows X, Y, Z; columns R, G, B), when the three colorants read.
    std::optional<std::array<std::array<double, 3>, 3>> colorants() {
        std::array<std::array<double, 3>, 3> m{};
        const char* const names[] = {"rXYZ", "gXYZ", "bXYZ"};
        for (int column = 0; column < 3; ++column) {
            // The type must be checked as well: only "XYZ " promises the 20 bytes that the loop
            // below reads.
            if (!readsTag(names[column]) || fourCharacters(bytes_, tags_.at(names[column]).offset) != "XYZ ")
                return std::nullopt;
            const auto at = tags_.at(names[column]).offset + 8;
            // The values are signed with 16 fraction bits: 0x00010000 gives 1.0 and 0xFFFF8000
            // gives -0.5.
            for (int row = 0; row < 3; ++row)
                m[row][column] = static_cast<std::int32_t>(bigEndian32(bytes_, at + 4 * row)) / 65536.0;
        }
        return m;
    }

    std::vector<std::uint8_t> bytes_;
    std::map<std::string, ProfileTagPlace> tags_;
    // Holds the latest failure; a later success does not clear it.
    std::string complaint_;
};

} // namespace

std::unique_ptr<OpenedColorProfile> SimulatedColorProfileEngine::open(std::span<const std::uint8_t> bytes) const {
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    // The size test comes first, so that the signature and the tag count can be read.
    if (copy.size() < profileHeaderSize + 4 || fourCharacters(copy, 36) != "acsp") return nullptr;
    const std::uint64_t count = bigEndian32(copy, profileHeaderSize);
    // With a 64-bit count the product cannot wrap, so a huge count is refused here before the
    // loop.
    if (profileHeaderSize + 4 + count * profileTagEntrySize > copy.size()) return nullptr;
    std::map<std::string, ProfileTagPlace> tags;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t at = profileHeaderSize + 4 + static_cast<std::size_t>(i) * profileTagEntrySize;
        // A signature that appears twice makes the whole profile unreadable.
        if (!tags.emplace(fourCharacters(copy, at), ProfileTagPlace{bigEndian32(copy, at + 4), bigEndian32(copy, at + 8)})
                 .second)
            return nullptr;
    }
    return std::make_unique<SimulatedOpenedProfile>(std::move(copy), std::move(tags));
}

} // namespace ulvo::platform::sim
