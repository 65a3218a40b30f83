# Builds the fuzz targets with clang (a project of its own under <build>/fuzz) and runs each
# for BR_FUZZ_SECONDS in the test command. tools/setup installs clang and libFuzzer.
option(BR_FUZZ "Build the fuzz targets with clang and run each briefly in the tests" ON)
set(BR_FUZZ_SECONDS 4 CACHE STRING "Seconds each fuzz target runs in the test command")
if(BR_FUZZ AND NOT EMSCRIPTEN)
  find_program(BR_CLANG clang)
  find_program(BR_CLANGXX clang++)
  if(NOT BR_CLANG OR NOT BR_CLANGXX)
    message(FATAL_ERROR "clang is needed for the fuzz targets: run tools/setup, or configure with -DBR_FUZZ=OFF")
  endif()
  include(ExternalProject)
  ExternalProject_Add(fuzzers
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/fuzz
    BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
    CMAKE_ARGS -DCMAKE_C_COMPILER=${BR_CLANG} -DCMAKE_CXX_COMPILER=${BR_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
      -DBR_PREFS_SECRET_KEY=${BR_PREFS_SECRET_KEY} -DBR_PREFS_DES_KEY=${BR_PREFS_DES_KEY} -DBR_PREFS_DES_IV=${BR_PREFS_DES_IV}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
  file(GLOB BR_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/targets/*Fuzzer.cpp)
  foreach(source ${BR_FUZZ_TARGETS})
    get_filename_component(name ${source} NAME_WE)
    add_test(NAME Fuzz.${name}
      COMMAND ${CMAKE_SOURCE_DIR}/fuzz/run-fuzzer ${CMAKE_BINARY_DIR}/fuzz/${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name}
        ${BR_FUZZ_SECONDS} ${CMAKE_BINARY_DIR}/fuzz-work/${name})
    set_tests_properties(Fuzz.${name} PROPERTIES TIMEOUT 120)
  endforeach()
endif()
