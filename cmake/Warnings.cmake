# Warning flags for our own targets; call sumoroll_warnings(target).
function(sumoroll_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wnon-virtual-dtor -Woverloaded-virtual -Wno-missing-field-initializers)
  # GCC 12 reports std::string concatenation inlined at -O2 as overlapping memcpy (a known false
  # positive of its -Wrestrict); it would fail every optimised -Werror build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict -Wshadow=local)
    # Under AddressSanitizer GCC 12 loses track of initialisations inside the standard library
    # (std::regex's states, std::variant's assignment) and reports them as maybe uninitialised;
    # the ordinary build keeps the warning.
    if(SUMOROLL_SANITIZE)
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
  if(EMSCRIPTEN)
    # EM_ASM's JavaScript names its arguments $0, $1, ... and may take none.
    target_compile_options(${target} PRIVATE -Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)
  endif()
  if(SUMOROLL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A static library for one game folder: every .cpp in it. Extra arguments are the libraries it
# links publicly, which must all be layers below it.
#
# Include walls: the library's include path holds only its own folder, seen through a private
# root (<build>/include_walls/<name>/<folder> -> src/<folder>), plus the roots of the libraries
# it links, which are below it. "data/X.h" from a data file works; "service/X.h" from a data file
# does not compile, because no folder at or below data holds service/. The engine's headers come
# through its own include root in the same way.
function(sumoroll_library name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  add_library(${name} STATIC ${_srcs})
  file(RELATIVE_PATH _folder "${CMAKE_SOURCE_DIR}/src" "${dir}")
  set(_root "${CMAKE_BINARY_DIR}/include_walls/${name}")
  get_filename_component(_parent "${_root}/${_folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${_parent}")
  if(NOT EXISTS "${_root}/${_folder}")
    file(CREATE_LINK "${dir}" "${_root}/${_folder}" SYMBOLIC)
  endif()
  target_include_directories(${name} PUBLIC "${_root}")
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
