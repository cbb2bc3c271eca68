#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/AtomicFileWriter.h"

namespace ulvo::test {

// Writes nothing to disk: keeps what it was asked to write, and keeps it in `files` unless
// `failure` is set, which it then answers with instead (the file stays as it was).
class FakeAtomicFileWriter final : public platform::AtomicFileWriter {
public:
    struct Attempt {
        std::filesystem::path path;
        std::string bytes;
        bool operator==(const Attempt&) const = default;
    };

    std::optional<std::string> writeAtomically(const std::filesystem::path& path, const std::string& bytes) override {
        attempts.push_back({path, bytes});
        if (failure) return failure;
        files[path] = bytes;
        return std::nullopt;
    }

    // The reason every write fails with from now on; none writes.
    std::optional<std::string> failure;
    std::vector<Attempt> attempts;
    // What a successful write left at each path.
    std::map<std::filesystem::path, std::string> files;
};

} // namespace ulvo::test
