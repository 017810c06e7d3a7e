# The Windows release: Velmora-<version>-win32.zip holding one folder,
# Velmora\, with the program, its help page, a read-me in Japanese and the
# licence.
#
# The folder carries no version: unpacking a newer release over the old one
# keeps Velmora.ini, which lives beside the executable, and the Startup
# shortcut, which points at the executable's path.

set(VELMORA_PACKAGE_FOLDER Velmora)

# The read-me is kept as UTF-8 with LF; the user gets code page 932 with
# CR LF, which is how plain text is read on a Japanese Windows.
find_program(VELMORA_ICONV iconv REQUIRED)
set(VELMORA_README_SOURCE ${CMAKE_SOURCE_DIR}/res/readme/Velmora.txt.in)
set(VELMORA_README ${CMAKE_BINARY_DIR}/package/Velmora.txt)
add_custom_command(
  OUTPUT ${VELMORA_README}
  COMMAND ${CMAKE_COMMAND} -DIN=${VELMORA_README_SOURCE} -DOUT=${VELMORA_README}
          -DVERSION=${PROJECT_VERSION} -DICONV=${VELMORA_ICONV}
          -P ${CMAKE_CURRENT_LIST_DIR}/ReadmeToCP932.cmake
  DEPENDS ${VELMORA_README_SOURCE} ${CMAKE_CURRENT_LIST_DIR}/ReadmeToCP932.cmake
  COMMENT "Converting the read-me to code page 932"
  VERBATIM)
# The licence goes the same way, as LICENSE.txt: Notepad opens it by its name.
set(VELMORA_LICENSE ${CMAKE_BINARY_DIR}/package/LICENSE.txt)
add_custom_command(
  OUTPUT ${VELMORA_LICENSE}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/LICENSE -DOUT=${VELMORA_LICENSE}
          -DVERSION=${PROJECT_VERSION} -DICONV=${VELMORA_ICONV}
          -P ${CMAKE_CURRENT_LIST_DIR}/ReadmeToCP932.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_LIST_DIR}/ReadmeToCP932.cmake
  COMMENT "Giving the licence Windows line ends"
  VERBATIM)
add_custom_target(velmora_readme ALL DEPENDS ${VELMORA_README} ${VELMORA_LICENSE})

install(TARGETS Velmora RUNTIME DESTINATION ${VELMORA_PACKAGE_FOLDER})
install(FILES ${CMAKE_SOURCE_DIR}/res/help/Velmora.html ${VELMORA_README} ${VELMORA_LICENSE}
        DESTINATION ${VELMORA_PACKAGE_FOLDER})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME Velmora-${PROJECT_VERSION}-win32)
# The archive's one folder is the one the install rules make, not one named
# after the archive.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(VELMORA_PACKAGE_FILE ${CMAKE_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}.zip)

if(EXISTS ${CMAKE_SOURCE_DIR}/tests/package/CMakeLists.txt)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/package ${CMAKE_BINARY_DIR}/tests/package)
endif()
