# The browser build, included by CMakeLists.txt under emscripten. The same sources as the
# desktop build except the cairo files (no cairo in the browser: only SVG plans); SDL2,
# libpng and zlib come from VELMORA_WEB_DEPS, built from Debian's sources by
# tools/web/build_deps.sh.
#
#   velmora-node.js   the headless program for node (files of the machine, no Asyncify)
#   site/velmora.js   the page's program: SDL on a canvas, the data directory in
#                     IndexedDB, Asyncify for the waits inside a pass
set(VELMORA_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "SDL2, libpng and zlib built for the browser")
set(VELMORA_SITE "${CMAKE_BINARY_DIR}/site")

# 128-bit SIMD (node and every current browser have it): the pixel fills and copies that
# take most of a pass run four pixels at a time, as they do on the desktop. Integer
# lanes and IEEE lanes give the same pixels as the desktop build.
add_compile_options(-fexceptions -msimd128)
add_link_options(-fexceptions -msimd128)

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp src/world/*.cpp src/sim/*.cpp
     src/render/*.cpp src/plan/*.cpp src/models/*.cpp src/io/*.cpp src/app/*.cpp)
list(FILTER WEB_SOURCES EXCLUDE REGEX ".*/(main|cairo_painter|pdf)\\.cpp$")
add_library(velmora_web STATIC ${WEB_SOURCES})
target_include_directories(velmora_web PUBLIC src "${VELMORA_WEB_DEPS}/include" "${VELMORA_WEB_DEPS}/include/SDL2")
target_compile_definitions(velmora_web PUBLIC VELMORA_CAIRO=0 VELMORA_VERSION="${PROJECT_VERSION}")
target_link_libraries(velmora_web PUBLIC "${VELMORA_WEB_DEPS}/lib/libSDL2.a" "${VELMORA_WEB_DEPS}/lib/libpng16.a"
                      "${VELMORA_WEB_DEPS}/lib/libz.a")

set(WEB_LINK -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sMAXIMUM_MEMORY=2147483648
    -sTOTAL_STACK=5242880 -sENVIRONMENT=node,web -sEXIT_RUNTIME=1)

# Headless under node: the machine's files as they are, so a script's data directory and
# outputs are where the desktop build would put them.
add_executable(velmora-node src/app/main.cpp)
target_link_libraries(velmora-node PRIVATE velmora_web)
target_link_options(velmora-node PRIVATE ${WEB_LINK} -sNODERAWFS=1 -sENVIRONMENT=node
                    -sWASM_ASYNC_COMPILATION=0)  # no fetch: plain `node velmora-node.js` runs it
set_target_properties(velmora-node PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The page's program; web/shell.js starts it once the data directory is read from IndexedDB.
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
