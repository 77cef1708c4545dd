# veltrano's command line as a shell user meets it: --help and --version answer with no
# display at all, and a second file is a usage error (exit 2) before any window shows.
# WAYLAND_DISPLAY is `wayland` when set, else unset as DISPLAY is.
function(check expected_status stream pattern platform)
  set(ENV{DISPLAY} "")
  set(ENV{WAYLAND_DISPLAY} "${wayland}")
  set(ENV{QT_QPA_PLATFORM} "${platform}")
  execute_process(COMMAND ${PROGRAM} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 30)
  if(NOT status STREQUAL expected_status OR NOT "${${stream}}" MATCHES "${pattern}")
    message(FATAL_ERROR "veltrano ${ARGN}: status ${status}, stdout '${out}', stderr '${err}'")
  endif()
endfunction()

check(0 out "^Usage: veltrano \\[FILE\\.nsf\\]\n.*veltrano-cli --help" "" --help)
check(0 out "^Usage: veltrano " "" -style fusion -h)
check(0 out "^veltrano [0-9]+\\.[0-9]+\\.[0-9]+\n$" "" --version)
check(2 err "veltrano: one NSF file at a time, not 'a\\.nsf' and 'b\\.nsf'\nUsage: " offscreen
      a.nsf -reverse b.nsf)
check(1 err "^veltrano: no display found" "" a.nsf)

# A Wayland display that does not answer is told in one line, as a missing X display is,
# where Qt's Wayland platform would abort.
set(wayland "veltrano-no-such-wayland-socket")
set(ENV{XDG_RUNTIME_DIR} "${WORK}")
check(1 err "^veltrano: cannot open Wayland display veltrano-no-such-wayland-socket; [^\n]*\n$" ""
      a.nsf)
check(1 err "^veltrano: cannot open Wayland display veltrano-no-such-wayland-socket; " wayland)
