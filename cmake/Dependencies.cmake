# Every outside library comes from Debian's packages (scripts/setup-deps). Each one the build
# links is required with the oldest version we build and test with (Debian 12's), so a missing
# or too old library stops the configure step with its name. The browser build declares the
# same targets from its own libraries (Web.cmake).
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/Web.cmake)
  return()
endif()
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

find_package(SDL2 2.26 REQUIRED CONFIG)
# Debian's SDL2_image version file is broken (it holds unexpanded @...@ names), so its version
# is checked through pkg-config instead.
find_package(SDL2_image REQUIRED CONFIG)
pkg_check_modules(SDL2_IMAGE_VERSION REQUIRED SDL2_image>=2.6)
find_package(SDL2_ttf 2.20 REQUIRED CONFIG)

# Bullet's module finds no version; read it from the header (BT_BULLET_VERSION 324 is 3.24).
find_package(Bullet MODULE REQUIRED)
find_file(_bullet_scalar_h LinearMath/btScalar.h PATHS ${BULLET_INCLUDE_DIRS} NO_DEFAULT_PATH)
if(_bullet_scalar_h)
  file(STRINGS "${_bullet_scalar_h}" _bullet_version REGEX "#define BT_BULLET_VERSION ")
  string(REGEX MATCH "[0-9]+" _bullet_version "${_bullet_version}")
endif()
if(NOT _bullet_version OR _bullet_version LESS 324)
  message(FATAL_ERROR "Bullet 3.24 or newer is needed (found version code '${_bullet_version}' in ${BULLET_INCLUDE_DIRS})")
endif()

find_package(OpenAL CONFIG QUIET)
if(NOT OpenAL_FOUND)
  find_package(OpenAL MODULE REQUIRED)
endif()
pkg_check_modules(OPENAL_VERSION REQUIRED openal>=1.19)

find_package(nlohmann_json 3.11 REQUIRED)
find_package(OpenSSL 3.0)                # only the tests, to check our MD5 against it
find_package(CURL 7.88 REQUIRED)
find_package(glm 0.9.9 REQUIRED CONFIG)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy>=1.5.10)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile>=1.2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig>=2.14)
# The promotion video's decoder (FFmpeg 5.1 in Debian 12): the game uses only its headers and opens
# the libraries while a video plays (src/engine/video); the clip generator links them.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat>=59.27 libavcodec>=59.37 libswscale>=6.7 libavutil>=57.28)

if(SUMOROLL_TESTS)
  find_package(GTest 1.12 REQUIRED)
endif()
if(SUMOROLL_BENCH)
  find_package(benchmark 1.7 REQUIRED)
endif()

# Standalone Asio (libasio-dev) is header-only and found by its header. The version is read from
# asio/version.hpp (102201 is 1.22.1). Its choice of aligned allocation depends on whether a
# standard header came before it, which differs between files (one definition rule broken: memory
# from one allocator freed by the other), so it is fixed here for every file.
find_path(ASIO_INCLUDE_DIR asio.hpp)
if(ASIO_INCLUDE_DIR AND EXISTS "${ASIO_INCLUDE_DIR}/asio/version.hpp")
  file(STRINGS "${ASIO_INCLUDE_DIR}/asio/version.hpp" _asio_version REGEX "#define ASIO_VERSION ")
  string(REGEX MATCH "[0-9]+" _asio_version "${_asio_version}")
endif()
if(NOT _asio_version OR _asio_version LESS 102201)
  message(FATAL_ERROR "Standalone Asio 1.22.1 or newer is needed (asio.hpp from libasio-dev; found '${ASIO_INCLUDE_DIR}')")
endif()
add_library(asio_standalone INTERFACE)
target_include_directories(asio_standalone SYSTEM INTERFACE "${ASIO_INCLUDE_DIR}")
target_compile_definitions(asio_standalone INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED ASIO_DISABLE_STD_ALIGNED_ALLOC)
target_link_libraries(asio_standalone INTERFACE Threads::Threads)
