/*
 * Collects the text of a source tree by a worklist that starts from a directory walk and grows
 * through includes. The walk queues files by extension; each file taken from the queue is stored
 * and then handed to the caller's include resolver, whose targets join the queue. The result map
 * doubles as the record of what has been read, so include cycles end.
 */
#include "Support/SourceLayering/SourceFiles.h"

#include <fstream>
#include <iterator>
#include <set>

namespace ulvo::test::layering {
namespace {

namespace fs = std::filesystem;

const std::set<std::string>& compiledExtensions() {
    static const std::set<std::string> extensions = {".c", ".cc", ".cpp", ".cxx", ".c++", ".C", ".cppm", ".ixx"};
    return extensions;
}

const std::set<std::string>& headerExtensions() {
    static const std::set<std::string> extensions = {".h",   ".hh",  ".hpp", ".hxx", ".h++", ".H",  ".inl",
                                                     ".ipp", ".tpp", ".tcc", ".txx", ".inc", ".def"};
    return extensions;
}

std::string extensionOf(const std::string& path) {
    return fs::path(path).extension().string();
}

std::string wholeFile(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

} // namespace

bool isCompiledSourcePath(const std::string& path) {
    return compiledExtensions().count(extensionOf(path)) != 0;
}

// Defined as the negation, so a path with an unlisted extension or none counts as a header:
// "data/table.txt" gives true here although the directory walk would not pick it up by itself.
bool isHeaderPath(const std::string& path) {
    return !isCompiledSourcePath(path);
}

SourceFiles sourceFilesUnder(
    const fs::path& sourceRoot,
    const std::function<std::vector<std::string>(const std::string& path, const std::string& text)>& includedFiles) {
    SourceFiles files;
    std::vector<std::string> unread;
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot)) {
        if (!entry.is_regular_file()) continue;
        const std::string extension = entry.path().extension().string();
        if (compiledExtensions().count(extension) || headerExtensions().count(extension))
            unread.push_back(entry.path().lexically_relative(sourceRoot).generic_string());
    }
    while (!unread.empty()) {
        const std::string path = std::move(unread.back());
        unread.pop_back();
        // A path can be queued twice, by the walk and by an includer read before it, or by two
        // includers.
        if (files.count(path)) continue;
        // Stored before its includes are resolved, so a file that includes itself is not queued
        // again. The reference stays valid because map nodes do not move.
        const std::string& text = files.emplace(path, wholeFile(sourceRoot / path)).first->second;
        for (auto& target : includedFiles(path, text))
            if (!files.count(target) && fs::is_regular_file(sourceRoot / target)) unread.push_back(std::move(target));
    }
    return files;
}

} // namespace ulvo::test::layering
