#pragma once

#include <QObject>
#include <QtGlobal>
#include <optional>

namespace ulvo {

// Tells a fresh key press from the repeats of a key held down. A key held down in one window (the
// Escape that closed a dialog) goes on repeating into the window that has the keyboard after it,
// where a repeat must not act as a press of its own. Qt marks a repeat only when it can tell: X
// sends a held key's repeats as a release and a press stamped with the same time, and Qt looks for
// the press while it handles the release, when on a busy machine the press has not arrived yet.
// The watch sees every key event the application is handed (it filters the application's events
// from its construction on) and counts a press as a repeat when Qt marked it so, or when it bears
// the time of the same key's last release. Main thread only.
class KeyRepeatWatch final : public QObject {
public:
    explicit KeyRepeatWatch(QObject* parent = nullptr);
    ~KeyRepeatWatch() override;
    KeyRepeatWatch(const KeyRepeatWatch&) = delete;
    KeyRepeatWatch& operator=(const KeyRepeatWatch&) = delete;

    // Whether the key press the application was handed last (the one a shortcut acting now was
    // pressed with) repeats a key held down.
    bool lastPressRepeats() const { return lastPressRepeats_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct KeyAtTime {
        int key = 0;
        quint64 timestamp = 0;
    };
    std::optional<KeyAtTime> lastRelease_;
    bool lastPressRepeats_ = false;
};

} // namespace ulvo
