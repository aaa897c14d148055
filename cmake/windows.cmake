# The 32-bit Windows build (toolchain cmake/mingw-i686.cmake): VARN.gau as the
# simulator loads it, the FSSound.dll stand-in, and the host core with the test
# suite to run under wine. Included from CMakeLists.txt, which stops after it.
#
#   -DVARN_ART_DIR=DIR  the artwork (required): DIR/bitmaps.rc (one
#                       `<id> BITMAP "bmp/X.bmp"` line per bitmap, paths
#                       relative to DIR) is compiled into VARN.gau with windres.
#
# The sound cues for the tests (Sound/ in this build folder) come from the
# native build's make_cues; scripts/test-windows does all of it.

# Everything is linked statically, so VARN.gau imports only KERNEL32.dll and
# msvcrt.dll and the programs run with nothing beside them.
set(VARN_STATIC_LINK -static -static-libgcc -static-libstdc++)

# Doubles are computed in SSE2 registers, not in the x87 unit's wider ones, so
# the module's thresholds and tables give the same results as on Linux.
add_compile_options(-msse2 -mfpmath=sse)

# ---- the module ------------------------------------------------------------
file(GLOB VARN_MODULE_SOURCES CONFIGURE_DEPENDS
  frame/*.cpp fcu/*.cpp ecam_upper/*.cpp pedestal/*.cpp instruments/*.cpp)

set(VARN_ART_DIR "" CACHE PATH "Folder with bitmaps.rc and the bitmaps it names")
# A module without its bitmaps would load and draw nothing: no artwork, no
# build. scripts/package draws the artwork with the native make_art first.
if(NOT VARN_ART_DIR)
  message(FATAL_ERROR "VARN_ART_DIR is not set: the module needs its artwork. Draw it with the native "
                      "build's make_art (build/make_art DIR) and pass -DVARN_ART_DIR=DIR, or run scripts/package.")
endif()
get_filename_component(VARN_ART_DIR_ABS "${VARN_ART_DIR}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
set(VARN_BITMAP_SCRIPT "${VARN_ART_DIR_ABS}/bitmaps.rc")
if(NOT EXISTS "${VARN_BITMAP_SCRIPT}")
  message(FATAL_ERROR "VARN_ART_DIR: no bitmaps.rc in ${VARN_ART_DIR_ABS}")
endif()
file(GLOB_RECURSE VARN_BITMAP_FILES CONFIGURE_DEPENDS "${VARN_ART_DIR_ABS}/*.bmp")
set(VARN_RESOURCE_OBJECTS "${CMAKE_BINARY_DIR}/bitmaps_res.o" "${CMAKE_BINARY_DIR}/version_res.o")
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/bitmaps_res.o"
  COMMAND ${CMAKE_RC_COMPILER} --input-format=rc --output-format=coff
          -I "${VARN_ART_DIR_ABS}" -i "${VARN_BITMAP_SCRIPT}" -o "${CMAKE_BINARY_DIR}/bitmaps_res.o"
  WORKING_DIRECTORY "${VARN_ART_DIR_ABS}"
  DEPENDS "${VARN_BITMAP_SCRIPT}" ${VARN_BITMAP_FILES}
  COMMENT "Compiling the bitmaps into resources")
# The version resource carries the project's version.
configure_file(resources/version.rc.in "${CMAKE_BINARY_DIR}/version.rc" @ONLY)
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/version_res.o"
  COMMAND ${CMAKE_RC_COMPILER} --input-format=rc --output-format=coff
          -i "${CMAKE_BINARY_DIR}/version.rc" -o "${CMAKE_BINARY_DIR}/version_res.o"
  DEPENDS "${CMAKE_BINARY_DIR}/version.rc"
  COMMENT "Compiling the version resource")
set_source_files_properties(${VARN_RESOURCE_OBJECTS} PROPERTIES EXTERNAL_OBJECT ON GENERATED ON)

# The .def file lists the two exports, undecorated.
add_library(VARN MODULE ${VARN_MODULE_SOURCES} frame/VARN.def ${VARN_RESOURCE_OBJECTS})
target_include_directories(VARN PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(VARN PROPERTIES PREFIX "" SUFFIX ".gau")
target_link_options(VARN PRIVATE ${VARN_STATIC_LINK})

# ---- the sound library stand-in ---------------------------------------------
add_library(FSSound MODULE host/devices/sound_standin.cpp host/devices/sound_standin.def)
set_target_properties(FSSound PROPERTIES PREFIX "" SUFFIX ".dll")
target_link_options(FSSound PRIVATE ${VARN_STATIC_LINK})

# ---- the host core ------------------------------------------------------------
# The JSON library is header-only: its headers are used from the build
# machine through a folder that holds nothing else.
find_path(VARN_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(VARN_JSON_DIR "${CMAKE_BINARY_DIR}/json-include")
file(MAKE_DIRECTORY "${VARN_JSON_DIR}")
file(CREATE_LINK "${VARN_JSON_INCLUDE}/nlohmann" "${VARN_JSON_DIR}/nlohmann" SYMBOLIC)
add_library(varn_json INTERFACE)
target_include_directories(varn_json SYSTEM INTERFACE "${VARN_JSON_DIR}")

# The host core without its native-only rooms: render/ and serve/ stay on
# Linux.
file(GLOB VARN_HOST_SOURCES CONFIGURE_DEPENDS host/*.cpp host/sim/*.cpp host/io/*.cpp host/devices/*.cpp)
list(REMOVE_ITEM VARN_HOST_SOURCES ${CMAKE_SOURCE_DIR}/host/main.cpp
  ${CMAKE_SOURCE_DIR}/host/devices/sound_standin.cpp ${CMAKE_SOURCE_DIR}/host/varn_link.cpp)
add_library(varn_host STATIC ${VARN_HOST_SOURCES} resources/bitmap_list.cpp)
target_include_directories(varn_host PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(varn_host PUBLIC varn_json)

add_executable(varn-panel host/main.cpp)
target_link_libraries(varn-panel PRIVATE varn_host)
# No pictures here: the panel runs, scripts and dumps as on Linux.
target_compile_definitions(varn-panel PRIVATE VARN_NO_RENDER VARN_VERSION="${PROJECT_VERSION}")
target_link_options(varn-panel PRIVATE ${VARN_STATIC_LINK})
add_dependencies(varn-panel VARN FSSound)

# The companion display stand-in.
add_executable(varn-link host/varn_link.cpp)
target_link_libraries(varn-link PRIVATE varn_host)
target_link_options(varn-link PRIVATE ${VARN_STATIC_LINK})

# ---- tests ---------------------------------------------------------------------
# GoogleTest from its Debian sources, built with the cross compiler.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
find_path(VARN_GTEST_SOURCE googletest/CMakeLists.txt PATHS /usr/src/googletest NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_subdirectory(${VARN_GTEST_SOURCE}/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Windows keeps the blocks in the session's namespace (under wine, the
# prefix's): tests/process_isolation.cpp sets no namespace here.
set(VARN_TEST_DEFINITIONS
  VARN_MODULE_PATH="$<TARGET_FILE:VARN>"
  VARN_SOUND_LIBRARY="$<TARGET_FILE:FSSound>"
  VARN_SOUND_ROOT="${CMAKE_BINARY_DIR}"
  VARN_PANEL_PATH="$<TARGET_FILE:varn-panel>"
  VARN_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
  VARN_DOCS="${CMAKE_SOURCE_DIR}/docs"
  VARN_VERSION="${PROJECT_VERSION}"
  VARN_BITMAP_SCRIPT="${VARN_BITMAP_SCRIPT}")

# The suites that drive the module through the host (tests/render/ is
# native only).
file(GLOB VARN_TEST_SOURCES CONFIGURE_DEPENDS tests/*.cpp)
add_executable(varn_tests ${VARN_TEST_SOURCES})
target_link_libraries(varn_tests PRIVATE varn_host gtest gtest_main)
target_link_options(varn_tests PRIVATE ${VARN_STATIC_LINK})
target_compile_definitions(varn_tests PRIVATE ${VARN_TEST_DEFINITIONS})
target_include_directories(varn_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)

# Unit tests of the module's own helpers link the helpers themselves.
file(GLOB VARN_MODULE_TEST_SOURCES CONFIGURE_DEPENDS tests/module/*.cpp)
add_executable(varn_module_unit_tests ${VARN_MODULE_TEST_SOURCES}
  frame/numeric.cpp frame/sound.cpp frame/bright.cpp frame/cells.cpp frame/message_list.cpp
  frame/placed_copies.cpp fcu/link_block.cpp tests/process_isolation.cpp)
target_link_libraries(varn_module_unit_tests PRIVATE varn_host gtest gtest_main)
target_link_options(varn_module_unit_tests PRIVATE ${VARN_STATIC_LINK})
target_compile_definitions(varn_module_unit_tests PRIVATE ${VARN_TEST_DEFINITIONS})
target_include_directories(varn_module_unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
add_dependencies(varn_module_unit_tests FSSound)
add_dependencies(varn_tests VARN FSSound varn-panel)
