# The browser build (emscripten): every library comes from the prefix scripts/build-web fills
# from Debian's source packages (SUMOROLL_WEB_DEPS); GL ES 3 (WebGL 2) and OpenAL come with
# emscripten. Declares the same targets as the desktop's Dependencies.cmake; there is no HTTP
# client, no video decoding, no fontconfig and no test framework in this build.
if(NOT SUMOROLL_WEB_DEPS)
  message(FATAL_ERROR "The browser build needs SUMOROLL_WEB_DEPS (run scripts/build-web)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${SUMOROLL_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${SUMOROLL_WEB_DEPS}")

# Exceptions are on: the game and its libraries catch what they throw (JSON, threads refused).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Routines hand over to each other by symmetric transfer, which clang compiles to tail calls
# (every current browser runs WebAssembly tail calls).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)

find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
foreach(_lib SDL2 SDL2_image SDL2_ttf)
  if(NOT TARGET ${_lib}::${_lib})
    add_library(${_lib}::${_lib} INTERFACE IMPORTED)
    target_link_libraries(${_lib}::${_lib} INTERFACE ${_lib}::${_lib}-static)
  endif()
endforeach()

set(BULLET_INCLUDE_DIRS "${SUMOROLL_WEB_DEPS}/include/bullet")
set(BULLET_LIBRARIES
  "${SUMOROLL_WEB_DEPS}/lib/libBulletDynamics.a"
  "${SUMOROLL_WEB_DEPS}/lib/libBulletCollision.a"
  "${SUMOROLL_WEB_DEPS}/lib/libLinearMath.a")
set(Bullet_FOUND TRUE)

add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)
set(OpenAL_FOUND TRUE)

add_library(web_sndfile INTERFACE)
target_include_directories(web_sndfile INTERFACE "${SUMOROLL_WEB_DEPS}/include")
foreach(_lib sndfile vorbisenc vorbis FLAC opus ogg)
  target_link_libraries(web_sndfile INTERFACE "${SUMOROLL_WEB_DEPS}/lib/lib${_lib}.a")
endforeach()
add_library(PkgConfig::SNDFILE ALIAS web_sndfile)

# Header-only libraries, linked into the prefix from the desktop's Debian packages.
add_library(web_headers INTERFACE)
target_include_directories(web_headers SYSTEM INTERFACE "${SUMOROLL_WEB_DEPS}/include")
add_library(nlohmann_json::nlohmann_json ALIAS web_headers)
add_library(glm::glm ALIAS web_headers)

add_library(asio_standalone INTERFACE)
target_compile_definitions(asio_standalone INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED ASIO_DISABLE_STD_ALIGNED_ALLOC)
target_link_libraries(asio_standalone INTERFACE web_headers Threads::Threads)

# clang 14 warns on every coroutine that the library's are the experimental ones (Compat.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
# (EM_ASM's pedantic warnings are turned off in Warnings.cmake, after -Wpedantic.)
