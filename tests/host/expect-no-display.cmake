# Runs the program where no display can be had (DISPLAY unset, or naming a server that is not
# there) and SDL_VIDEODRIVER asks for nothing: it must not run on unseen, but end at once with
# status 1 and one line saying what to do.
#   cmake -DBINARY=... -DDISPLAY_VALUE=:65000|unset -DHOME_DIR=... -P expect-no-display.cmake
# XDG_RUNTIME_DIR as a login session has it, so that Wayland's library looks quietly.
set(environment --unset=SDL_VIDEODRIVER --unset=WAYLAND_DISPLAY "XDG_DATA_HOME=${HOME_DIR}"
    "XDG_RUNTIME_DIR=${HOME_DIR}" SDL_AUDIODRIVER=dummy)
if(DISPLAY_VALUE STREQUAL "unset")
  list(APPEND environment --unset=DISPLAY)
else()
  list(APPEND environment "DISPLAY=${DISPLAY_VALUE}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ${BINARY}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "exit status '${status}', wanted 1, with DISPLAY ${DISPLAY_VALUE}\nstderr: ${err}")
endif()
string(STRIP "${err}" said)
if(NOT said MATCHES "^[^\n]*no display: set DISPLAY or use --screenshot$")
  message(FATAL_ERROR "wanted one line saying there is no display, got: ${err}")
endif()
