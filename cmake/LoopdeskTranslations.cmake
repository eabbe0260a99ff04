# The window's translations: resources/translations/loopdesk_<language>.ts (kept up to date from
# the sources by scripts/translations) compiled by lrelease into <build>/share/loopdesk/
# translations, where the programs find them beside bin/ in the build tree and once installed.
find_program(LRELEASE lrelease HINTS /usr/lib/qt6/bin REQUIRED)
set(LOOPDESK_TRANSLATIONS_DIR ${CMAKE_BINARY_DIR}/share/loopdesk/translations)
file(GLOB ts_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/translations/loopdesk_*.ts)
set(qm_files)
foreach(ts ${ts_files})
  get_filename_component(name ${ts} NAME_WE)
  set(qm ${LOOPDESK_TRANSLATIONS_DIR}/${name}.qm)
  add_custom_command(OUTPUT ${qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LOOPDESK_TRANSLATIONS_DIR}
    COMMAND ${LRELEASE} -silent ${ts} -qm ${qm}
    DEPENDS ${ts}
    COMMENT "Compiling the translation ${name}")
  list(APPEND qm_files ${qm})
endforeach()
add_custom_target(loopdesk_translations ALL DEPENDS ${qm_files})
include(GNUInstallDirs)
install(FILES ${qm_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/loopdesk/translations)
