#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace ulvo::fuzz {

// Stops the run when a property every input must keep is broken: libFuzzer records the input as
// a crash, and the seed driver fails its test. `what` names the property.
inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}

// Values taken one after another from the front of an input, for targets whose parser reads
// records rather than one stream of bytes: the input says what each field holds, so libFuzzer's
// mutations reach every field. An input that runs out gives zeros and empty texts.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return offset_ >= size_; }

    template <typename Integer>
    Integer integer() {
        static_assert(std::is_integral_v<Integer>);
        std::make_unsigned_t<Integer> value = 0;
        for (std::size_t i = 0; i < sizeof(Integer) && offset_ < size_; ++i)
            value = static_cast<std::make_unsigned_t<Integer>>(value << 8 | data_[offset_++]);
        return static_cast<Integer>(value);
    }
    bool boolean() { return (integer<std::uint8_t>() & 1) != 0; }
    // A number in [0, limit].
    std::size_t upTo(std::size_t limit) { return limit == 0 ? 0 : integer<std::uint16_t>() % (limit + 1); }
    // Any double, NaN and infinities included.
    double number() {
        const auto bits = integer<std::uint64_t>();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A text of at most `limit` bytes: its length (one byte), then its bytes.
    std::string text(std::size_t limit = 255) {
        const std::size_t length = std::min<std::size_t>(integer<std::uint8_t>(), limit);
        const std::size_t taken = std::min(length, size_ - std::min(offset_, size_));
        std::string value(reinterpret_cast<const char*>(data_) + offset_, taken);
        offset_ += taken;
        return value;
    }
    // Everything not taken yet.
    std::string_view rest() {
        const std::size_t from = std::min(offset_, size_);
        offset_ = size_;
        return {reinterpret_cast<const char*>(data_) + from, size_ - from};
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

} // namespace ulvo::fuzz
