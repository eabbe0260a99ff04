# `cmake --install build [--prefix DIR]`: the two programs with their manual pages, the bash
# completion, the desktop entry, the icon in the hicolor theme, the AppStream metainfo and the udev
# rule that gives the seat's user the pedal.
include(GNUInstallDirs)

install(TARGETS loopdesk loopdesk-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(desktop_dir ${PROJECT_SOURCE_DIR}/resources/desktop)
install(FILES ${desktop_dir}/loopdesk.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/example.velmora.Loopdesk.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# udev reads rules from <prefix>/lib/udev/rules.d (/usr/lib/udev/rules.d for a system install).
install(FILES ${desktop_dir}/70-loopdesk-tarvo.rules DESTINATION lib/udev/rules.d)

# The icon: the SVG as drawn, and PNGs rendered from it for desktops that want pixels.
set(app_icon ${PROJECT_SOURCE_DIR}/resources/art/app-icon.svg)
install(FILES ${app_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME loopdesk.svg)
set(icon_pngs)
foreach(size 48 128 256)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/loopdesk.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${app_icon}
    DEPENDS ${app_icon}
    COMMENT "Rendering the ${size}x${size} application icon")
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(loopdesk_icons ALL DEPENDS ${icon_pngs})

# Manual pages, written from each program's --help and --version output by help2man with the
# sections it cannot know from there (resources/man/<program>.h2m), installed compressed.
find_program(HELP2MAN help2man REQUIRED)
set(LOOPDESK_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(man_sources ${PROJECT_SOURCE_DIR}/resources/man)
foreach(program loopdesk loopdesk-cli)
  set(page ${LOOPDESK_MAN_DIR}/${program}.1)
  add_custom_command(OUTPUT ${page} ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LOOPDESK_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN} -DPROGRAM=$<TARGET_FILE:${program}>
      -DINCLUDE=${man_sources}/${program}.h2m -DOUTPUT=${page} -P ${man_sources}/manpage.cmake
    DEPENDS ${program} ${man_sources}/${program}.h2m ${man_sources}/manpage.cmake
    COMMENT "Writing the manual page ${program}(1)")
  add_custom_target(man_${program} ALL DEPENDS ${page} ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# Bash completion for loopdesk-cli, where bash-completion looks for it (its pkg-config
# `completionsdir` below the prefix), loaded when the command is first completed.
install(FILES ${PROJECT_SOURCE_DIR}/resources/completion/loopdesk-cli.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME loopdesk-cli)
