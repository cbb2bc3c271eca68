# The Debian package, built by `scripts/package` with CPack's DEB generator from what the install
# rules install, with the prefix /usr. Its dependencies are read from the binaries
# (dpkg-shlibdeps); only the libraries the program opens by name at run time are listed here.

# The changelog and the copyright file belong to the package only: `cmake --install` into a prefix
# leaves them out.
set(ULVO_DEBIAN_DIR "${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian")
set(ulvo_changelog_gz "${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz")
add_custom_command(OUTPUT "${ulvo_changelog_gz}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/packaging"
  COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" "${ULVO_DEBIAN_DIR}/changelog" "${ulvo_changelog_gz}"
  DEPENDS "${ULVO_DEBIAN_DIR}/changelog"
  VERBATIM)
add_custom_target(ulvo_debian_changelog ALL DEPENDS "${ulvo_changelog_gz}")
# A version without a Debian revision makes a native package, whose changelog is changelog.gz.
install(FILES "${ulvo_changelog_gz}" "${ULVO_DEBIAN_DIR}/copyright"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/ulvo" COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ulvo)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# ulvo_<version>_<architecture>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# One package of three install components: the program and its files, the access files and the
# package's own documents (which `cmake --install` leaves out).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified access debian)
set(CPACK_PACKAGE_CONTACT "Ulvo developers <dev@ulvo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "see and adjust every attached display")
set(CPACK_PACKAGE_DESCRIPTION [=[Ulvo is one place to see and adjust every display attached to a computer: the
displays with their identity, modes and arrangement; built-in brightness;
external monitors over DDC/CI (brightness, contrast, RGB gains, volume, mute,
input source); any display in software through colour tables; colour
profiles; presets, work modes, groups, desk setups, schedules, hot keys,
brightness sync and an emergency recovery.

It has a tray panel, a main window and a settings window, a command line with
JSON output, automation URLs and a desired-state file. The package gives the
user at the seat access to the graphics cards' I2C buses, so that monitors
answer over DDC/CI without root.]=])
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened with dlopen, so dpkg-shlibdeps cannot see them: the login manager's bus (libsystemd), the
# Wayland and X11 display backends (libwayland-client, libX11, libXrandr) and the colour-profile
# checks (Little CMS). Qt's xcb platform plugin is how the interface reaches an X server.
# The interface speaks Korean by default and Qt draws it with whatever font fontconfig offers for
# Hangul; a minimal system has none, so every Korean text would be boxes. Nanum is Debian's small
# Korean family (a few megabytes against Noto CJK's hundred); a system that already has Noto CJK
# needs nothing more.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libsystemd0, libwayland-client0, libx11-6, libxrandr2, liblcms2-2, qt6-qpa-plugins, fonts-nanum | fonts-noto-cjk")
# The interface on Wayland without XWayland needs Qt's Wayland platform; udev and kmod apply the
# access files (the package installs without them, in a container say); Qt's own dialogs (the file
# chooser, their buttons) speak Korean with Qt's translations, and English without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, udev, kmod, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${ULVO_DEBIAN_DIR}/postinst;${ULVO_DEBIAN_DIR}/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# lintian gives this package no error and no warning (the packaging test fails on an error, on a
# warning whose tag is not explained here, and on any hardening tag or unneeded section down to its
# pedantic level: the binaries are built with Debian's hardening and carry no .comment).
include(CPack)
