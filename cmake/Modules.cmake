# Folder conventions.
#
# src/engine/<module>/CMakeLists.txt adds its files to the one `engine` library:
#     target_sources(engine PRIVATE Foo.cpp Bar.cpp)
#     target_link_libraries(engine PUBLIC nlohmann_json::nlohmann_json)
# src/<folder>/ (foundation, app_frame, ...) is one library named after the folder (add_library(x ${PETGAME_LIBRARY_TYPE} ...):
# static, or shared in the sanitizer test build).
# tests/<folder>/<module>/CMakeLists.txt calls petgame_add_test(); the CTest label is the folder.

# Adds every direct subfolder of `dir` that has a CMakeLists.txt, in name order.
function(petgame_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${dir}/${child} AND EXISTS ${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# petgame_test_environment(<test> [VAR=value...]): what every test runs with. Tests find built content
# through PETGAME_CONTENT_DIR; HOME and the XDG folders point into the build tree, so no test (nor a
# petgame it starts) ever reads or writes the user's own data folder.
function(petgame_test_environment test)
  set(home ${CMAKE_BINARY_DIR}/test-home)
  file(MAKE_DIRECTORY ${home})
  set_property(TEST ${test} PROPERTY ENVIRONMENT
    "PETGAME_CONTENT_DIR=${PETGAME_CONTENT_DIR}" "PETGAME_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "HOME=${home}"
    "XDG_DATA_HOME=${home}/data" "XDG_CACHE_HOME=${home}/cache" "XDG_CONFIG_HOME=${home}/config" ${ARGN})
endfunction()

# petgame_add_test(<name> LABEL <folder> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <s>, at least 900])
# One GoogleTest executable; tests find built content through PETGAME_CONTENT_DIR.
function(petgame_add_test name)
  if(NOT PETGAME_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "petgame_add_test(${name}) needs a LABEL")
  endif()
  # Suites land on a machine shared by several builds at once, where the heaviest have run close to ten
  # minutes; a timeout guards against a hang, it is no speed check (the benchmarks are), so none is
  # shorter than fifteen minutes.
  if(NOT T_TIMEOUT OR T_TIMEOUT LESS 900)
    set(T_TIMEOUT 900)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
  petgame_test_environment(${name})
endfunction()

# petgame_add_benchmark(<name> SOURCES <files...> [LIBS <targets...>])
function(petgame_add_benchmark name)
  if(NOT PETGAME_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# petgame_fuzz_copy(<library>): with PETGAME_FUZZ, a second build of the library named <library>_fuzz,
# carrying libFuzzer's coverage hooks, for the fuzz targets alone (they link it instead of <library>):
# the mutations follow the branches of the readers they drive, while the game, the tests and the
# benchmarks of the same tree link the plain library and measure the code a player runs. The copy links
# the copies of the project's libraries the original links. Call it in the library's own folder after
# its last target_sources, so the per-file properties of its sources hold for the copy too.
function(petgame_fuzz_copy lib)
  if(NOT PETGAME_FUZZ)
    return()
  endif()
  get_property(copied GLOBAL PROPERTY PETGAME_FUZZ_COPIES)
  get_target_property(sources ${lib} SOURCES)
  add_library(${lib}_fuzz STATIC ${sources})
  foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS INTERFACE_COMPILE_DEFINITIONS
                   COMPILE_OPTIONS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(values ${lib} ${property})
    if(NOT values)
      continue()
    endif()
    set(mapped)
    foreach(value ${values})
      foreach(other ${copied})
        if(value STREQUAL other)
          set(value ${other}_fuzz)
        elseif(value STREQUAL "$<LINK_ONLY:${other}>")
          set(value "$<LINK_ONLY:${other}_fuzz>")
        endif()
      endforeach()
      list(APPEND mapped "${value}")
    endforeach()
    set_property(TARGET ${lib}_fuzz PROPERTY ${property} "${mapped}")
  endforeach()
  target_compile_options(${lib}_fuzz PRIVATE -fsanitize=fuzzer-no-link)
  set_property(GLOBAL APPEND PROPERTY PETGAME_FUZZ_COPIES ${lib})
endfunction()
