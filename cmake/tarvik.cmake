# tarvik_library(NAME folder-target SOURCES ... DEPS ...): one library target per source folder.
function(tarvik_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# tarvik_test(NAME LABEL label SOURCES ... DEPS ...): one GoogleTest program, registered with ctest.
# Tests find the shipped resources through TARVIK_SOURCE_RESOURCES and run offscreen.
function(tarvik_test name)
  cmake_parse_arguments(A "" "LABEL" "SOURCES;DEPS" ${ARGN})
  if(NOT A_LABEL)
    set(A_LABEL unit)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TARVIK_SOURCE_RESOURCES="${CMAKE_SOURCE_DIR}/resources/Resources"
    TARVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${A_LABEL} ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# tarvik_add_subdirectories(): adds every folder below the current one that has a CMakeLists.txt,
# in sorted order. Folder CMakeLists files never add their own subfolders; this finds them all,
# and target references between folders resolve whatever the order.
function(tarvik_add_subdirectories)
  file(GLOB_RECURSE lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l IN LISTS lists)
    get_filename_component(dir ${l} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# tarvik_bench(NAME SOURCES ... DEPS ...): a Google Benchmark program in build/bench/, run by scripts/bench.
function(tarvik_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE TARVIK_SOURCE_RESOURCES="${CMAKE_SOURCE_DIR}/resources/Resources")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# tarvik_fuzz(NAME SOURCES ... DEPS ...): a libFuzzer target in build/fuzz/ (only with
# -DTARVIK_FUZZ=ON and clang), part of tarvik_fuzz_all; scripts/fuzz runs every program there.
function(tarvik_fuzz name)
  if(NOT TARVIK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(NOT TARGET tarvik_fuzz_all)
    add_custom_target(tarvik_fuzz_all)
  endif()
  add_dependencies(tarvik_fuzz_all ${name})
endfunction()
