# Small helpers that keep every folder's CMakeLists.txt to a few lines.

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")

# qrl_add_library(NAME SOURCES ... [LIBS ...])  a static library of one src/ folder.
function(qrl_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# qrl_add_test(NAME SOURCES ... [LIBS ...])  a GoogleTest executable; every case becomes a ctest test.
# The test finds its fixtures through QRL_TEST_DATA and the delivered data files through QRL_DATA_DIR.
function(qrl_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE qrl_testsupport GTest::gtest GTest::gmock ${ARG_LIBS})
    target_compile_definitions(${name} PRIVATE
        QRL_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
        QRL_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()

# qrl_add_fuzzer(NAME SOURCES ... [LIBS ...])  a libFuzzer target; ctest runs it for QRL_FUZZ_SECONDS
# on its seed corpus fuzz/corpus/NAME (NAME without the fuzz_ prefix) (new inputs go to a scratch folder, the seeds stay untouched).
set(QRL_FUZZ_SECONDS 5 CACHE STRING "Seconds each fuzz target runs under ctest")
function(qrl_add_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
    string(REGEX REPLACE "^fuzz_" "" corpusName "${name}")
    set(corpus "${PROJECT_SOURCE_DIR}/fuzz/corpus/${corpusName}")
    set(scratch "${CMAKE_BINARY_DIR}/fuzz/scratch/${name}")
    add_test(NAME fuzz.${name}
        COMMAND ${CMAKE_COMMAND} -E env
            "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp"
            "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
            sh -c "mkdir -p '${scratch}' && exec \"$0\" -max_total_time=${QRL_FUZZ_SECONDS} -print_final_stats=1 '${scratch}' '${corpus}'" $<TARGET_FILE:${name}>)
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
endfunction()

# qrl_add_benchmark(NAME SOURCES ... [LIBS ...])  a Google Benchmark executable.
function(qrl_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE benchmark::benchmark_main ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()
