#pragma once

#include <span>
#include <string>
#include <string_view>

// What a desktop tells its user in its own words. Each desktop's folder holds its words, and the
// rest of the program says them without knowing which desktops exist.

namespace ulvo::platform {

// A text in both languages the interface speaks; the interface shows the one of the language chosen.
struct DesktopText {
    std::string english;
    std::string korean;
    bool operator==(const DesktopText&) const = default;
};

// One of a desktop's problem texts as the English interface says it: `korean`, an ICU regular
// expression, finds the Korean the interface's texts carry (DesktopRow::problemInKorean), and
// `english` takes its place ("$1" for its first group). A desktop's rows are applied before the
// interface's own, so that a sentence that wraps the problem finds it already in English.
struct DesktopEnglishRow {
    std::string_view korean;
    std::string_view english;
};

// The advice about keys that names a desktop's own settings and programs. A member left empty
// means the desktop has nothing of its own to say there, and the words that name no desktop are
// said instead; default-constructed, these are the words of a desktop that cannot be told, which
// name none.
struct DesktopWords {
    // The desktop as its user knows it (empty where it cannot be told).
    std::string_view name;
    // Where the user changes a key the desktop bound through its shortcut portal.
    DesktopText (*shortcutSettingsPlace)() = nullptr;
    // On Wayland where no portal binds the keys: how to bind `command` to a key instead.
    DesktopText (*waylandKeysGuide)(std::string_view command) = nullptr;
    // On X11, which of the desktop's own programs hold the brightness and volume keys, and how to
    // free them.
    DesktopText (*mediaKeysHeldOnX11)() = nullptr;
    // Its shortcut portal answered without binding the brightness and volume keys.
    DesktopText (*mediaKeysKeptByPortal)() = nullptr;
    // The status of a switched-on row of global shortcuts or media keys where the desktop lets no
    // program take a key for the whole desktop.
    DesktopText (*keysWithheldStatus)() = nullptr;
    // Where the desktop's shell binds a key to a command in its own settings (and so lets no
    // program take one): where to add such a shortcut, and which of Ulvo's shortcuts have a
    // command to bind.
    DesktopText (*commandShortcutsGuide)() = nullptr;

    bool operator==(const DesktopWords&) const = default;
};

} // namespace ulvo::platform
