# The WebAssembly build's settings, included by the top CMakeLists.txt under emscripten.
# scripts/build-web.sh compiles Bullet, SDL2 and SQLite into MH_WEB_PREFIX and
# points pkg-config and find_package there; OpenGL is the browser's WebGL 2, so there is no
# libepoxy.
if(NOT MH_WEB_PREFIX)
  message(FATAL_ERROR "the web build needs MH_WEB_PREFIX (use scripts/build-web.sh)")
endif()
set(MH_ASSET_DIR "/assets")
set(MH_BUILD_TESTS OFF)
set(MH_BUILD_BENCH OFF)
include_directories(BEFORE "${CMAKE_SOURCE_DIR}/engine/web/compat")
# nlohmann-json throws on malformed text and the scene loader catches it.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
