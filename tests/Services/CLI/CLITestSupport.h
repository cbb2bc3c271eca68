#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Services/CLI/CLIEnvironment.h"

namespace ulvo::test {

// Keeps every text handed to the two output writers, one entry per write.
struct CapturedCLIOutput {
    std::vector<std::string> outputWrites;
    std::vector<std::string> errorWrites;

    std::string output() const { return joined(outputWrites); }
    std::string error() const { return joined(errorWrites); }

private:
    static std::string joined(const std::vector<std::string>& writes) {
        std::string text;
        for (const auto& write : writes) text += write;
        return text;
    }
};

// An environment whose writers record into `captured`; every other member is left empty for
// the test to fill.
inline CLIEnvironment capturingEnvironment(const std::shared_ptr<CapturedCLIOutput>& captured) {
    CLIEnvironment environment;
    environment.standardOutput = [captured](std::string_view text) {
        captured->outputWrites.emplace_back(text);
        return true;
    };
    environment.standardError = [captured](std::string_view text) {
        captured->errorWrites.emplace_back(text);
        return true;
    };
    return environment;
}

} // namespace ulvo::test
