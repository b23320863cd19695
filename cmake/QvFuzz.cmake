# Fuzz targets: clang's libFuzzer over the readers of outside input.
#
# Built only in a build of their own (the "fuzz" preset: clang, QV_BUILD_FUZZ,
# the sanitizers); the default build stays on g++. Every library of that build
# is instrumented for coverage, each target links the fuzzer's main.
#
#   qv_fuzz_target(<name> SOURCES <files> DEPS <libraries> [SEEDS <folders>])
#
# makes the executable <name>, a corpus folder build/<preset>/corpus/<name>
# filled with the seed files at configure time (the fuzzer adds what it finds
# there, never in the source tree), and a ctest test <name> (label "fuzz")
# that runs it for a short, fixed number of inputs from a fixed random seed.
# The aggregate target "fuzz" builds every fuzz target.

set(QV_FUZZ_TEST_RUNS 20000 CACHE STRING "Inputs that the ctest run of each fuzz target tries")

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QV_BUILD_FUZZ needs clang (libFuzzer): use the fuzz preset "
                      "(scripts/setup.sh fuzz installs clang)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link)
add_custom_target(fuzz)

function(qv_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SEEDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz ${name})

  set(_corpus ${CMAKE_BINARY_DIR}/corpus/${name})
  file(MAKE_DIRECTORY ${_corpus})
  foreach(dir IN LISTS ARG_SEEDS)
    if(EXISTS ${dir})
      file(GLOB _seeds LIST_DIRECTORIES false ${dir}/*)
      file(COPY ${_seeds} DESTINATION ${_corpus})
    endif()
  endforeach()

  add_test(NAME ${name}
           COMMAND ${name} -runs=${QV_FUZZ_TEST_RUNS} -seed=1 -max_len=65536 ${_corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()
