# The browser program, included from app/CMakeLists.txt: bazaar-runner.js and bazaar-runner.wasm,
# loaded by our own page (web/index.html). The fonts are embedded in the program's file system.
add_executable(bazaar-runner ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Options.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/WebHooks.cpp)
target_link_libraries(bazaar-runner PRIVATE game engine_web)
target_compile_definitions(bazaar-runner PRIVATE BR_VERSION="${PROJECT_VERSION}")
set_target_properties(bazaar-runner PROPERTIES SUFFIX ".js")
set(BR_WEB_PRE_JS ${CMAKE_SOURCE_DIR}/web/pre.js)
set_property(TARGET bazaar-runner APPEND PROPERTY LINK_DEPENDS ${BR_WEB_PRE_JS})
target_link_options(bazaar-runner PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sUSE_SDL=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  # What SDL2's browser audio calls from JavaScript (in a file: the names start with '$').
  @${CMAKE_SOURCE_DIR}/cmake/web-link-funcs.rsp
  -sEXPORTED_FUNCTIONS=_main,_br_state,_br_save_string,_br_load_string,_br_http_get,_br_http_result,_br_page_covered,_br_set_view_ratio,_br_set_interface_layer,_br_ui_rect,_malloc,_free -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS
  "SHELL:--embed-file ${BR_WEB_SYSROOT}/share/fonts@/fonts"
  "SHELL:--pre-js ${BR_WEB_PRE_JS}")
