# The browser build, included by CMakeLists.txt under emscripten. The same sources as the
# desktop build except the cairo files (no cairo in the browser: only SVG plans); SDL2,
# libpng and zlib come from VELMORA_WEB_DEPS, built from Debian's sources by
# tools/web/build_deps.sh.
#
#   velmora-node.js   the headless program for node (files of the machine, no Asyncify)
#   site/velmora.js   the page's program: SDL on a canvas, the data directory in
#                     IndexedDB, Asyncify for the waits inside a pass
set(VELMORA_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "SDL2, libpng and zlib built for the browser (and, in DIR-threads, for threads)")
set(VELMORA_SITE "${CMAKE_BINARY_DIR}/site")

# 128-bit SIMD (node and every current browser have it): the pixel fills and copies that
# take most of a pass run four pixels at a time, as they do on the desktop. Integer
# lanes and IEEE lanes give the same pixels as the desktop build.
add_compile_options(-msimd128)
add_link_options(-msimd128)

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp src/world/*.cpp src/sim/*.cpp
     src/render/*.cpp src/plan/*.cpp src/models/*.cpp src/io/*.cpp src/app/*.cpp)
list(FILTER WEB_SOURCES EXCLUDE REGEX ".*/(main|cairo_painter|pdf)\\.cpp$")

# The program's sources as one library per build of them. The wasm's own exceptions cost
# nothing until one is thrown; emscripten's JavaScript ones send every call that may throw
# past a destructor out through JavaScript. Asyncify cannot unwind through the former, so
# the page, which needs Asyncify, throws the JavaScript way and node the wasm way. Node
# also has threads (shared memory needs no headers there): the side views run beside the
# main thread as on the desktop.
function(velmora_web_library name deps)
  add_library(${name} STATIC ${WEB_SOURCES})
  target_compile_options(${name} PUBLIC ${ARGN})
  target_link_options(${name} PUBLIC ${ARGN})
  target_include_directories(${name} PUBLIC src "${deps}/include" "${deps}/include/SDL2")
  target_compile_definitions(${name} PUBLIC VELMORA_CAIRO=0 VELMORA_VERSION="${PROJECT_VERSION}")
  target_link_libraries(${name} PUBLIC "${deps}/lib/libSDL2.a" "${deps}/lib/libpng16.a" "${deps}/lib/libz.a")
endfunction()
velmora_web_library(velmora_web "${VELMORA_WEB_DEPS}" -fexceptions)
velmora_web_library(velmora_web_node "${VELMORA_WEB_DEPS}-threads" -fwasm-exceptions -pthread)
target_compile_definitions(velmora_web_node PUBLIC VELMORA_WINDOW=0)  # node has no screen: headless only

set(WEB_LINK -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sMAXIMUM_MEMORY=2147483648
    -sTOTAL_STACK=5242880 -sENVIRONMENT=node,web -sEXIT_RUNTIME=1)

# Headless under node: the machine's files as they are, so a script's data directory and
# outputs are where the desktop build would put them.
add_executable(velmora-node src/app/main.cpp)
target_link_libraries(velmora-node PRIVATE velmora_web_node)
# Threads come from a pool made at start (node starts a new one only when the main thread
# returns to its event loop, which the program does not do until it ends): one, for the
# side views. A thread refused is work done in place (platform/capabilities.h).
target_link_options(velmora-node PRIVATE ${WEB_LINK} -sNODERAWFS=1 -sENVIRONMENT=node
                    -sWASM_ASYNC_COMPILATION=0  # no fetch: plain `node velmora-node.js` runs it
                    -sPTHREAD_POOL_SIZE=1 -sPTHREAD_POOL_SIZE_STRICT=2)
set_target_properties(velmora-node PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The page's program; web/site/page.js starts it once the data directory is read from IndexedDB.
add_executable(velmora-page src/app/main.cpp)
target_link_libraries(velmora-page PRIVATE velmora_web)
target_link_options(velmora-page PRIVATE ${WEB_LINK} -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=1048576
                    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js -sINVOKE_RUN=0 -sMODULARIZE=1
                    -sEXPORT_NAME=VelmoraModule -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain]
                    -sEXPORTED_FUNCTIONS=[_main,_malloc,_free] --js-library ${CMAKE_SOURCE_DIR}/web/fsync.js)
set_target_properties(velmora-page PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/fsync.js)
set_target_properties(velmora-page PROPERTIES OUTPUT_NAME velmora SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${VELMORA_SITE})

# The site: the page, its script and the sample data beside the program.
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS web/site/*)
file(GLOB WEB_SAMPLE_FILES CONFIGURE_DEPENDS data/trainini.txt data/*.bmp)
set(WEB_SAMPLE_NAMES "")
foreach(f ${WEB_SAMPLE_FILES})
  get_filename_component(name ${f} NAME)
  string(APPEND WEB_SAMPLE_NAMES "${name}\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/files.txt "${WEB_SAMPLE_NAMES}")  # what the page copies on a first visit
add_custom_target(web_site ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_SITE}/data
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_PAGE_FILES} ${VELMORA_SITE}/
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_SAMPLE_FILES} ${CMAKE_BINARY_DIR}/files.txt ${VELMORA_SITE}/data/
  DEPENDS ${WEB_PAGE_FILES} ${WEB_SAMPLE_FILES} velmora-page)
