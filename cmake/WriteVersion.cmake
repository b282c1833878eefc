# Run at build time (cmake -P): writes the program's version and the commit it is built from
# into OUT, touching the file only when the text changes so nothing rebuilds for nothing.
# Inputs: SOURCE_DIR, OUT, VERSION.
set(_commit "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
    OUTPUT_VARIABLE _commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    set(_commit "")
  else()
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" diff-index --quiet HEAD --
      RESULT_VARIABLE _dirty OUTPUT_QUIET ERROR_QUIET)
    if(_dirty EQUAL 1)
      string(APPEND _commit "-modified")
    endif()
  endif()
endif()
set(_text "// Written by cmake/WriteVersion.cmake at build time.\n#include \"Version.h\"\n\nconst char* const kSumorollVersion = \"${VERSION}\";\nconst char* const kSumorollCommit = \"${_commit}\";\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" _old)
else()
  set(_old "")
endif()
if(NOT _old STREQUAL _text)
  file(WRITE "${OUT}" "${_text}")
endif()
