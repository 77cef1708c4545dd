cmake_minimum_required(VERSION 3.25)
# Builds the sample on a fresh base image from the list in examples/, checks its tracks,
# exports it and builds again from the export: the two NSF files must be the same bytes.
function(Run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command}: exit ${status}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/export)

Run(${BASE_NSF} ${WORK}/base.nsf)
# The list names its files relative to the repository folder, the current folder here.
Run(${CLI} build ${WORK}/base.nsf examples/sample_TrackList.txt ${WORK}/sample.nsf)

Run(${CLI} tracks ${WORK}/sample.nsf)
file(READ ${EXPECTED_TRACKS} expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "tracks of the sample:\n${out}expected:\n${expected}")
endif()

Run(${CLI} export ${WORK}/sample.nsf ${WORK}/export)
Run(${CLI} build ${WORK}/base.nsf ${WORK}/export/sample_TrackList.txt ${WORK}/again.nsf)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/sample.nsf ${WORK}/again.nsf
                RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "the NSF built from the export differs from the sample")
endif()
