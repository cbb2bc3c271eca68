#pragma once

#include <string>

namespace ulvo {

// A folder or file of generated profiles that could not be created or written, with the
// system's own account of why (the path and the operating system's reason).
struct GeneratedProfileFileSystemError {
    std::string message;

    std::string errorDescription() const { return message; }

    bool operator==(const GeneratedProfileFileSystemError&) const = default;
};

} // namespace ulvo
