# Installs Mirax Board as a desktop program, under any prefix, and packages it with CPack.
# Included at the end of the top-level CMakeLists, after every program is defined.
include(GNUInstallDirs)

set(mirax_share ${CMAKE_INSTALL_DATADIR}/miraxboard)
set(mirax_doc ${CMAKE_INSTALL_DATADIR}/doc/miraxboard)

install(TARGETS miraxboard RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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

# A Debian package: `scripts/package` (cpack -G DEB).
set(CPACK_PACKAGE_NAME miraxboard)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Mirax Board team")
set(CPACK_PACKAGE_CONTACT "Mirax Board team <miraxboard@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "simulator of the fare display board of a Japanese route bus")
set(CPACK_PACKAGE_DESCRIPTION
  "Mirax Board shows the fare display board at the front of a Japanese route bus: the fare due
under each ticket number from 1 to 30 and a dot-matrix line with the next stop's name. A control
panel sets the route and section, steps from stop to stop, switches the backlight, plays chimes
and speaks the announcements (Open JTalk). A sample route is ready on first start.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not tell shlibdeps: faces, MIDI instruments, the speech program, dictionary and voice.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-ipafont-gothic, fonts-ipafont-mincho, timgm6mb-soundfont, open-jtalk, open-jtalk-mecab-naist-jdic, hts-voice-nitech-jp-atr503-m001")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-morisawa-bizud-gothic, qt6-translations-l10n")
include(CPack)
