# Fails when a text of the program has no finished Spanish translation. lupdate collects the
# texts of the sources into a copy of the translations: a text that is new or changed comes
# in unfinished, and so does one the translations left unfinished.
#   LUPDATE  the lupdate program
#   SOURCES  the folder of the program's sources
#   TS       the translations
#   WORK     a folder to write the copy into
file(MAKE_DIRECTORY "${WORK}")
set(copy "${WORK}/tallvex_es.ts")
file(COPY_FILE "${TS}" "${copy}")
execute_process(COMMAND "${LUPDATE}" "${SOURCES}" -ts "${copy}" -no-obsolete -locations none
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${status}):\n${output}${errors}")
endif()
file(READ "${copy}" text)
# one message per item: its source and whether its translation is finished
string(REPLACE ";" "\\;" text "${text}")
string(REPLACE "<message" ";<message" messages "${text}")
set(missing "")
set(count 0)
foreach(message IN LISTS messages)
  if(message MATCHES "type=\"unfinished\"" AND message MATCHES "<source>([^<]*)</source>")
    math(EXPR count "${count} + 1")
    string(APPEND missing "  ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(count GREATER 0)
  message(FATAL_ERROR "${count} text(s) without a Spanish translation; add them to i18n/tallvex_es.ts "
                      "(cmake --build <dir> --target update_translations collects them):\n${missing}")
endif()
message(STATUS "every text has its Spanish translation")
