# The Linux release: velmora_<version>_<arch>.deb, made by CPack from the
# install rules of LinuxInstall.cmake, with the libraries it needs found by
# dpkg-shlibdeps from the binary itself.

find_program(VELMORA_DPKG dpkg REQUIRED)
execute_process(COMMAND ${VELMORA_DPKG} --print-architecture
                OUTPUT_VARIABLE VELMORA_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_NAME velmora)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VELMORA_DEB_ARCH})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The summary line comes first by itself; this is the text under it.
set(CPACK_PACKAGE_DESCRIPTION
    "Velmora is a small Japanese desktop utility that shuts the computer down
for you: at a time of day you choose, or after a number of minutes. Once
armed it hides its window and waits as an icon in the notification area
(or a small stand-in window where the desktop has none); the icon's menu
shows the planned time or the minutes left, and re-sets or quits.

It can ask before shutting down, and asks the login manager for a normal
power-off. Its window and messages are in Japanese.

Velmora is free software under the MIT licence.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders and control files as Debian has them, whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The package is the program only: no build tree, no tests.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

set(VELMORA_DEB_FILE ${CMAKE_BINARY_DIR}/velmora_${PROJECT_VERSION}_${VELMORA_DEB_ARCH}.deb)

if(EXISTS ${CMAKE_SOURCE_DIR}/tests/package/debian/CMakeLists.txt)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/package/debian ${CMAKE_BINARY_DIR}/tests/package/debian)
endif()
