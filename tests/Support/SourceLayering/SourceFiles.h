#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Support/SourceLayering/LayeringRules.h"

// What the layering rules read of a tree: its source files by path, and the helpers the rules share.
namespace ulvo::test::layering {

// The text of every file the compiler may read, by its path from the tree's root.
using SourceFiles = std::map<std::string, std::string>;

inline bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

inline bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A file that is compiled on its own (.c .cc .cpp .cxx .c++ .C .cppm .ixx).
bool isCompiledSourcePath(const std::string& path);

// A file that is included rather than compiled: a header of any extension (.h .hh .hpp .hxx .inl
// .ipp .tcc .inc .def...), and any other file an include opens.
bool isHeaderPath(const std::string& path);

// Every source and header file under `sourceRoot` by its extension, and every file of the tree an
// include opens whatever its name, read until no include names a file not yet read.
// `includedFiles` gives the project paths a file's includes open.
SourceFiles sourceFilesUnder(
    const std::filesystem::path& sourceRoot,
    const std::function<std::vector<std::string>(const std::string& path, const std::string& text)>& includedFiles);

// Where a function that the platform's root declares and only Platform/Linux/ defines is named
// outside Platform/Linux/ and the root sources that assemble the services.
std::vector<LayeringBreach> linuxOnlyFunctionBreaches(const SourceFiles& files);

} // namespace ulvo::test::layering
