# Runs the program with a bad command line and checks that it refuses it the way a user can act
# on: exit status 2 and a message naming what is wrong. Arguments are separated by '|'.
#   cmake -DBINARY=... -DARGS="--size|12x" -DMESSAGE=regex -P expect-refusal.cmake
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${BINARY} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "exit status ${status}, wanted 2, for: ${args}\nstderr: ${err}")
endif()
if(NOT err MATCHES "${MESSAGE}")
  message(FATAL_ERROR "the message does not say what is wrong (wanted /${MESSAGE}/): ${err}")
endif()
if(NOT err MATCHES "--help")
  message(FATAL_ERROR "the message does not point to --help: ${err}")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "a refusal prints nothing on standard output: ${out}")
endif()
