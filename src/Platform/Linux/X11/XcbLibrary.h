/*
 * Declares a table of function pointers through which XCB is called without linking against it.
 * One macro list drives both halves: here it is expanded into the members, and in
 * XcbLibrary::load() into the lookups that fill them, so a function added to the list is declared
 * and resolved together. A caller gets the table from shared(), checks it for null and calls
 * through it, as in table->xcb_flush(connection). The extension record is data rather than a
 * function, so it stands outside the list and is looked up separately under its symbol name,
 * xcb_randr_id.
 */
#pragma once

// Only the RandR stand-ins include this header: it carries XCB's types.

#include <memory>
#include <string>

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

// Every function the RandR stand-ins call, by library: C(name) for libxcb, R(name) for
// libxcb-randr.
#define ULVO_XCB_LIBRARY_FUNCTIONS(C, R)                                                                               \
    C(xcb_connect_to_fd)                                                                                               \
    C(xcb_disconnect)                                                                                                  \
    C(xcb_connection_has_error)                                                                                        \
    C(xcb_get_setup)                                                                                                   \
    C(xcb_setup_roots_iterator)                                                                                        \
    C(xcb_screen_next)                                                                                                 \
    C(xcb_get_file_descriptor)                                                                                         \
    C(xcb_flush)                                                                                                       \
    C(xcb_poll_for_reply)                                                                                              \
    C(xcb_poll_for_event)                                                                                              \
    C(xcb_poll_for_queued_event)                                                                                       \
    C(xcb_prefetch_extension_data)                                                                                     \
    C(xcb_get_extension_data)                                                                                          \
    C(xcb_query_extension)                                                                                             \
    C(xcb_get_input_focus)                                                                                             \
    C(xcb_intern_atom)                                                                                                 \
    C(xcb_get_geometry)                                                                                                \
    C(xcb_query_pointer)                                                                                               \
    C(xcb_grab_server)                                                                                                 \
    C(xcb_ungrab_server)                                                                                               \
    R(xcb_randr_query_version)                                                                                         \
    R(xcb_randr_select_input)                                                                                          \
    R(xcb_randr_get_screen_resources)                                                                                  \
    R(xcb_randr_get_screen_resources_current)                                                                          \
    R(xcb_randr_get_screen_resources_outputs)                                                                          \
    R(xcb_randr_get_screen_resources_outputs_length)                                                                   \
    R(xcb_randr_get_screen_resources_crtcs)                                                                            \
    R(xcb_randr_get_screen_resources_crtcs_length)                                                                     \
    R(xcb_randr_get_screen_resources_modes)                                                                            \
    R(xcb_randr_get_screen_resources_modes_length)                                                                     \
    R(xcb_randr_get_screen_resources_names)                                                                            \
    R(xcb_randr_get_screen_resources_names_length)                                                                     \
    R(xcb_randr_get_screen_resources_current_outputs)                                                                  \
    R(xcb_randr_get_screen_resources_current_outputs_length)                                                           \
    R(xcb_randr_get_screen_resources_current_crtcs)                                                                    \
    R(xcb_randr_get_screen_resources_current_crtcs_length)                                                             \
    R(xcb_randr_get_screen_resources_current_modes)                                                                    \
    R(xcb_randr_get_screen_resources_current_modes_length)                                                             \
    R(xcb_randr_get_screen_resources_current_names)                                                                    \
    R(xcb_randr_get_screen_resources_current_names_length)                                                             \
    R(xcb_randr_get_output_info)                                                                                       \
    R(xcb_randr_get_output_info_modes)                                                                                 \
    R(xcb_randr_get_output_info_modes_length)                                                                          \
    R(xcb_randr_get_output_info_name)                                                                                  \
    R(xcb_randr_get_output_info_name_length)                                                                           \
    R(xcb_randr_get_crtc_info)                                                                                         \
    R(xcb_randr_get_crtc_info_outputs)                                                                                 \
    R(xcb_randr_get_crtc_info_outputs_length)                                                                          \
    R(xcb_randr_get_output_primary)                                                                                    \
    R(xcb_randr_get_output_property)                                                                                   \
    R(xcb_randr_get_output_property_data)                                                                              \
    R(xcb_randr_get_output_property_data_length)                                                                       \
    R(xcb_randr_get_screen_size_range)                                                                                 \
    R(xcb_randr_set_screen_size)                                                                                       \
    R(xcb_randr_set_crtc_config)                                                                                       \
    R(xcb_randr_get_crtc_gamma_size)                                                                                   \
    R(xcb_randr_get_crtc_gamma)                                                                                        \
    R(xcb_randr_get_crtc_gamma_red)                                                                                    \
    R(xcb_randr_get_crtc_gamma_green)                                                                                  \
    R(xcb_randr_get_crtc_gamma_blue)                                                                                   \
    R(xcb_randr_set_crtc_gamma)

namespace ulvo::platform {

// libxcb and libxcb-randr, opened with dlopen on first use, like X11Library: a process that
// never reaches an X server does not map them. Every function the RandR stand-ins call is a
// member, named and typed like the function itself; `randr` is the library's extension record.
struct XcbLibrary {
// For xcb_flush this gives `decltype(&::xcb_flush) xcb_flush = nullptr;`, a pointer with exactly
// the signature in XCB's header, so a wrong argument is still a compile error. The operand of
// decltype is not evaluated, so naming the function there creates no reference for the linker to
// resolve. The leading `::` is needed because the member has the same name as the function: it
// picks the global declaration and not the member being declared.
#define ULVO_XCB_MEMBER(name) decltype(&::name) name = nullptr;
    // The same macro is passed for C and R because a member looks alike whichever library it comes
    // from; load() passes two different ones, since there the library decides which handle is
    // searched. A function entered under the wrong letter therefore still compiles here, and a
    // mistake shows only when the symbol is looked up. The members start as null, but load()
    // returns a table only after every lookup has succeeded, so a table from load() or shared()
    // has no null function in it.
    ULVO_XCB_LIBRARY_FUNCTIONS(ULVO_XCB_MEMBER, ULVO_XCB_MEMBER)
#undef ULVO_XCB_MEMBER
    xcb_extension_t* randr = nullptr;

    // The file names handed to dlopen. shared() uses the defaults, while a caller of load() can
    // replace either one: with `randr` set to a name that does not exist, load() opens libxcb,
    // fails on the second library and returns null with that name in `error`. A name without a
    // slash is searched for along the dynamic loader's usual path; one with a slash is taken as a
    // path.
    struct Names {
        // The name includes the ABI number, which is the name the runtime library is installed
        // under; the plain libxcb.so link usually comes only with development packages. The number
        // also keeps the loader from picking a library with a different binary interface than the
        // signatures above expect.
        std::string xcb = "libxcb.so.1";
        // Numbered separately from libxcb, so the two suffixes need not agree. This library
        // depends on libxcb itself, and the loader maps a library of the same name only once, so
        // with the default names its functions work on connections made through the `xcb` handle.
        std::string randr = "libxcb-randr.so.0";
    };

    // The process's one table, loaded on the first call (thread-safe; a library that is missing
    // stays missing for the process). Nothing, with the reason in `error`, when a library or one
    // of its functions cannot be found.
    static std::shared_ptr<const XcbLibrary> shared(std::string* error = nullptr);
    // A table of its own from `names`, for tests; the libraries stay loaded.
    static std::shared_ptr<const XcbLibrary> load(const Names& names, std::string* error);
};

} // namespace ulvo::platform
