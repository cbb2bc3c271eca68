#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace ulvo::test {

// Puts a named pipe and a regular file holding `fileBytes` in turn at `path`, each by a rename,
// from a thread of its own, for as long as it lives: what another program can do between a
// reader's look at the path and its open. Both stay reachable under names of their own beside
// `path`, so that a reader held in open() on the pipe can be released through `pipe()` (see
// resultWithoutHanging). When it goes away the regular file is left at `path`.
class NamedPipeSwapper {
public:
    NamedPipeSwapper(std::filesystem::path path, const std::string& fileBytes) : path_(std::move(path)) {
        const auto folder = path_.parent_path();
        const auto name = path_.filename().string();
        pipe_ = folder / (".swapped-pipe-" + name);
        file_ = folder / (".swapped-file-" + name);
        next_ = folder / (".swapped-next-" + name);
        if (::mkfifo(pipe_.c_str(), 0600) != 0) return;
        std::FILE* file = std::fopen(file_.c_str(), "wb");
        if (!file) return;
        const bool written = std::fwrite(fileBytes.data(), 1, fileBytes.size(), file) == fileBytes.size();
        if (std::fclose(file) != 0 || !written || !put(file_)) return;
        ready_ = true;
        thread_ = std::thread([this] {
            while (!stop_) {
                put(pipe_);
                put(file_);
                ++swaps_;
            }
        });
    }
    ~NamedPipeSwapper() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        put(file_);
    }
    NamedPipeSwapper(const NamedPipeSwapper&) = delete;
    NamedPipeSwapper& operator=(const NamedPipeSwapper&) = delete;

    // Whether the pipe and the file were made and the swapping runs.
    bool ready() const { return ready_; }
    // The pipe under a name that is never swapped.
    const std::filesystem::path& pipe() const { return pipe_; }
    // How many times both have been put in place.
    long swaps() const { return swaps_; }

private:
    // Puts `which` at the path by a rename of a fresh link to it, so that `which` keeps its name.
    bool put(const std::filesystem::path& which) {
        ::unlink(next_.c_str());
        return ::link(which.c_str(), next_.c_str()) == 0 && ::rename(next_.c_str(), path_.c_str()) == 0;
    }

    std::filesystem::path path_;
    std::filesystem::path pipe_;
    std::filesystem::path file_;
    std::filesystem::path next_;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<long> swaps_{0};
    std::thread thread_;
};

} // namespace ulvo::test
