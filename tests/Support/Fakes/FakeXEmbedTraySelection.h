#pragma once

#include <cstddef>
#include <cstring>

#include "Platform/XEmbedTraySelection.h"

namespace ulvo::test {

// A screen's XEmbed tray selection whose owner the test sets; an announcement is any event that
// starts with `announcement` (as a real one, a MANAGER message, starts with its code and atoms).
class FakeXEmbedTraySelection final : public platform::XEmbedTraySelection {
public:
    bool trayOwnsIt = false;
    unsigned char announcement[12] = {33, 32, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0};
    int ownerQuestions = 0;

    bool owned() override {
        ++ownerQuestions;
        return trayOwnsIt;
    }
    bool isTrayAnnouncement(const unsigned char* event, std::size_t size) const override {
        return event && size >= sizeof announcement && std::memcmp(event, announcement, sizeof announcement) == 0;
    }
};

} // namespace ulvo::test
