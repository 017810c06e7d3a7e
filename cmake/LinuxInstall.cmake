# Where `cmake --install` puts the Linux build, in the places GNUInstallDirs
# names under the prefix:
#   bin/velmora                                    the program
#   share/velmora/Velmora.html                     the help page (the program looks there
#                                                  from the real path of bin/velmora)
#   share/applications/jp.example.velmora.desktop  the menu entry
#   share/icons/hicolor/NxN/apps/jp.example.velmora.png its icon at 16, 32, 48, 64 and 256 px
#   share/metainfo/jp.example.velmora.metainfo.xml what software centres show
#   share/man/man1/velmora.1.gz                    the manual page
#   share/doc/velmora/copyright, changelog.gz      as Debian keeps them for every package
#
# The desktop entry and the metainfo are named by the program's reverse-DNS
# id, the homepage's domain turned round, as AppStream asks and as no other
# program's files are likely to be named.
include(GNUInstallDirs)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VELMORA_APP_ID jp.example.velmora)
set(VELMORA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/velmora)
set(VELMORA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/velmora)
set(VELMORA_LINUX_RES ${CMAKE_SOURCE_DIR}/res/linux)
set(VELMORA_INSTALL_GENERATED ${CMAKE_BINARY_DIR}/generated/install)
file(MAKE_DIRECTORY ${VELMORA_INSTALL_GENERATED})

install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripping install (the package's) drops the compilers' notes too, as
# Debian's own packages do.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/velmora\"
                  COMMAND_ERROR_IS_FATAL ANY)
endif()")
install(FILES ${CMAKE_SOURCE_DIR}/res/help/Velmora.html DESTINATION ${VELMORA_DATA_DIR})
install(FILES ${VELMORA_LINUX_RES}/${VELMORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELMORA_LINUX_RES}/${VELMORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon at each size the program's build made of its pixel maps
# (qt-backend.cmake), under the program's id as the menu entry names it.
set(VELMORA_ICON_PNGS)
foreach(size ${VELMORA_ICON_SIZES})
  list(APPEND VELMORA_ICON_PNGS ${VELMORA_ICON_PNG_${size}})
  install(FILES ${VELMORA_ICON_PNG_${size}} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${VELMORA_APP_ID}.png)
endforeach()

# The change log and the manual page compressed as Debian keeps them: at the
# highest level, with no name or time in the gzip header, so every build
# gives the same bytes.
set(VELMORA_COMPRESSED)
foreach(source changelog velmora.1)
  set(gz ${VELMORA_INSTALL_GENERATED}/${source}.gz)
  add_custom_command(
    OUTPUT ${gz}
    COMMAND ${Python3_EXECUTABLE} -B -c
            "import gzip, sys; open(sys.argv[2], 'wb').write(gzip.compress(open(sys.argv[1], 'rb').read(), 9, mtime=0))"
            ${VELMORA_LINUX_RES}/${source} ${gz}
    DEPENDS ${VELMORA_LINUX_RES}/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  list(APPEND VELMORA_COMPRESSED ${gz})
endforeach()
install(FILES ${VELMORA_LINUX_RES}/copyright ${VELMORA_INSTALL_GENERATED}/changelog.gz DESTINATION ${VELMORA_DOC_DIR})
install(FILES ${VELMORA_INSTALL_GENERATED}/velmora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

add_custom_target(velmora_install_files ALL DEPENDS ${VELMORA_ICON_PNGS} ${VELMORA_COMPRESSED})
