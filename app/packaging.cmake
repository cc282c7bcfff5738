# The Debian package (`cpack` in the build folder, or `cpack -G DEB`): the two programs, the
# desktop entry and the icons under /usr. Its Depends line is computed from the programs'
# shared libraries by dpkg-shlibdeps (Debian's dpkg-dev), never written by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mergerun)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Merge Run developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual merge game: dress the runner on the treadmill")
set(CPACK_PACKAGE_DESCRIPTION
    "Merge Run is a portrait phone-style game: buy items into a 3x3 board, merge equal\n"
    "items into better clothes and shoes, and dress the runner on the treadmill, whose\n"
    "every footstep pays gold. The package holds the game (mergerun) and the same game\n"
    "without a window (mergerun-headless) for tests and bots.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Merge Run developers <team@mergerun.invalid>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: SDL opens the EGL loader itself at run time (dlopen of
# libEGL.so.1, the way to a GLES context offscreen, on Wayland and on X11), and Mesa's
# drivers (software GL where there is no GPU driver) are loaded by that loader in turn.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
