# Targets are found by convention, so adding a source file needs no CMake edit:
#   engine/src/**/*.cpp        -> qv_engine (library: static, shared with QV_SHARED)
#   game/src/**/*.cpp          -> glimvale_game (library likewise), but flow/main.cpp
#   game/src/flow/main.cpp     -> glimvale (the game)
#   tools/*.cpp                -> one executable each
#   tests/support/*.cpp        -> qv_test_support (shared test helpers)
#   tests/<folder>/test_*.cpp  -> one GoogleTest executable per folder (<folder>_tests,
#                                 e.g. game_flow_tests); a file that replaces the global
#                                 operator new gets one of its own (<folder>_<file>)
#   tests/**/*_prog.cpp        -> one helper program each (driven by tests)
#   fuzz/fuzz_*.cpp            -> one libFuzzer target each (QV_FUZZ)
#   bench/bench_*.cpp          -> one benchmark each (QV_BENCH)

if(QV_SHARED)
  set(QV_LIBRARY_KIND SHARED)
else()
  set(QV_LIBRARY_KIND STATIC)
endif()

file(GLOB_RECURSE QV_ENGINE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/src/*.cpp)
add_library(qv_engine ${QV_LIBRARY_KIND} ${QV_ENGINE_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
target_include_directories(qv_engine PUBLIC ${PROJECT_SOURCE_DIR}/engine/src)
# Files whose file-local names clash with another's (or that read X11's
# headers, whose macros clash with everything) are compiled alone.
set_source_files_properties(
  ${PROJECT_SOURCE_DIR}/engine/src/animationeditor/sound_scene_node.cpp ${PROJECT_SOURCE_DIR}/engine/src/image_qvt.cpp
  ${PROJECT_SOURCE_DIR}/engine/src/package_archive.cpp ${PROJECT_SOURCE_DIR}/engine/src/platform/system_button_place.cpp
  ${PROJECT_SOURCE_DIR}/engine/src/ui/ui_scene_list_item.cpp ${PROJECT_SOURCE_DIR}/game/src/board/game_field_level.cpp
  ${PROJECT_SOURCE_DIR}/game/src/board/view/field_renderer_link.cpp ${PROJECT_SOURCE_DIR}/game/src/dialogs/info_passive_bonus_window.cpp
  ${PROJECT_SOURCE_DIR}/game/src/flow/game_level.cpp ${PROJECT_SOURCE_DIR}/game/src/flow/logo_game_state.cpp
  ${PROJECT_SOURCE_DIR}/game/src/flow/coin_flights.cpp ${PROJECT_SOURCE_DIR}/game/src/flow/main_mode_map_state.cpp
  ${PROJECT_SOURCE_DIR}/game/src/flow/mesh_scene_node.cpp ${PROJECT_SOURCE_DIR}/game/src/game_helpers/level_rule_values.cpp
  ${PROJECT_SOURCE_DIR}/game/src/board/view/game_field_renderer.cpp ${PROJECT_SOURCE_DIR}/game/src/dialogs/buy_moves_time_window.cpp
  ${PROJECT_SOURCE_DIR}/game/src/tutorial/passive_bonus_tutorial_lesson.cpp ${PROJECT_SOURCE_DIR}/game/src/tutorial/solid_blackout.cpp
  ${PROJECT_SOURCE_DIR}/game/src/flow/game_application.cpp ${PROJECT_SOURCE_DIR}/game/src/game_helpers/light_bonus.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
set_target_properties(qv_engine PROPERTIES UNITY_BUILD ${QV_UNITY} UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
target_include_directories(qv_engine SYSTEM PUBLIC ${UTF8CPP_INCLUDE_DIR})
target_link_libraries(qv_engine PUBLIC
  PkgConfig::SDL2 OpenGL::GL PkgConfig::LUA51 PkgConfig::PUGIXML PkgConfig::PNG JPEG::JPEG
  PkgConfig::MINIZIP PkgConfig::ZLIB PkgConfig::OGG PkgConfig::THEORA PkgConfig::VORBIS
  PkgConfig::OPENAL Threads::Threads ${CMAKE_DL_LIBS})

if(QV_SANITIZE OR QV_FUZZ)
  target_sources(qv_engine INTERFACE ${PROJECT_SOURCE_DIR}/cmake/keep_libraries_loaded.c)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/keep_libraries_loaded.c PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endif()

file(GLOB_RECURSE QV_GAME_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/game/src/*.cpp)
list(FILTER QV_GAME_SOURCES EXCLUDE REGEX ".*/game/src/flow/main\\.cpp$")
add_library(glimvale_game ${QV_LIBRARY_KIND} ${QV_GAME_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
target_include_directories(glimvale_game PUBLIC ${PROJECT_SOURCE_DIR}/game/src)
set_target_properties(glimvale_game PROPERTIES UNITY_BUILD ${QV_UNITY} UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
target_link_libraries(glimvale_game PUBLIC qv_engine)
# The game looks for its content in the source tree too, so a build runs from any folder.
set_property(SOURCE ${PROJECT_SOURCE_DIR}/game/src/flow/content_folder.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS QV_SOURCE_MEDIA_DIR="${PROJECT_SOURCE_DIR}/media/")

add_executable(glimvale ${PROJECT_SOURCE_DIR}/game/src/flow/main.cpp)
target_link_libraries(glimvale PRIVATE glimvale_game)
# A build of a few tests (QV_TEST_ONLY) does not make the game itself.
if(QV_TEST_ONLY)
  set_target_properties(glimvale PROPERTIES EXCLUDE_FROM_ALL ON)
endif()

file(GLOB QV_TOOL_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/*.cpp)
foreach(src ${QV_TOOL_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE glimvale_game PkgConfig::FREETYPE)
  # The simulator falls back on the content of the tree it was built from.
  if(name STREQUAL "board_sim")
    target_compile_definitions(${name} PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endif()
  if(QV_TEST_ONLY OR (QV_TOOL_SELECT AND NOT name MATCHES "${QV_TOOL_SELECT}"))
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endforeach()

if(QV_PACK_MEDIA)
  add_custom_target(pack_media ALL
    COMMAND qvp_pack ${PROJECT_SOURCE_DIR}/media ${PROJECT_SOURCE_DIR}/media/data.qvp
    DEPENDS qvp_pack
    COMMENT "Packing media/ into data.qvp")
endif()

if(QV_TESTS)
  enable_testing()
  file(GLOB QV_TEST_SUPPORT CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
  add_library(qv_test_support STATIC ${QV_TEST_SUPPORT} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(qv_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(qv_test_support PUBLIC glimvale_game GTest::gtest GTest::gmock PkgConfig::FREETYPE)
  target_compile_definitions(qv_test_support PUBLIC
    QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QV_BINARY_DIR="${PROJECT_BINARY_DIR}")

  file(GLOB_RECURSE QV_TEST_PROGS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*_prog.cpp)
  foreach(src ${QV_TEST_PROGS})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${src})
    if((QV_TEST_ONLY AND NOT rel MATCHES "${QV_TEST_ONLY}") OR (QV_TEST_SELECT AND NOT rel MATCHES "${QV_TEST_SELECT}"))
      continue()
    endif()
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE qv_test_support)
    target_compile_options(${name} PRIVATE ${QV_TEST_CODE_FLAGS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/test_progs)
    list(APPEND QV_TEST_PROG_TARGETS ${name})
  endforeach()

  # One program per folder: a test build links a dozen programs, not hundreds.
  # ctest still runs every test case in a process of its own, so tests of one
  # folder share no state beyond what they did before.
  file(GLOB_RECURSE QV_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/test_*.cpp)
  set(QV_TEST_TARGETS "")
  foreach(src ${QV_TEST_SOURCES})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${src})
    if((QV_TEST_ONLY AND NOT rel MATCHES "${QV_TEST_ONLY}") OR (QV_TEST_SELECT AND NOT rel MATCHES "${QV_TEST_SELECT}"))
      continue()
    endif()
    get_filename_component(dir ${rel} DIRECTORY)
    string(REPLACE "/" "_" prefix "${dir}")
    if(NOT prefix)
      set(prefix "root")
    endif()
    # A replaced global operator new would change allocation, and what the
    # sanitizers see of it, for every other test of the folder.
    file(STRINGS ${src} own_new REGEX "^[^/ ].*[ *]operator new ?\\(")
    if(own_new)
      get_filename_component(name ${src} NAME_WE)
      set(target "${prefix}_${name}")
    else()
      set(target "${prefix}_tests")
    endif()
    if(NOT target IN_LIST QV_TEST_TARGETS)
      list(APPEND QV_TEST_TARGETS ${target})
    endif()
    list(APPEND QV_TEST_SOURCES_OF_${target} ${src})
  endforeach()

  # The whole road draws thousands of frames: a sanitized build or a busy
  # machine needs longer for it than for any other test, and it starts first.
  set(QV_LONG_TEST_SUITES "FullRoadRun")
  string(REPLACE ";" ".*:" long_filter "${QV_LONG_TEST_SUITES}.*")
  set(QV_FIRST_TEST_TARGET "")
  foreach(target ${QV_TEST_TARGETS})
    add_executable(${target} ${QV_TEST_SOURCES_OF_${target}})
    target_link_libraries(${target} PRIVATE qv_test_support GTest::gtest_main)
    target_compile_options(${target} PRIVATE ${QV_TEST_CODE_FLAGS})
    # Reading GoogleTest's and the standard library's headers is most of a test
    # file's compile time: they are read once per build, into one precompiled
    # header every test program shares.
    if(QV_FIRST_TEST_TARGET)
      target_precompile_headers(${target} REUSE_FROM ${QV_FIRST_TEST_TARGET})
    else()
      set(QV_FIRST_TEST_TARGET ${target})
      # (C++ only: the sanitizer builds add a C file to every program, which skips it.)
      set(headers gmock/gmock.h gtest/gtest.h algorithm cstdint cstdio cstdlib cstring filesystem
        fstream functional map memory set sstream string thread vector)
      list(TRANSFORM headers REPLACE "(.+)" "$<$<COMPILE_LANGUAGE:CXX>:<\\1$<ANGLE-R>>")
      target_precompile_headers(${target} PRIVATE ${headers})
    endif()
    if(QV_TEST_PROG_TARGETS)
      add_dependencies(${target} ${QV_TEST_PROG_TARGETS})
    endif()
    if(NOT QV_TEST_ONLY)
      add_dependencies(${target} glimvale)
    endif()
    # No processor affinity per test: the programs pin no thread, and a test
    # confined to one processor would run the game, its jobs and the GL
    # driver's threads on that one.
    # One variable only: the discovered tests' properties are written out as
    # plain arguments, so a list here would split and drop those after it.
    # The tests find the game beside them (QV_BINARY_DIR) unless told otherwise.
    set(test_env "QV_TEST_PROGS=${PROJECT_BINARY_DIR}/test_progs")
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_FILTER "-${long_filter}"
      PROPERTIES ENVIRONMENT "${test_env}" TIMEOUT 600
      DISCOVERY_TIMEOUT 60)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_FILTER "${long_filter}"
      PROPERTIES ENVIRONMENT "${test_env}" TIMEOUT 2400 COST 100000
      DISCOVERY_TIMEOUT 60)
  endforeach()

  # Platform headers stay behind the platform layer.
  add_test(NAME platform_headers_confined
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/check_platform_includes.cmake)
  # The board reaches the game above it only through BoardHost and Mode.
  add_test(NAME board_includes_confined
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/check_board_includes.cmake)
  # One random generator: no draw from the C runtime's.
  add_test(NAME one_random_generator
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/check_one_random.cmake)
endif()

if(QV_FUZZ)
  file(GLOB QV_FUZZ_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/fuzz_*.cpp)
  foreach(src ${QV_FUZZ_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE glimvale_game)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    list(APPEND QV_FUZZ_TARGETS ${name})
  endforeach()
  # The fuzzers alone, without the tests of the same build.
  add_custom_target(fuzzers DEPENDS ${QV_FUZZ_TARGETS})
endif()

if(QV_BENCH)
  file(GLOB QV_BENCH_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/bench_*.cpp)
  foreach(src ${QV_BENCH_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE glimvale_game benchmark::benchmark PkgConfig::FREETYPE)
    # Where the LOVE scripts beside them are: a compiler cache compiles with
    # paths relative to the build, so __FILE__ does not tell.
    target_compile_definitions(${name} PRIVATE QV_BENCH_DIR="${PROJECT_SOURCE_DIR}/bench")
    # Benchmarks that stand on the test fixtures (a window, content) use them.
    if(TARGET qv_test_support)
      target_link_libraries(${name} PRIVATE qv_test_support)
    endif()
    # Those that run the game itself need it and its packer built.
    if(name STREQUAL "bench_game_run" OR name STREQUAL "bench_game_soak")
      add_dependencies(${name} glimvale qvp_pack)
    endif()
  endforeach()
endif()
