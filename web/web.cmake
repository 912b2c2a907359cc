# The browser build (included by the top-level CMakeLists.txt under Emscripten).
# Header-only libraries come from the host's include folder through a folder of links
# (the host's /usr/include as a whole would shadow Emscripten's C library); stb, fmt and
# spdlog compile into the program. Exceptions are on (content errors are thrown).
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  message(STATUS "web build: CMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} (scripts/build_web.sh uses Release)")
endif()

# Layers link as whole archives (their types register themselves); wasm-ld knows the flags.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "-Wl,--whole-archive" "<LINK_ITEM>" "-Wl,--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

set(SA_CONTENT_DIR /content)
set(SA_FONT_DIR /fonts)
set(SA_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${SA_HOST_INCLUDE})
foreach(dir glm nlohmann spdlog fmt CLI)
  if(NOT EXISTS ${SA_HOST_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${SA_HOST_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(sa_web_host INTERFACE)
target_include_directories(sa_web_host SYSTEM INTERFACE ${SA_HOST_INCLUDE} /usr/include/stb)
target_compile_definitions(sa_web_host INTERFACE SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
# The old library's coroutines live in <experimental/coroutine> (engine/compat/coroutine.h).
# clang's -Wpotentially-evaluated-expression (typeid of a dereference) has no g++
# counterpart; the desktop's g++ decides what our warnings are.
target_compile_options(sa_web_host INTERFACE -fexceptions -Wno-deprecated-experimental-coroutine
                                             -Wno-potentially-evaluated-expression)
target_link_options(sa_web_host INTERFACE -fexceptions)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set(SA_THIRD_PARTY sa_web_host)
set(SA_GL_LIBS)
set(SA_WEB_LIBS)

# The program's part of the site (.js, .wasm, and the packed content and font as .data);
# scripts/web_site.py adds the page, the service worker, the manifest, the icons and the
# compressed copies (scripts/build_web.sh runs both).
function(sa_web_site target)
  set(site ${CMAKE_BINARY_DIR}/site)
  set(storage ${CMAKE_SOURCE_DIR}/engine/web/storage.js)
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site}
                                             LINK_DEPENDS "${content_files};${SA_FONT_SOURCE};${SA_BOLD_FONT_SOURCE};${storage}")
  target_link_options(${target} PRIVATE
    -O2 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','stringToUTF8']" "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
    "SHELL:--pre-js ${storage}"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
    "SHELL:--preload-file ${SA_FONT_SOURCE}@/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${SA_BOLD_FONT_SOURCE}@/fonts/DejaVuSans-Bold.ttf")
endfunction()
