# Installs Mirax Board as a desktop program, under any prefix.
# Included at the end of the top-level CMakeLists, after every program is defined.
include(GNUInstallDirs)

set(mirax_share ${CMAKE_INSTALL_DATADIR}/miraxboard)
set(mirax_doc ${CMAKE_INSTALL_DATADIR}/doc/miraxboard)

install(TARGETS miraxboard RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The network module the program opens at run time, in a folder of the program's own.
install(TARGETS mirax_net_module LIBRARY DESTINATION ${mirax_net_module_dir})
install(FILES ${CMAKE_SOURCE_DIR}/dist/man/miraxboard.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET miraxboard-route)
  install(TARGETS miraxboard-route RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/dist/man/miraxboard-route.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The sample data (routes, announcements, sounds, ticket plug-ins), not the tools that made it.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${mirax_share}/examples
  PATTERN tools EXCLUDE
  PATTERN "*.cpp" EXCLUDE PATTERN "*.h" EXCLUDE PATTERN "CMakeLists.txt" EXCLUDE PATTERN "*.cmake" EXCLUDE)

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${mirax_doc})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${mirax_doc})

install(FILES ${CMAKE_SOURCE_DIR}/dist/org.miraxboard.MiraxBoard.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/org.miraxboard.MiraxBoard.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/miraxboard.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/icons/hicolor/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
  FILES_MATCHING PATTERN "*.png")

# The screenshot the AppStream metainfo shows, shipped with the program it shows.
install(FILES ${CMAKE_SOURCE_DIR}/dist/screenshots/board.png DESTINATION ${mirax_share}/screenshots)

# The licence goes with every copy; a Debian package carries it in its copyright file instead.
option(MIRAX_INSTALL_LICENSE "Install LICENSE with the documents" ON)
if(MIRAX_INSTALL_LICENSE)
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${mirax_doc})
endif()

# The Debian package is built from debian/ by `scripts/package`.
