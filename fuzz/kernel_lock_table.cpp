// The kernel's table of file locks (/proc/locks), as the lock holder is found for the words a
// refusal names: any text the kernel (or a file standing in for it) gives.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "Platform/Shared/KernelLockTable.h"

namespace {

using ulvo::fuzz::require;
using ulvo::platform::KernelLockTableEntry;
using ulvo::platform::parseKernelLockTable;

// An entry written back as the kernel writes its line.
std::string kernelLine(const KernelLockTableEntry& entry) {
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:", entry.major, entry.minor);
    return "1: " + std::string(entry.waiting ? "-> " : "") + entry.kind + "  ADVISORY  " + entry.access + " " +
           std::to_string(entry.pid) + " " + device + std::to_string(*entry.inode) + " 0 EOF\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view table(reinterpret_cast<const char*>(data), size);
    const auto entries = parseKernelLockTable(table);
    std::size_t lines = 0;
    for (const char c : table) lines += c == '\n';
    require(entries.size() <= lines + 1, "at most one lock a line");
    for (const auto& entry : entries) {
        require(!entry.kind.empty(), "every lock has a kind");
        if (!entry.inode) continue;
        // What was read reads back the same when the kernel writes it.
        const auto again = parseKernelLockTable(kernelLine(entry));
        require(again.size() == 1 && again.front() == entry, "a lock read back from its own line is itself");
    }
    return 0;
}
