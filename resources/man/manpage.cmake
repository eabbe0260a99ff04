# Writes a program's manual page from its --help and --version output and its include file, as
# roff (OUTPUT) and compressed the way Debian wants it (OUTPUT.gz).
#   cmake -DHELP2MAN=... -DPROGRAM=... -DINCLUDE=... -DOUTPUT=... -P manpage.cmake
foreach(var HELP2MAN PROGRAM INCLUDE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "manpage.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(
  COMMAND ${HELP2MAN} --no-info --include=${INCLUDE} --output=${OUTPUT}.tmp ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${PROGRAM}: ${status}")
endif()
file(READ ${OUTPUT}.tmp page)
file(REMOVE ${OUTPUT}.tmp)

# The program's table of exit statuses is the body of the EXIT STATUS section the include file
# opens, not a sub-section of the options.
set(heading ".SS \"Exit status:\"\n")
string(FIND "${page}" "${heading}" start)
string(FIND "${page}" ".SH \"EXIT STATUS\"\n" section)
if(start GREATER -1 AND section GREATER -1)
  string(LENGTH "${heading}" heading_length)
  math(EXPR body_start "${start} + ${heading_length}")
  string(SUBSTRING "${page}" ${body_start} -1 rest)
  # The table ends at the next paragraph or section.
  string(FIND "${rest}" "\n.PP\n" end_pp)
  string(FIND "${rest}" "\n.SH " end_sh)
  set(end ${end_pp})
  if(end EQUAL -1 OR (end_sh GREATER -1 AND end_sh LESS end))
    set(end ${end_sh})
  endif()
  if(end EQUAL -1)
    string(LENGTH "${rest}" end)
  else()
    math(EXPR end "${end} + 1")
  endif()
  string(SUBSTRING "${rest}" 0 ${end} table)
  string(SUBSTRING "${rest}" ${end} -1 after)
  string(SUBSTRING "${page}" 0 ${start} before)
  set(page "${before}${after}")
  # Into the EXIT STATUS section, after the include file's words.
  string(FIND "${page}" ".SH \"EXIT STATUS\"\n" section)
  string(SUBSTRING "${page}" ${section} -1 tail)
  string(FIND "${tail}" "\n.SH " next)
  if(next EQUAL -1)
    set(page "${page}${table}")
  else()
    math(EXPR cut "${section} + ${next} + 1")
    string(SUBSTRING "${page}" 0 ${cut} head)
    string(SUBSTRING "${page}" ${cut} -1 tail)
    set(page "${head}${table}${tail}")
  endif()
endif()

file(WRITE ${OUTPUT} "${page}")
execute_process(COMMAND gzip -9n -c ${OUTPUT} OUTPUT_FILE ${OUTPUT}.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${OUTPUT}")
endif()
