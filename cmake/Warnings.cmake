# Warning flags for our own targets; call sumoroll_warnings(target).
function(sumoroll_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wnon-virtual-dtor -Woverloaded-virtual -Wno-missing-field-initializers)
  # GCC 12 reports std::string concatenation inlined at -O2 as overlapping memcpy (a known false
  # positive of its -Wrestrict); it would fail every optimised -Werror build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict -Wshadow=local)
  endif()
  if(SUMOROLL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A static library for one source folder: every .cpp in it, public include root src/.
# Extra arguments are further libraries to link publicly.
function(sumoroll_library name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC engine ${ARGN})
  sumoroll_warnings(${name})
endfunction()

# One engine folder as a library engine_<part>: every .cpp in src/engine/<part>, linked to the
# core. Engine parts see only engine headers ("engine/<part>/X.h"), never game folders.
function(sumoroll_engine_part part)
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/engine/${part}/*.cpp")
  add_library(engine_${part} STATIC ${_srcs})
  target_link_libraries(engine_${part} PUBLIC engine_core ${ARGN})
  sumoroll_warnings(engine_${part})
endfunction()
