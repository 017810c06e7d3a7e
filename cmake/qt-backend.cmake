# The native Linux build: the program on the Qt 6 backend, build/<preset>/bin/velmora,
# with the help page beside it and the backend's tests under a virtual display.
# The desktop's services (logind, the notification area) are reached over D-Bus,
# the X server's own for the tray's fallback.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets DBus)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_package(PkgConfig REQUIRED)
pkg_check_modules(VELMORA_XCB REQUIRED IMPORTED_TARGET xcb)

# The button glyphs: the Windows build's pixel maps and maker, the strips
# built into the executable.
set(VELMORA_QT_GENERATED ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${VELMORA_QT_GENERATED})
set(VELMORA_RES_TOOLS ${CMAKE_SOURCE_DIR}/res/tools)
set(VELMORA_QT_EMBEDDED)
set(VELMORA_QT_BITMAPS)
foreach(glyph ok close help)
  set(bmp ${VELMORA_QT_GENERATED}/glyph-${glyph}.bmp)
  add_custom_command(
    OUTPUT ${bmp}
    COMMAND ${Python3_EXECUTABLE} -B ${VELMORA_RES_TOOLS}/make_bmp.py ${bmp} ${CMAKE_SOURCE_DIR}/res/glyphs/${glyph}.txt
    DEPENDS ${VELMORA_RES_TOOLS}/make_bmp.py ${VELMORA_RES_TOOLS}/pixmap.py ${CMAKE_SOURCE_DIR}/res/glyphs/${glyph}.txt
    COMMENT "Generating glyph-${glyph}.bmp"
    VERBATIM)
  list(APPEND VELMORA_QT_BITMAPS ${bmp})
  list(APPEND VELMORA_QT_EMBEDDED glyph-${glyph}=${bmp})
endforeach()
# The program's icon, the same file as the Windows build's, for the notification area.
set(VELMORA_QT_ICON ${VELMORA_QT_GENERATED}/Velmora.ico)
add_custom_command(
  OUTPUT ${VELMORA_QT_ICON}
  COMMAND ${Python3_EXECUTABLE} -B ${VELMORA_RES_TOOLS}/make_icon.py ${VELMORA_QT_ICON}
          ${CMAKE_SOURCE_DIR}/res/icon/app-32.txt ${CMAKE_SOURCE_DIR}/res/icon/app-16.txt
  DEPENDS ${VELMORA_RES_TOOLS}/make_icon.py ${VELMORA_RES_TOOLS}/pixmap.py
          ${CMAKE_SOURCE_DIR}/res/icon/app-32.txt ${CMAKE_SOURCE_DIR}/res/icon/app-16.txt
  COMMENT "Generating Velmora.ico"
  VERBATIM)
list(APPEND VELMORA_QT_BITMAPS ${VELMORA_QT_ICON})
list(APPEND VELMORA_QT_EMBEDDED app-icon=${VELMORA_QT_ICON})
# The icon's pictures for desktops that draw it larger, from the same pixel
# maps each enlarged by a whole factor so the strokes stay sharp: 48 from the
# 16 px map drawn for small sizes (x3), 64 and 256 from the 32 px one (x2,
# x8). Built into the program for the notification area (which is sent no
# picture above 64 px: a larger panel draws the installed icon by its name)
# and the window, and installed into the hicolor theme (LinuxInstall.cmake)
# with the maps' own sizes.
set(VELMORA_ICON_SIZES 16 32 48 64 256)
set(VELMORA_ICON_MAP_16 app-16)
set(VELMORA_ICON_MAP_32 app-32)
set(VELMORA_ICON_MAP_48 app-16)
set(VELMORA_ICON_MAP_64 app-32)
set(VELMORA_ICON_MAP_256 app-32)
foreach(size ${VELMORA_ICON_SIZES})
  set(map ${CMAKE_SOURCE_DIR}/res/icon/${VELMORA_ICON_MAP_${size}}.txt)
  set(VELMORA_ICON_PNG_${size} ${VELMORA_QT_GENERATED}/velmora-${size}.png)
  add_custom_command(
    OUTPUT ${VELMORA_ICON_PNG_${size}}
    COMMAND ${Python3_EXECUTABLE} -B ${VELMORA_RES_TOOLS}/make_png.py ${VELMORA_ICON_PNG_${size}} ${map} ${size}
    DEPENDS ${VELMORA_RES_TOOLS}/make_png.py ${VELMORA_RES_TOOLS}/pixmap.py ${map}
    COMMENT "Generating the ${size} px icon"
    VERBATIM)
