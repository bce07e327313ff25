# digestor_add_gtest(<name> LABEL <label> SOURCES <files...> LIBS <targets...> [GUI])
# Builds one GoogleTest program and registers its cases with ctest under the given label.
# GUI tests run on Qt's offscreen platform so that they need no display.
include(GoogleTest)
function(digestor_add_gtest name)
    cmake_parse_arguments(ARG "GUI" "LABEL" "SOURCES;LIBS" ${ARGN})
    find_package(GTest REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE digestor_common GTest::gtest GTest::gmock ${ARG_LIBS})
    set(env "LC_ALL=C.UTF-8")
    if(ARG_GUI)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    if(DIGESTOR_SANITIZE STREQUAL "thread")
        list(APPEND env "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
    elseif(DIGESTOR_SANITIZE STREQUAL "address")
        list(APPEND env "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0" "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${ARG_LABEL}" ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()
