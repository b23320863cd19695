# One static library per source folder, sources found by glob so that adding a
# file needs no edit here. The folder's headers are included as "folder/File.h"
# relative to src/. EXCLUDE: a regular expression of paths left to another
# target (a Qt-free sub-folder of src/ui).
function(qv_core_library name folder)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(_src)
    add_library(${name} STATIC ${_src})
  else()
    add_library(${name} INTERFACE)
  endif()
  get_target_property(_type ${name} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  else()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  # Each public header must compile on its own: one generated unit per header,
  # built only by the aggregate target "header_checks" (not by "all"), without
  # sanitizers, optimisation or debug information: only whether it compiles
  # matters, and ./test.sh builds it as a step of its own.
  file(GLOB_RECURSE _hdr CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  if(ARG_EXCLUDE)
    list(FILTER _hdr EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(_hdr)
    set(_checks)
    foreach(h IN LISTS _hdr)
      file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/src ${h})
      string(MAKE_C_IDENTIFIER ${_rel} _id)
      set(_out ${CMAKE_CURRENT_BINARY_DIR}/header_check/${_id}.cpp)
      if(NOT EXISTS ${_out})
        file(WRITE ${_out} "#include \"${_rel}\"\n")
      endif()
      list(APPEND _checks ${_out})
    endforeach()
    add_library(${name}_header_check OBJECT EXCLUDE_FROM_ALL ${_checks})
    target_link_libraries(${name}_header_check PRIVATE ${name})
    target_compile_options(${name}_header_check PRIVATE -fno-sanitize=all -O0 -g0)
    if(NOT TARGET header_checks)
      add_custom_target(header_checks)
    endif()
    add_dependencies(header_checks ${name}_header_check)
  endif()
endfunction()

# One GoogleTest executable per test folder, labelled with the folder's name,
# with a ctest test for each of its test suites.
# PROPERTIES: further ctest properties of every test of the suite (for
# example a RESOURCE_LOCK for tests that share a fixed port).
function(qv_test_suite name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT _src)
    return()
  endif()
  if(QV_UNITY_TESTS)
    # Combined units of QV_UNITY_BATCH files each, written here rather than by
    # CMake's own unity build: they include the test files by their path under
    # tests/, so that a clone in another folder compiles the same text and
    # hits the compiler cache.
    list(SORT _src)
    list(LENGTH _src _left)
    set(_units)
    set(_text "")
    set(_count 0)
    foreach(f IN LISTS _src)
      file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${f})
      string(APPEND _text "#include \"${_rel}\"\n")
      math(EXPR _count "${_count} + 1")
      math(EXPR _left "${_left} - 1")
      if(_count EQUAL QV_UNITY_BATCH OR _left EQUAL 0)
        list(LENGTH _units _index)
        set(_unit ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity/unit_${_index}.cpp)
        file(CONFIGURE OUTPUT ${_unit} CONTENT "${_text}" @ONLY)
        list(APPEND _units ${_unit})
        set(_text "")
        set(_count 0)
      endif()
    endforeach()
    add_executable(${name} ${_units})
  else()
    add_executable(${name} ${_src})
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # The paths a test needs live in one generated unit (tests/test_support/
  # TestPaths.h), so that every other unit compiles alike wherever the tree is.
  set(_paths ${CMAKE_CURRENT_BINARY_DIR}/${name}_paths.cpp)
  file(GENERATE OUTPUT ${_paths} CONTENT
"namespace test_paths {
extern const char kTestDataDir[] = \"${PROJECT_SOURCE_DIR}/tests/data\";
extern const char kSourceDataDir[] = \"${PROJECT_SOURCE_DIR}/data\";
extern const char kScreenshotDir[] = \"${CMAKE_BINARY_DIR}/screenshots\";
extern const char kProgramPath[] = \"$<TARGET_FILE:qvtessaly>\";
extern const char kDevsimPath[] = \"$<$<TARGET_EXISTS:qv_devsim>:$<TARGET_FILE:qv_devsim>>\";
}
")
  target_sources(${name} PRIVATE ${_paths})
  target_compile_options(${name} PRIVATE -include test_support/TestPaths.h)
  if(QV_SANITIZE)
    # The code under test keeps every check. In the tests' own code the
    # pointer checks (null, alignment, pointer overflow, dynamic type) would
    # instrument every pointer use of GoogleTest and the fixtures, a third of
    # each test unit's compile; AddressSanitizer still stops any bad access.
    target_compile_options(${name} PRIVATE -fno-sanitize=null,alignment,pointer-overflow,vptr)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Not position-independent: a sanitizer build of a large test executable
    # otherwise spends two seconds relocating itself at every start, and
    # ctest starts each executable once per test suite.
    target_link_options(${name} PRIVATE -no-pie)
  endif()
  # One ctest test per test suite (cmake/QvListGTestSuites.cmake), listed
  # when the executable is linked. A suite may take a while on a slow machine.
  set(_ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  string(REPLACE ";" "|" _props "TIMEOUT;1500;${ARG_PROPERTIES}")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${name}> -D OUT=${_ctest_file}
            -D WORKDIR=${CMAKE_CURRENT_BINARY_DIR} -D LABELS=${folder} -D PROPERTIES=${_props}
            -P ${PROJECT_SOURCE_DIR}/cmake/QvListGTestSuites.cmake
    BYPRODUCTS ${_ctest_file}
    VERBATIM)
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${_include}
"if(EXISTS \"${_ctest_file}\")
  include(\"${_ctest_file}\")
else()
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()
