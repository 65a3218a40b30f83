# The browser platform, included from engine/CMakeLists.txt: the page's loop, canvas and events
# in platform/web, and the desktop's OpenGL ES 3 renderer, UI renderer, text and sound.
pkg_check_modules(WEB_SDL2 REQUIRED sdl2 SDL2_mixer SDL2_ttf)
set(dir ${CMAKE_CURRENT_SOURCE_DIR}/platform)
add_library(engine_web STATIC
  ${dir}/web/WebPlatform.cpp ${dir}/web/WebDataDir.cpp ${dir}/web/WebHttpGet.cpp
  ${dir}/sdl/GlRenderer.cpp ${dir}/sdl/UiRenderer.cpp ${dir}/sdl/InterfaceLayer.cpp ${dir}/sdl/SdlText.cpp ${dir}/sdl/SdlAudioBackend.cpp)
target_include_directories(engine_web SYSTEM PRIVATE ${WEB_SDL2_INCLUDE_DIRS})
# By full path: emscripten reads -lSDL2, -lSDL2_mixer or -lfreetype as a request for its own
# downloaded ports, which this build never uses.
target_link_libraries(engine_web PUBLIC engine ${WEB_SDL2_LINK_LIBRARIES})
# EM_ASM names its arguments $0, $1...
set_source_files_properties(${dir}/web/WebPlatform.cpp ${dir}/web/WebHttpGet.cpp PROPERTIES COMPILE_OPTIONS -Wno-dollar-in-identifier-extension)
