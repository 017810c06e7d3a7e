# Release packages, made by CPack: `cmake --build --preset NAME --target package`.
# What every package says about Velmora comes first; then each build that is
# released adds its own install rules and generator, in a file of its own.

set(CPACK_PACKAGE_NAME Velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "Velmora <support@velmora.example.jp>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://velmora.example.jp/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Shuts the computer down at a chosen time or after a number of minutes")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_VERBATIM_VARIABLES ON)
# Keeps `package_source` from sweeping in build trees and Wine prefixes.
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build/" "__pycache__")

if(VELMORA_BACKEND STREQUAL "win32")
  include(${CMAKE_CURRENT_LIST_DIR}/PackageWindowsZip.cmake)
elseif(VELMORA_BACKEND STREQUAL "qt")
  include(${CMAKE_CURRENT_LIST_DIR}/LinuxInstall.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/PackageDebian.cmake)
else()
  return()  # nothing of this build is released
endif()

include(CPack)