endforeach()
foreach(size 48 64 256)
  list(APPEND VELMORA_QT_BITMAPS ${VELMORA_ICON_PNG_${size}})
  list(APPEND VELMORA_QT_EMBEDDED app-icon-${size}=${VELMORA_ICON_PNG_${size}})
endforeach()
set(VELMORA_QT_EMBEDDED_SOURCE ${VELMORA_QT_GENERATED}/Embedded_qt.cpp)
add_custom_command(
  OUTPUT ${VELMORA_QT_EMBEDDED_SOURCE}
  COMMAND ${Python3_EXECUTABLE} -B ${VELMORA_RES_TOOLS}/embed.py ${VELMORA_QT_EMBEDDED_SOURCE} Embedded_qt.h ${VELMORA_QT_EMBEDDED}
  DEPENDS ${VELMORA_RES_TOOLS}/embed.py ${VELMORA_QT_BITMAPS}
  COMMENT "Embedding the glyphs"
  VERBATIM)

# A backend is a set of objects, as the others are (see CMakeLists.txt): the
# seam's adapters at the folder's root, the control peers in controls/, and in
# desktop/ the units that stand alone on Qt (tests/linux builds them by
# themselves).
file(GLOB QT_SOURCES CONFIGURE_DEPENDS src/platform/qt/*.cpp
     src/platform/qt/controls/*.cpp src/platform/qt/desktop/*.cpp)
add_library(velmora_qt OBJECT ${QT_SOURCES} ${VELMORA_QT_EMBEDDED_SOURCE})
target_include_directories(velmora_qt PUBLIC src/platform/qt)
# Some of the desktop's services are reached through Qt objects with signals and slots.
set_target_properties(velmora_qt PROPERTIES AUTOMOC ON)
target_link_libraries(velmora_qt PUBLIC velmora_platform Qt6::Widgets Qt6::DBus PkgConfig::VELMORA_XCB)

add_executable(velmora src/platform/qt/entry/Main_qt.cpp)
target_link_libraries(velmora PRIVATE velmora_program velmora_platform velmora_qt)
set_target_properties(velmora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The help page goes beside the executable, where Help looks for it.
set(VELMORA_QT_HELP ${CMAKE_BINARY_DIR}/bin/Velmora.html)
add_custom_command(
  OUTPUT ${VELMORA_QT_HELP}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/res/help/Velmora.html ${VELMORA_QT_HELP}
  DEPENDS ${CMAKE_SOURCE_DIR}/res/help/Velmora.html
  COMMENT "Copying Velmora.html"
  VERBATIM)
add_custom_target(velmora_help ALL DEPENDS ${VELMORA_QT_HELP})

if(EXISTS ${CMAKE_SOURCE_DIR}/tests/linux/CMakeLists.txt)
  add_subdirectory(tests/linux)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/qt/CMakeLists.txt)
  add_subdirectory(tests/qt)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/bench/CMakeLists.txt)
  add_subdirectory(bench)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/linux-e2e/CMakeLists.txt)
  add_subdirectory(tests/linux-e2e)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/linux-hosts/CMakeLists.txt)
  add_subdirectory(tests/linux-hosts)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/hostile/linux/CMakeLists.txt)
  add_subdirectory(tests/hostile/linux)
endif()
