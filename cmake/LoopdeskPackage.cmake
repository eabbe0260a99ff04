# `cpack -G DEB` in a build folder: a Debian package of what `cmake --install` puts below /usr,
# with the copyright and changelog (a native package's) Debian's policy asks for, stripped programs and the shared
# libraries they need found by dpkg-shlibdeps.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/loopdesk)
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright DESTINATION ${doc_dir})
set(changelog_gz ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/resources/debian/changelog > ${changelog_gz}
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/debian/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(loopdesk_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${changelog_gz} DESTINATION ${doc_dir})

set(CPACK_PACKAGE_NAME loopdesk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_CONTACT "Loopdesk developers <loopdesk@velmora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "librarian for the Tarvo looper pedals")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Keeps a library of loops, arranges them in lists of 200 slots,\n shows a connected pedal's memories, copies loops both ways with format\n conversion, synchronises library and pedal, edits playback options and\n audio, and updates the firmware.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's SQLite driver and the GStreamer plug-ins are loaded at run time, so dpkg-shlibdeps cannot
# see them; the tempo library is opened when first needed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6sql6-sqlite, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, libaubio5")
# Qt's own catalogues translate the buttons of its dialogs; the window works without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
include(CPack)
