/*
 * Creates a uniquely named folder with mkdtemp, throwing when that fails; the destructor deletes
 * the whole tree and ignores errors while doing so.
 */
#include "Support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace ulvo::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ulvo-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

} // namespace ulvo::test
