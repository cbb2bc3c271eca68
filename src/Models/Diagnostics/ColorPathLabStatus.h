#pragma once

#include <string>

namespace ulvo {

// One status line of a lab experiment.
struct ColorPathLabStatus {
    enum class Scope {
        transferTable,
        colorProfile,
    };

    enum class Kind {
        working,
        information,
        success,
        warning,
        failure,
    };

    Scope scope = Scope::transferTable;
    Kind kind = Kind::information;
    std::string message;

    bool operator==(const ColorPathLabStatus&) const = default;
};

} // namespace ulvo
