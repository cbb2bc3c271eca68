// GNOME's answer to GetCurrentState (org.gnome.Mutter.DisplayConfig), as the GNOME backend reads
// it: whatever owns that name on the session bus answers, in any layout it likes.
//
// The input says how to build a message: mostly GNOME's own layout, with counts, values and
// property names from the input, and now and then another type where GNOME's has one, so that
// the reader meets both answers that are nearly right and answers that are wrong anywhere.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/socket.h>

#include <systemd/sd-bus.h>

#include "FuzzCheck.h"
#include "Platform/Linux/Gnome/MutterStateMessage.h"

namespace {

using ulvo::fuzz::FuzzInput;
using ulvo::fuzz::require;

constexpr std::string_view gnomeStateSignature = "ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv}";

// Where the complete type that starts at `at` ends.
std::size_t gnomeCompleteTypeEnd(std::string_view signature, std::size_t at) {
    if (at >= signature.size()) return at;
    const char type = signature[at];
    if (type == 'a') return gnomeCompleteTypeEnd(signature, at + 1);
    if (type == '(' || type == '{') {
        const char close = type == '(' ? ')' : '}';
        std::size_t next = at + 1;
        while (next < signature.size() && signature[next] != close) next = gnomeCompleteTypeEnd(signature, next);
        return next + 1;
    }
    return at + 1;
}

// Valid UTF-8 without NUL, as sd-bus takes a string: the input's bytes, each outside ASCII
// replaced; or a property name GNOME uses, so that the reader's names are met often.
std::string gnomeText(FuzzInput& input) {
    static constexpr const char* names[] = {"is-current",
                                            "is-preferred",
                                            "is-interlaced",
                                            "is-builtin",
                                            "display-name",
                                            "layout-mode",
                                            "supports-changing-layout-mode",
                                            "global-scale-required"};
    const auto choice = input.integer<std::uint8_t>();
    if (choice < 64) return names[choice % 8];
    auto text = input.text(32);
    for (auto& character : text)
        if (character <= 0 || character > 0x7E) character = '?';
    return text;
}

class GnomeMessageBuilder {
public:
    GnomeMessageBuilder(sd_bus_message* message, FuzzInput& input) : message_(message), input_(input) {}

    // Appends one value of each complete type of `signature`; false when sd-bus refused.
    bool append(std::string_view signature, int depth) {
        for (std::size_t at = 0; at < signature.size();) {
            const auto end = gnomeCompleteTypeEnd(signature, at);
            if (!appendOne(mutated(signature.substr(at, end - at), depth), depth)) return false;
            at = end;
        }
        return true;
    }

private:
    // Now and then another type in the place of the one GNOME sends.
    std::string mutated(std::string_view type, int depth) {
        const auto choice = input_.integer<std::uint8_t>();
        if (choice < 248 || depth > 6) return std::string(type);
        static constexpr const char* others[] = {"u", "s", "b", "d", "i", "as", "(ii)", "a{sv}"};
        return others[choice % 8];
    }

    bool appendOne(const std::string& type, int depth) {
        const char kind = type[0];
        switch (kind) {
        case 'a': {
            const auto element = type.substr(1);
            if (sd_bus_message_open_container(message_, 'a', element.c_str()) < 0) return false;
            // Few entries deep down, so that an input builds a message of a sensible size.
            const std::size_t count = depth > 4 ? 0 : input_.upTo(3);
            for (std::size_t i = 0; i < count; ++i)
                if (!appendElement(element, depth + 1)) return false;
            return sd_bus_message_close_container(message_) >= 0;
        }
        case '(': {
            const auto contents = type.substr(1, type.size() - 2);
            if (sd_bus_message_open_container(message_, 'r', contents.c_str()) < 0) return false;
            return append(contents, depth + 1) && sd_bus_message_close_container(message_) >= 0;
        }
        case 'v': {
            static constexpr const char* contents[] = {"b", "u", "s", "i", "d", "as", "(ii)", "a{sv}"};
            const char* chosen = contents[input_.integer<std::uint8_t>() % 8];
            if (sd_bus_message_open_container(message_, 'v', chosen) < 0) return false;
            return append(chosen, depth + 1) && sd_bus_message_close_container(message_) >= 0;
        }
        case 's': {
            const auto text = gnomeText(input_);
            return sd_bus_message_append_basic(message_, 's', text.c_str()) >= 0;
        }
        case 'b': {
            const int value = input_.boolean() ? 1 : 0;
            return sd_bus_message_append_basic(message_, 'b', &value) >= 0;
        }
        case 'd': {
            const double value = input_.number();
            return sd_bus_message_append_basic(message_, 'd', &value) >= 0;
        }
        case 'i': {
            const auto value = input_.integer<std::int32_t>();
            return sd_bus_message_append_basic(message_, 'i', &value) >= 0;
        }
        case 'u': {
            const auto value = input_.integer<std::uint32_t>();
            return sd_bus_message_append_basic(message_, 'u', &value) >= 0;
        }
        default: return false;
        }
    }

    // An array's element: a dictionary entry, or any other complete type.
    bool appendElement(const std::string& element, int depth) {
        if (element[0] != '{') return appendOne(element, depth);
        const auto contents = element.substr(1, element.size() - 2);
        if (sd_bus_message_open_container(message_, 'e', contents.c_str()) < 0) return false;
        return append(contents, depth + 1) && sd_bus_message_close_container(message_) >= 0;
    }

    sd_bus_message* message_;
    FuzzInput& input_;
};

// A connection that is never used to send: sd-bus makes messages only for a bus that has
// started, so this one talks to one end of a socket pair nobody reads.
sd_bus* gnomeMessageBus() {
    static sd_bus* bus = [] {
        int sockets[2];
        require(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) == 0, "a socket pair can be made");
        sd_bus* made = nullptr;
        require(sd_bus_new(&made) >= 0 && sd_bus_set_fd(made, sockets[0], sockets[0]) >= 0 && sd_bus_start(made) >= 0,
                "a bus to make messages on can be set up");
        return made;
    }();
    return bus;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto library = ulvo::platform::SdBusLibrary::shared();
    require(library != nullptr, "libsystemd can be loaded");
    FuzzInput input(data, size);
    sd_bus_message* message = nullptr;
    if (sd_bus_message_new_signal(gnomeMessageBus(), &message, "/org/gnome/Mutter/DisplayConfig",
                                  "org.gnome.Mutter.DisplayConfig", "GetCurrentState") < 0)
        return 0;
    GnomeMessageBuilder builder(message, input);
    static std::uint64_t cookie = 0;
    if (builder.append(gnomeStateSignature, 0) && sd_bus_message_seal(message, ++cookie, 0) >= 0 &&
        sd_bus_message_rewind(message, 1) >= 0) {
        const auto state = ulvo::platform::readMutterStateMessage(*library, message);
        if (state) {
            // Every logical monitor's rotation is one GNOME names, whatever number was sent.
            for (const auto& logical : state->logicalMonitors)
                require(ulvo::platform::mutterTransformFromRawValue(ulvo::platform::rawValue(logical.transform))
                            .has_value(),
                        "a logical monitor's transform is one GNOME names");
            // The state GNOME shows can be named again as a configuration (quoting its serial).
            const auto config = ulvo::platform::mutterConfigFromState(*state);
            require(config.serial == state->serial, "the configuration quotes the state's serial");
            ulvo::platform::mutterConfigProblem(config, *state);
        }
    }
    sd_bus_message_unref(message);
    return 0;
}
