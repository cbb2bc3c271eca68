/*
 * Lays out a complete ICC display profile in memory. makeDisplayProfileData() turns the adjustment
 * matrix into colorants, encodes eight tags, places them one after another while it writes the
 * table of their offsets, and fills in the header once the total size is known. The append helpers
 * grow a byte vector, while the put helpers overwrite bytes that must already exist.
 * identityBlend() measures how close the colorants are to singular, and invertibleColorants()
 * applies the blend it finds before anything is encoded.
 */
#include "Services/ICC/ICCProfileBuilder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

#include <unicode/utf8.h>

namespace ulvo::ICCProfileBuilder {
namespace {

constexpr double iccGamma = 2.2;
constexpr std::string_view fallbackDescription = "Ulvo Advanced Color";

void appendUInt16(ICCProfileBytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void appendUInt32(ICCProfileBytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void appendZeros(ICCProfileBytes& out, std::size_t count) {
    out.insert(out.end(), count, 0);
}

void append(ICCProfileBytes& out, const ICCProfileBytes& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Overwrites four bytes in place: the vector must already reach offset + 4.
void putUInt32(ICCProfileBytes& out, std::size_t offset, std::uint32_t value) {
    out[offset] = static_cast<std::uint8_t>(value >> 24);
    out[offset + 1] = static_cast<std::uint8_t>(value >> 16);
    out[offset + 2] = static_cast<std::uint8_t>(value >> 8);
    out[offset + 3] = static_cast<std::uint8_t>(value);
}

void put(ICCProfileBytes& out, std::size_t offset, const ICCProfileBytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The text's scalars as ASCII, "?" for each one that has no ASCII form; nothing when the text is
// not UTF-8.
std::optional<std::string> lossyASCII(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::string ascii;
    ascii.reserve(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 scalar = 0;
        // U8_NEXT moves offset past the whole sequence and gives a negative scalar for a malformed
        // one, so a three-byte Hangul syllable becomes a single "?".
        U8_NEXT(bytes, offset, length, scalar);
        if (scalar < 0) {
            return std::nullopt;
        }
        ascii += scalar < 0x80 ? static_cast<char>(scalar) : '?';
    }
    return ascii;
}

bool isFinite(const ColorMatrix3x3& matrix) {
    for (const auto& row : matrix.rows) {
        for (double value : row) {
            if (!std::isfinite(value)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

const ColorMatrix3x3& srgbD50RGBToXYZ() {
    static const ColorMatrix3x3 matrix{{{
        {0.4360747, 0.3850649, 0.1430804},
        {0.2225045, 0.7168786, 0.0606169},
        {0.0139322, 0.0971045, 0.7141733},
    }}};
    return matrix;
}

namespace {
// Expands along the first row. A result near zero means the three colorants lie almost in one
// plane, so XYZ cannot be turned back into RGB.
double iccColorantDeterminant(const ColorMatrix3x3& m) {
    const auto& r = m.rows;
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}
} // namespace

namespace {
// Works entry by entry: at a blend of 0.05, a diagonal 0.2 becomes 0.95 x 0.2 + 0.05 = 0.24 and an
// off-diagonal 0.2 becomes 0.19.
ColorMatrix3x3 blendedTowardsIdentity(const ColorMatrix3x3& matrix, double blend) {
    ColorMatrix3x3 adjusted;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            adjusted.rows[i][j] = (1 - blend) * matrix.rows[i][j] + (i == j ? blend : 0.0);
    return adjusted;
}
} // namespace

double identityBlend(const ColorMatrix3x3& rgbAdjustmentMatrix) {
    const auto& srgb = srgbD50RGBToXYZ();
    // Steps of 1/200: the first blend that is far enough from singular. A blend of 1 is the
    // identity, whose determinant (sRGB's, about 0.16) always is.
    int step = 0;
    // Each blend starts again from the original matrix, so the steps do not compound. For a full
    // grayscale that keeps white, the determinant is about 0.1615 x blend squared: step 9 (0.045)
    // gives 0.00033, still under 0.0004, and step 10 (0.05) gives 0.000404, which ends the loop. A
    // NaN determinant ends it too, because the comparison is false.
    for (auto colorants = srgb.multiplied(rgbAdjustmentMatrix);
         step < 200 && std::abs(iccColorantDeterminant(colorants)) < minimumColorantDeterminant;) {
        ++step;
        colorants = srgb.multiplied(blendedTowardsIdentity(rgbAdjustmentMatrix, step / 200.0));
    }
    return step / 200.0;
}

ColorMatrix3x3 invertibleColorants(const ColorMatrix3x3& rgbAdjustmentMatrix) {
    const double blend = identityBlend(rgbAdjustmentMatrix);
    const auto& srgb = srgbD50RGBToXYZ();
    return srgb.multiplied(blend == 0 ? rgbAdjustmentMatrix : blendedTowardsIdentity(rgbAdjustmentMatrix, blend));
}

ICCProfileBytes signatureData(std::string_view text) {
    ICCProfileBytes out(4, ' ');
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i) {
        out[i] = static_cast<std::uint8_t>(text[i]);
    }
    return out;
}

ICCProfileBytes s15Fixed16Number(double value) {
    double scaled = std::round(value * 65536.0);
    // NaN has to go before the clamp and the cast: it compares false with both limits, and
    // converting it to an integer is undefined.
    if (std::isnan(scaled)) {
        scaled = 0;
    }
    scaled = std::clamp(scaled, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                        static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    ICCProfileBytes out;
    // A negative double has no defined conversion to unsigned, hence the signed step: -0.5 becomes
    // -32768, stored as FF FF 80 00. The white point's 0.9642 becomes 63190, stored as 00 00 F6
    // D6.
    appendUInt32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)));
    return out;
}

ICCProfileBytes xyzNumber(const std::array<double, 3>& xyz) {
    ICCProfileBytes out;
    for (double component : xyz) {
        append(out, s15Fixed16Number(component));
    }
    return out;
}

ICCProfileBytes xyzTag(const std::array<double, 3>& xyz) {
    ICCProfileBytes out = signatureData("XYZ ");
    appendZeros(out, 4);
    append(out, xyzNumber(xyz));
    return out;
}

ICCProfileBytes curveTag(double gamma) {
    double scaled = std::round(gamma * 256.0);
    if (std::isnan(scaled)) {
        scaled = 1;
    }
    // The entry is a 16-bit number with 8 fraction bits: 2.2 x 256 = 563.2 has been rounded to
    // 563, stored as 02 33. A zero or negative gamma ends at 1, which reads as 1/256.
    scaled = std::clamp(scaled, 1.0, 65535.0);
    ICCProfileBytes out = signatureData("curv");
    appendZeros(out, 4);
    appendUInt32(out, 1);
    appendUInt16(out, static_cast<std::uint16_t>(scaled));
    appendZeros(out, 2);
    return out;
}

ICCProfileBytes textDescriptionTag(std::string_view text) {
    const std::string ascii = lossyASCII(text).value_or(std::string(fallbackDescription));
    ICCProfileBytes out = signatureData("desc");
    appendZeros(out, 4);
    // The count covers the terminator: the 19 characters of the fallback text give 20, and its
    // whole tag takes 44 bytes.
    appendUInt32(out, static_cast<std::uint32_t>(ascii.size() + 1));
    out.insert(out.end(), ascii.begin(), ascii.end());
    appendZeros(out, 1); // terminator
    appendZeros(out, 4); // Unicode language code
    appendZeros(out, 4); // Unicode count
    appendZeros(out, 2); // ScriptCode code
    appendZeros(out, 1); // ScriptCode count
    appendZeros(out, 1);
    appendZeros(out, (4 - out.size() % 4) % 4);
    return out;
}

ICCProfileBytes dateTimeData(Date date) {
    using namespace std::chrono;
    std::uint16_t year = 2026, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    // Rounding down rather than towards zero keeps the time of day from going negative before
    // 1970: one second before that year is 31 December 1969, 23:59:59.
    const auto midnight = floor<days>(date);
    const year_month_day calendarDate{midnight};
    const int civilYear = static_cast<int>(calendarDate.year());
    if (calendarDate.ok() && civilYear >= 0 && civilYear <= std::numeric_limits<std::uint16_t>::max()) {
        const hh_mm_ss<seconds> time{floor<seconds>(date - midnight)};
        year = static_cast<std::uint16_t>(civilYear);
        month = static_cast<std::uint16_t>(static_cast<unsigned>(calendarDate.month()));
        day = static_cast<std::uint16_t>(static_cast<unsigned>(calendarDate.day()));
        hour = static_cast<std::uint16_t>(time.hours().count());
        minute = static_cast<std::uint16_t>(time.minutes().count());
        second = static_cast<std::uint16_t>(time.seconds().count());
    }
    ICCProfileBytes out;
    for (std::uint16_t value : {year, month, day, hour, minute, second}) {
        appendUInt16(out, value);
    }
    return out;
}

ICCProfileBytes currentDateTimeData(const Clock& clock) {
    return dateTimeData(clock.now());
}

std::optional<ICCProfileBytes> makeDisplayProfileData(std::string_view description,
                                                      const ColorMatrix3x3& rgbAdjustmentMatrix, const Clock& clock) {
    if (!isFinite(rgbAdjustmentMatrix)) {
        return std::nullopt;
    }
    const auto colorants = invertibleColorants(rgbAdjustmentMatrix);
    // Even finite inputs can overflow on the way.
    if (!isFinite(colorants)) {
        return std::nullopt;
    }
    const auto column = [&](std::size_t j) {
        return std::array<double, 3>{colorants.rows[0][j], colorants.rows[1][j], colorants.rows[2][j]};
    };

    const std::pair<std::string_view, ICCProfileBytes> tags[] = {
        {"desc", textDescriptionTag(description)},
        {"wtpt", xyzTag(d50White)},
        {"rXYZ", xyzTag(column(0))},
        {"gXYZ", xyzTag(column(1))},
        {"bXYZ", xyzTag(column(2))},
        {"rTRC", curveTag(iccGamma)},
        {"gTRC", curveTag(iccGamma)},
        {"bTRC", curveTag(iccGamma)},
    };
    // tagCount also fixes tagDataStart, so a tag added to the list alone would leave every stored
    // offset 12 bytes short of its data.
    static_assert(std::size(tags) == tagCount);

    ICCProfileBytes table;
    ICCProfileBytes data;
    // Counts from the start of the profile, not of data: 128 + 4 + 8 x 12 = 228. The 64-bit type
    // lets the size check below see a value past the 32-bit limit instead of a wrapped one.
    std::uint64_t offset = tagDataStart;
    for (const auto& [signature, bytes] : tags) {
        // Padding goes between tags and is left out of their stored sizes. The encoders used here
        // already return multiples of 4, so it matters only for a tag of another length.
        if (const auto misalignment = offset % 4; misalignment != 0) {
            appendZeros(data, 4 - misalignment);
            offset += 4 - misalignment;
        }
        if (offset + bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
        append(table, signatureData(signature));
        appendUInt32(table, static_cast<std::uint32_t>(offset));
        appendUInt32(table, static_cast<std::uint32_t>(bytes.size()));
        append(data, bytes);
        offset += bytes.size();
    }

    ICCProfileBytes profile(headerSize, 0);
    // offset has ended at the size of the whole profile; with the fallback description that is 228
    // + 44 + 4 x 20 + 3 x 16 = 400.
    putUInt32(profile, 0, static_cast<std::uint32_t>(offset));
    put(profile, 8, {0x02, 0x10, 0x00, 0x00});
    put(profile, 12, signatureData("mntr"));
    put(profile, 16, signatureData("RGB "));
    put(profile, 20, signatureData("XYZ "));
    put(profile, creationDateOffset, currentDateTimeData(clock));
    put(profile, 36, signatureData("acsp"));
    put(profile, 40, signatureData("APPL"));
    // Flags, manufacturer, model, attributes and the perceptual rendering intent stay zero.
    put(profile, 68, xyzNumber(d50White));
    put(profile, 80, signatureData("ULVO"));

    // The order is fixed by the offsets already written: the count at byte 128, the table at 132
    // and the data at 228.
    appendUInt32(profile, static_cast<std::uint32_t>(tagCount));
    append(profile, table);
    append(profile, data);
    return profile;
}

} // namespace ulvo::ICCProfileBuilder
