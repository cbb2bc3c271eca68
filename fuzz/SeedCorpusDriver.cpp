// A main for the fuzz targets in the normal build: feeds every file of the folder given on the
// command line to LLVMFuzzerTestOneInput once, in name order, so that the tests run each parser
// over its seeds without libFuzzer. A broken property aborts inside the target and fails the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argc > 0 ? argv[0] : "fuzz_seeds");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::vector<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file()) seeds.push_back(entry.path());
    }
    if (error) {
        std::fprintf(stderr, "cannot read the seed folder %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    // An empty folder would pass without running the parser at all.
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", folder.c_str());
        return 1;
    }
    std::sort(seeds.begin(), seeds.end());
    for (const auto& seed : seeds) {
        std::ifstream file(seed, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (!file.eof() && file.fail()) {
            std::fprintf(stderr, "cannot read the seed %s\n", seed.c_str());
            return 1;
        }
        std::fprintf(stderr, "%s (%zu bytes)\n", seed.filename().c_str(), bytes.size());
        // A copy of exactly the seed's length, so that a read past its end shows under a sanitizer.
        const auto input = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(bytes.size(), 1));
        std::copy(bytes.begin(), bytes.end(), input.get());
        LLVMFuzzerTestOneInput(input.get(), bytes.size());
    }
    std::fprintf(stderr, "%zu seeds run\n", seeds.size());
    return 0;
}
