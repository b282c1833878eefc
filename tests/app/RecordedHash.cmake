# Runs one seeded autoplay session of the game binary with a fresh data folder and compares the
# SHA-256 of its event log with the value recorded for it. A change that alters play (even one
# contact) changes the hash: record the new value in its own commit that says why.
#   cmake -DGAME=<sumoroll> -DWORK=<scratch dir> -DARGS="<options>" -DEXPECTED=<sha256> -P RecordedHash.cmake
foreach(var GAME WORK ARGS EXPECTED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RecordedHash.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")
separate_arguments(_args UNIX_COMMAND "${ARGS}")
execute_process(
  COMMAND "${GAME}" --headless ${_args} --data-dir "${WORK}/data" --event-log "${WORK}/events.jsonl"
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err TIMEOUT 500)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "sumoroll ${ARGS} exited with ${_rc}\n${_out}\n${_err}")
endif()
if(NOT EXISTS "${WORK}/events.jsonl")
  message(FATAL_ERROR "sumoroll ${ARGS} wrote no event log")
endif()
file(SIZE "${WORK}/events.jsonl" _size)
if(_size EQUAL 0)
  message(FATAL_ERROR "sumoroll ${ARGS} wrote an empty event log")
endif()
file(SHA256 "${WORK}/events.jsonl" _hash)
if(NOT _hash STREQUAL EXPECTED)
  message(FATAL_ERROR "The event log of `sumoroll --headless ${ARGS}` changed.\n"
                      "  recorded: ${EXPECTED}\n  now:      ${_hash}\n"
                      "The log is kept at ${WORK}/events.jsonl. If play was meant to change, record the new "
                      "hash in tests/app/CMakeLists.txt in a commit of its own that says why.")
endif()
message(STATUS "${_size} bytes, sha256 ${_hash}")
