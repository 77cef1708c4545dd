cmake_minimum_required(VERSION 3.25)
# The entry passes desktop-file-validate without a word (hints and warnings included),
# and names what the other installed files provide: the program, the icon and the type.
find_program(VALIDATE desktop-file-validate REQUIRED)
execute_process(COMMAND ${VALIDATE} ${ENTRY} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate (${status}):\n${out}")
endif()

# The value of a key (read from the whole text: a line-wise read would split at the ";"
# that end list values).
file(READ ${ENTRY} entry)
function(Value key variable)
  string(REGEX MATCH "\n${key}=([^\n]*)" found "${entry}")
  set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
Value(Exec exec)
Value(Icon icon)
Value(MimeType types)  # "a;b;" is the CMake list a, b and an empty item
list(REMOVE_ITEM types "")

# A file manager hands one file over as %f.
if(NOT exec STREQUAL "${PROGRAM} %f")
  message(FATAL_ERROR "Exec=${exec}, expected '${PROGRAM} %f'")
endif()
get_filename_component(iconName ${ICON} NAME_WE)
if(NOT icon STREQUAL iconName)
  message(FATAL_ERROR "Icon=${icon}, but the installed icon is ${iconName}")
endif()
if(types STREQUAL "")
  message(FATAL_ERROR "no MimeType in ${ENTRY}")
endif()
file(READ ${MIME} mime)
foreach(type IN LISTS types)
  if(NOT mime MATCHES "<mime-type type=\"${type}\">")
    message(FATAL_ERROR "MimeType ${type} is declared nowhere in ${MIME}")
  endif()
endforeach()
