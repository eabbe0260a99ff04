# Compile settings shared by every target of our own (never applied to system code).
function(loopdesk_target_defaults target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough -Wformat=2)
  if(LOOPDESK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE
    QT_NO_KEYWORDS QT_NO_FOREACH QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER
    LOOPDESK_VERSION="${PROJECT_VERSION}")
endfunction()

# A library target of one layer: sources from its folder, public headers from src/.
function(loopdesk_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINK;PRIVATE_LINK" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINK} PRIVATE ${ARG_PRIVATE_LINK})
  loopdesk_target_defaults(${name})
endfunction()

# A test executable registered with CTest, run headless with a private HOME and XDG folders.
function(loopdesk_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # A test links the layer it tests and what lies under it; only the window's tests (those that
  # link the GUI library) get the GUI part of the shared support, and the tests of the device
  # layer and above the plugged pedal.
  target_link_libraries(${name} PRIVATE loopdesk_testsupport ${ARG_LINK} Qt6::Test)
  if("loopdesk_ui" IN_LIST ARG_LINK)
    target_link_libraries(${name} PRIVATE loopdesk_testsupport_gui)
  elseif(ARG_LINK MATCHES "loopdesk_(device|pedalwrite|sync)")
    target_link_libraries(${name} PRIVATE loopdesk_testsupport_device)
  endif()
  loopdesk_target_defaults(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # The sanitizers slow a test several times over (ThreadSanitizer the most); the limit is
  # there to end a test that hangs, not to fail a slow machine.
  if(LOOPDESK_TSAN)
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
  elseif(LOOPDESK_SANITIZE)
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 2")
  endif()
  # TSan's die_after_fork=0: tests start the simulated pedal with QProcess from a threaded
  # process; the child only execs.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LOOPDESK_BIN_DIR=${CMAKE_BINARY_DIR}/bin;LOOPDESK_SOURCE_DIR=${PROJECT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:second_deadlock_stack=1:die_after_fork=0")
endfunction()

# Renders an SVG source into a PNG of the given size during the build and adds it to the
# target's compiled-in resources under `alias` (e.g. "images/ToolBar/sync.png").
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
function(loopdesk_svg_resources target)
  cmake_parse_arguments(ARG "" "NAME" "ENTRIES" ${ARGN})
  # ENTRIES: triples of <svg source> <alias> <width>x<height>
  set(files)
  list(LENGTH ARG_ENTRIES n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 3)
    math(EXPR ia "${i} + 1")
    math(EXPR is "${i} + 2")
    list(GET ARG_ENTRIES ${i} svg)
    list(GET ARG_ENTRIES ${ia} alias)
    list(GET ARG_ENTRIES ${is} size)
    string(REPLACE "x" ";" wh ${size})
    list(GET wh 0 w)
    list(GET wh 1 h)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/rendered/${alias})
    get_filename_component(outdir ${out} DIRECTORY)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
      COMMAND ${RSVG_CONVERT} -w ${w} -h ${h} -o ${out} ${svg}
      DEPENDS ${svg}
      COMMENT "Rendering ${alias}")
    set_source_files_properties(${out} PROPERTIES QT_RESOURCE_ALIAS ${alias} GENERATED TRUE)
    list(APPEND files ${out})
  endforeach()
  qt_add_resources(${target} "${ARG_NAME}" PREFIX "/" FILES ${files})
endfunction()
