cmake_minimum_required(VERSION 3.25)
# Every text file of the sample ends each of its lines, the last one too, with CR LF, as
# the files Veltrano writes do; an editor that saves LF alone would still be read, so
# nothing else would notice.
file(GLOB files ${FOLDER}/*.txt)
list(FILTER files EXCLUDE REGEX "/CMakeLists\\.txt$")
if(files STREQUAL "")
  message(FATAL_ERROR "no text files in ${FOLDER}")
endif()
foreach(path IN LISTS files)
  file(READ ${path} text HEX)
  string(REGEX REPLACE "0d0a" "" bare "${text}")
  string(LENGTH "${text}" length)
  math(EXPR lastTwo "${length} - 4")
  string(SUBSTRING "${text}" ${lastTwo} 4 ending)
  # Each byte is two hex digits, so a match must start at an even position.
  string(REGEX MATCHALL "^(..)*(0d|0a)" stray "${bare}")
  if(NOT ending STREQUAL "0d0a" OR stray)
    message(FATAL_ERROR "${path}: a line does not end with CR LF")
  endif()
endforeach()
