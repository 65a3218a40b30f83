# The browser build: configured by tools/build-web with emscripten's CMake wrapper and the
# sysroot that tools/setup-web builds from Debian's source packages. The header-only libraries
# are used as headers; there are no tests or benchmarks in this build (they run on the desktop).
if(NOT BR_WEB_SYSROOT OR NOT EXISTS "${BR_WEB_SYSROOT}/include/nlohmann")
  message(FATAL_ERROR "BR_WEB_SYSROOT must name the sysroot made by tools/setup-web")
endif()
set(BR_BUILD_TESTS OFF)
set(BR_BUILD_BENCH OFF)
include_directories(SYSTEM "${BR_WEB_SYSROOT}/include" "${CMAKE_SOURCE_DIR}/cmake/web-compat")
add_compile_options(-Wno-deprecated-experimental-coroutine)
# clang notes fields that only some builds use (the desktop compiler, GCC, has no such check).
add_compile_options(-Wno-unused-private-field)
# nlohmann-json reports bad save files by throwing: exceptions are caught in this build too.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(fmt::fmt INTERFACE IMPORTED)
set_target_properties(fmt::fmt PROPERTIES INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
add_library(spdlog::spdlog INTERFACE IMPORTED)
set_target_properties(spdlog::spdlog PROPERTIES INTERFACE_LINK_LIBRARIES fmt::fmt)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(glm::glm INTERFACE IMPORTED)
# No threads in the browser build: the game runs on the page's one thread.
add_library(Threads::Threads INTERFACE IMPORTED)
