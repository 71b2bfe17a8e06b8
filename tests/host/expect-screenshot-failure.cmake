# A screenshot that cannot be written whole (a full disk: /dev/full takes the open and refuses
# every write) fails the program with one line saying so, never status 0 and a broken file.
#   cmake -DBINARY=... -DOUT=/dev/full -P expect-screenshot-failure.cmake
execute_process(COMMAND ${BINARY} --screenshot ${OUT} --frames 2
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "a screenshot to ${OUT} was reported as written")
endif()
string(REGEX MATCHALL "\n" breaks "${err}")
list(LENGTH breaks lines)
if(NOT lines EQUAL 1 OR NOT err MATCHES "screenshot ${OUT}")
  message(FATAL_ERROR "wanted one line naming the screenshot, got ${lines}: ${err}")
endif()
