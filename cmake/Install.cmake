# cmake --install: the program and hy3tool in bin/, the demo route, its
# announcements, plug-ins and sounds in share/milnea/demo/, the HTS voices in
# share/milnea/voices/, a desktop entry and its icon. cpack -G DEB makes a Debian package of the same.
include(GNUInstallDirs)
set(MILNEA_INSTALL_DEMO_DIR ${CMAKE_INSTALL_DATADIR}/milnea/demo)

install(TARGETS milnea_app hy3tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${MILNEA_DEMO_DIR}/ DESTINATION ${MILNEA_INSTALL_DEMO_DIR}
  PATTERN "*.in4" EXCLUDE PATTERN "*.ini" EXCLUDE)
# The HTS voices and their licences, where they were fetched.
if(EXISTS ${MILNEA_VOICE_DIR})
  install(DIRECTORY ${MILNEA_VOICE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/milnea/voices
    PATTERN ".sha256" EXCLUDE)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/milnea.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/milnea.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME milnea)
set(CPACK_PACKAGE_VENDOR "Milnea")
set(CPACK_PACKAGE_CONTACT "Milnea developers <milnea@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "One-man bus fare board simulator (ミルネア, model 386)")
set(CPACK_PACKAGE_INSTALL_DIRECTORY milnea)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries' packages come from the binaries themselves; the rest is what
# the program opens at run time: faces, glyphs, the soundfont, GStreamer's
# plug-ins, the speech data, Qt's window-system plug-in and translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The libraries opened at first use (espeak-ng, MeCab, libzint, libzip) are not
# linked, so the binaries do not name them: their packages are added here.
get_property(opened_libraries GLOBAL PROPERTY MILNEA_OPENED_LIBRARIES)
set(opened_packages "")
foreach(library ${opened_libraries})
  get_filename_component(real ${library} REALPATH)
  execute_process(COMMAND dpkg-query -S ${real} OUTPUT_VARIABLE owner
    RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND owner MATCHES "^([^:, ]+)")
    string(APPEND opened_packages "${CMAKE_MATCH_1}, ")
  else()
    message(WARNING "no package found for ${real}: the .deb does not depend on it")
  endif()
endforeach()
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "${opened_packages}fonts-dseg, xfonts-shinonome, fonts-ipafont-gothic, fonts-ipafont-mincho, fonts-dejavu-extra, \
gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, \
gstreamer1.0-alsa, timgm6mb-soundfont, espeak-ng-data, mecab-ipadic-utf8, qt6-qpa-plugins, qt6-translations-l10n")
# The HTS voices speak through Open JTalk; without it espeak-ng speaks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "open-jtalk, open-jtalk-mecab-naist-jdic")
include(CPack)
