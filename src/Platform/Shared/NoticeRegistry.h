#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace ulvo::platform {

// The callbacks of one kind of change notice, and the state of the watched
// thing as last delivered (a counter, a fingerprint, an arrangement).
//
// A check runs under hold(): it reads the current state, hands it to
// advance(), which compares it with the one last seen, and delivers to the
// callbacks registered at that moment. Deliveries are serialised so that the
// notices of two changes never interleave; the hold is recursive so that a
// callback may check again. No lock of the registry is held while a callback
// runs, so a callback may add or remove callbacks; one removed meanwhile is
// no longer called.
template <typename Callback, typename Seen>
class NoticeRegistry {
public:
    using Token = std::uint64_t;

    [[nodiscard]] std::unique_lock<std::recursive_mutex> hold() { return std::unique_lock(deliveryMutex_); }

    // Registers a callback; its token is never 0. Notices start from
    // `current` unless a state was already seen.
    Token add(Callback callback, std::optional<Seen> current) {
        std::lock_guard lock(mutex_);
        startFromLocked(std::move(current));
        const auto token = next_++;
        callbacks_[token] = std::make_shared<Callback>(std::move(callback));
        return token;
    }

    // False when no callback has the token.
    bool remove(Token token) {
        std::lock_guard lock(mutex_);
        return callbacks_.erase(token) != 0;
    }

    // Notices start from `current` unless a state was already seen.
    void startFrom(std::optional<Seen> current) {
        std::lock_guard lock(mutex_);
        startFromLocked(std::move(current));
    }

    // Makes `current` the state last seen. The first state seen only sets
    // the starting point. Otherwise `compare(previous, current)` says whether
    // there is anything to deliver; when there is, the result holds the
    // callbacks to deliver it to.
    template <typename Compare>
    std::optional<std::vector<Token>> advance(Seen current, Compare&& compare) {
        std::lock_guard lock(mutex_);
        if (!lastSeen_) {
            lastSeen_ = std::move(current);
            return std::nullopt;
        }
        const Seen previous = std::exchange(*lastSeen_, std::move(current));
        if (!compare(previous, *lastSeen_)) return std::nullopt;
        std::vector<Token> tokens;
        for (const auto& [token, callback] : callbacks_) tokens.push_back(token);
        return tokens;
    }

    // Calls each callback of `tokens` that is still registered.
    template <typename... Args>
    void deliver(const std::vector<Token>& tokens, const Args&... args) {
        for (auto token : tokens) {
            std::shared_ptr<Callback> callback;
            {
                std::lock_guard lock(mutex_);
                auto found = callbacks_.find(token);
                if (found == callbacks_.end()) continue;
                callback = found->second;
            }
            (*callback)(args...);
        }
    }

private:
    void startFromLocked(std::optional<Seen> current) {
        if (!lastSeen_ && current) lastSeen_ = std::move(current);
    }

    std::recursive_mutex deliveryMutex_;
    std::mutex mutex_;
    Token next_ = 1;
    std::map<Token, std::shared_ptr<Callback>> callbacks_;
    std::optional<Seen> lastSeen_;
};

} // namespace ulvo::platform
