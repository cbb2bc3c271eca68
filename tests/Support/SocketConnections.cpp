#include "Support/SocketConnections.h"

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "Support/TempDir.h"

namespace ulvo::test {

namespace {

// The address of one connect() line of strace: a unix socket's path as strace prints it in
// sun_path="..." (with "@" before an abstract socket's name), any other address as its braces hold
// it, the whole line where it has neither.
std::string connectedAddress(const std::string& line) {
    const std::string unixPath = "sun_path=";
    if (const auto at = line.find(unixPath); at != std::string::npos) {
        auto start = at + unixPath.size();
        const bool abstract = start < line.size() && line[start] == '@';
        if (abstract) ++start;
        if (start < line.size() && line[start] == '"') {
            const auto end = line.find('"', start + 1);
            if (end != std::string::npos) return (abstract ? "@" : "") + line.substr(start + 1, end - start - 1);
        }
    }
    const auto open = line.find('{');
    const auto close = open == std::string::npos ? open : line.find('}', open);
    if (close != std::string::npos) return line.substr(open + 1, close - open - 1);
    return line;
}

} // namespace

CountedConnections countConnections(const std::string& socketPath, const std::vector<std::string>& argv,
                                    const std::map<std::string, std::string>& environment) {
    return countConnections(std::vector<std::string>{socketPath}, argv, environment);
}

CountedConnections countConnections(const std::vector<std::string>& socketPaths, const std::vector<std::string>& argv,
                                    const std::map<std::string, std::string>& environment) {
    CountedConnections counted;
    const std::filesystem::path strace = "/usr/bin/strace";
    if (::access(strace.c_str(), X_OK) != 0) {
        counted.why = "strace is not installed";
        counted.result = runCommand(argv, environment);
        return counted;
    }
    TempDir dir;
    const auto trace = dir / "connect.trace";
    std::vector<std::string> traced{strace.string(), "-f", "-qq", "-e", "trace=connect", "-o", trace.string(), "--"};
    traced.insert(traced.end(), argv.begin(), argv.end());
    // LeakSanitizer cannot run under ptrace and ends a sanitized build's process with an error of its
    // own; the traced run only counts connections, and the same command's untraced runs look for leaks.
    auto tracedEnvironment = environment;
    const auto given = environment.find("ASAN_OPTIONS");
    const char* inherited = std::getenv("ASAN_OPTIONS");
    std::string options = given != environment.end() ? given->second : (inherited ? inherited : "");
    tracedEnvironment["ASAN_OPTIONS"] = options + (options.empty() ? "" : ":") + "detect_leaks=0";
    counted.result = runCommand(traced, tracedEnvironment);
    std::ifstream lines(trace);
    if (!lines || counted.result.standardError.find("strace: ") != std::string::npos) {
        counted.why = "strace wrote no trace (tracing may not be permitted here): " + counted.result.standardError;
        return counted;
    }
    for (const auto& socketPath : socketPaths) counted.bySocket[socketPath] = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("connect(") == std::string::npos) continue;
        ++counted.bySocket[connectedAddress(line)];
    }
    if (!socketPaths.empty()) counted.connections = counted.bySocket[socketPaths.front()];
    return counted;
}

} // namespace ulvo::test
