# `cmake --install build [--prefix DIR]`: the two programs, the desktop entry, the icon in the
# hicolor theme, the AppStream metainfo and the udev rule that gives the seat's user the pedal.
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
