#pragma once

#include <filesystem>
#include <string>

namespace ulvo {

// Loads the Qt interface library at run time, so that the command line and
// the DDC helper, which start often and must start fast, never load Qt.
namespace InterfaceLoader {

inline constexpr const char* libraryName = "libulvo-interface.so";
inline constexpr const char* entryPointName = "ulvo_interface_run";

// The folder of the running executable, where the library is installed.
std::filesystem::path executableFolder();

// Loads the library from `libraryPath` (default: beside the executable) and runs
// the interface. Prints a clear message on standard error and returns 1 when the
// library or its Qt dependencies cannot be loaded.
int run(int argc, char** argv, const std::filesystem::path& libraryPath = {});

} // namespace InterfaceLoader
} // namespace ulvo
