cmake_minimum_required(VERSION 3.25)
# The package is valid XML and, compiled into a MIME database of its own, finds an NSF by
# its name and by its first five bytes.
find_program(XMLLINT xmllint REQUIRED)
find_program(UPDATE_MIME update-mime-database REQUIRED)
execute_process(COMMAND ${XMLLINT} --noout ${MIME} RESULT_VARIABLE status
                ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xmllint:\n${out}")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/packages)
file(COPY ${MIME} DESTINATION ${WORK}/packages)
# WORK is the "mime" folder of a data folder of its own, which update-mime-database is
# told about so that it has no reason to print anything but faults.
get_filename_component(dataHome ${WORK} DIRECTORY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${dataHome} ${UPDATE_MIME} ${WORK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "update-mime-database (${status}):\n${out}")
endif()

file(STRINGS ${WORK}/globs2 globs)
if(NOT "50:audio/x-nsf:*.nsf" IN_LIST globs)
  message(FATAL_ERROR "no *.nsf glob for audio/x-nsf in:\n${globs}")
endif()
# A magic rule is stored as its offset, "=", the value's length in two bytes and the value.
file(READ ${WORK}/magic magic HEX)
string(HEX "audio/x-nsf" type)
string(HEX "NESM" nesm)
if(NOT magic MATCHES "${type}.*3e303d0005${nesm}1a")
  message(FATAL_ERROR "no rule for NESM followed by 1A in ${WORK}/magic: ${magic}")
endif()
