# Helpers that give every module the same shape:
#   kov_core_library(name SOURCES ... LIBS ...)  a library of the core; may not link Qt
#   kov_gui_library(name SOURCES ... LIBS ...)   a library of the UI, render or program layers
#   kov_header_library(name)                     headers only, of the folder it is declared in
#   kov_test(name SOURCES ... LIBS ... [GUI] [THREADS])
#                                                a GoogleTest program registered with CTest;
#                                                THREADS: its code runs threads, so the
#                                                ThreadSanitizer tree builds and runs it too
#   kov_area_tests(PREFIX p AREAS a... [THREADED a...] LIBS ... [GUI])
#                                                one test program p_<a>_tests for each area a
#                                                whose source list <a>_tests is set

include(${CMAKE_CURRENT_LIST_DIR}/KovIncludeCheck.cmake)

set(KOV_ROOT ${CMAKE_SOURCE_DIR})
set_property(GLOBAL PROPERTY KOV_CORE_TARGETS "")
set_property(GLOBAL PROPERTY KOV_LIBRARY_TARGETS "")

# Precompiled headers, one set per layer: the standard library for the core,
# with Qt's widgets for the UI layers, with GoogleTest for the tests. Each set
# is compiled once per tree, in a holder target the others reuse it from.
# GCC takes a set only where the macros its headers test are defined alike
# (every Qt user links Widgets and defines QT_NO_KEYWORDS) and where the code
# is position-independent alike: libraries are -fPIC, test programs -fPIE, so
# the tests have holders of their own. -Winvalid-pch says when one is refused.
set(KOV_PCH_STD <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <filesystem> <functional>
    <map> <memory> <mutex> <optional> <set> <string> <string_view> <thread> <utility> <vector>)
set(KOV_PCH_QT <QAbstractButton> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QHeaderView> <QImage>
    <QKeyEvent> <QLabel> <QLineEdit> <QMainWindow> <QMenu> <QMouseEvent> <QPainter> <QPointer> <QPushButton>
    <QTimer> <QTreeWidget> <QWidget>)
set(KOV_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

file(WRITE ${CMAKE_BINARY_DIR}/pch/library.cpp "")
file(WRITE ${CMAKE_BINARY_DIR}/pch/program.cpp "int main() { return 0; }\n")

function(_kov_pch_holder name kind)
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
    if(kind STREQUAL "program")
        add_executable(${name} EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/pch/program.cpp)
    else()
        add_library(${name} OBJECT EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/pch/library.cpp)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

_kov_pch_holder(kov_pch_core library HEADERS ${KOV_PCH_STD})
_kov_pch_holder(kov_pch_gui library HEADERS ${KOV_PCH_STD} ${KOV_PCH_QT} LIBS Qt6::Widgets)
if(KOV_TESTS)
    _kov_pch_holder(kov_pch_core_tests program HEADERS ${KOV_PCH_STD} ${KOV_PCH_TEST} LIBS GTest::gtest GTest::gmock)
    _kov_pch_holder(kov_pch_gui_tests program
        HEADERS ${KOV_PCH_STD} ${KOV_PCH_QT} ${KOV_PCH_TEST} LIBS Qt6::Widgets GTest::gtest GTest::gmock)
endif()

# kov_precompiled_headers(target core|gui|core_tests|gui_tests): the target
# compiles with that layer's precompiled headers.
function(kov_precompiled_headers target layer)
    target_precompile_headers(${target} REUSE_FROM kov_pch_${layer})
endfunction()

function(_kov_library name layer)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} ${KOV_LIBRARY_KIND} ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${KOV_ROOT}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    kov_precompiled_headers(${name} ${layer})
    set_property(GLOBAL APPEND PROPERTY KOV_LIBRARY_TARGETS ${name})
endfunction()

function(kov_core_library name)
    _kov_library(${name} core ${ARGN})
    set_property(GLOBAL APPEND PROPERTY KOV_CORE_TARGETS ${name})
endfunction()

function(kov_gui_library name)
    _kov_library(${name} gui ${ARGN})
endfunction()

function(kov_header_library name)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${KOV_ROOT}/src)
    set_property(GLOBAL APPEND PROPERTY KOV_LIBRARY_TARGETS ${name})
endfunction()

# A test program's precompiled headers. Qt's flags make its users' code
# -fPIC, so any test that reaches Qt takes the GUI tests' headers, whether it
# shows a window or not.
function(kov_test_precompiled_headers name)
    _kov_links_qt(${name} qt)
    if(qt)
        kov_precompiled_headers(${name} gui_tests)
    else()
        kov_precompiled_headers(${name} core_tests)
    endif()
endfunction()

function(kov_test name)
    cmake_parse_arguments(ARG "GUI;THREADS" "" "SOURCES;LIBS" ${ARGN})
    if(NOT KOV_TESTS OR (KOV_TSAN AND NOT ARG_THREADS))
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE kov_testing_gui)
    else()
        target_link_libraries(${name} PRIVATE kov_testing_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    kov_test_precompiled_headers(${name})
    # A program runs all its cases in one process: under the sanitizers a
    # process's start and leak check cost more than most cases do, and state
    # a case leaves behind must not break the next, as it would a user's next
    # window. GTEST_FILTER picks cases across the programs.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${KOV_TEST_ENVIRONMENT}" TIMEOUT 900)
    set_property(GLOBAL APPEND PROPERTY KOV_TEST_TARGETS ${name})
endfunction()

function(kov_area_tests)
    cmake_parse_arguments(ARG "GUI" "PREFIX" "AREAS;THREADED;LIBS" ${ARGN})
    foreach(area IN LISTS ARG_AREAS)
        if(NOT ${area}_tests)
            continue()
        endif()
        set(flags "")
        if(ARG_GUI)
            list(APPEND flags GUI)
        endif()
        if(area IN_LIST ARG_THREADED)
            list(APPEND flags THREADS)
        endif()
        kov_test(${ARG_PREFIX}_${area}_tests SOURCES ${${area}_tests} LIBS ${ARG_LIBS} ${flags})
    endforeach()
endfunction()

# The ThreadSanitizer tree builds the threaded tests and what they link, not
# the whole system: `cmake --build build/tsan --target threaded_tests`.
function(kov_threaded_tests_target)
    get_property(targets GLOBAL PROPERTY KOV_TEST_TARGETS)
    add_custom_target(threaded_tests DEPENDS ${targets})
endfunction()

# The test mains carry the same options as the sanitizers' built-in defaults
# (testing/SanitizerOptions.h), so a test program started by hand checks
# as ctest's run does.
set(KOV_ASAN_OPTIONS "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1")
set(KOV_UBSAN_OPTIONS "print_stacktrace=1:halt_on_error=1")
set(KOV_LSAN_OPTIONS "suppressions=${KOV_ROOT}/testing/lsan.supp:print_suppressions=0")
# ignore_noninstrumented_modules: Qt's raster engine paints large areas on
# pooled threads of its own, whose heap calls the checker cannot pair (system
# libraries are not built for it); every access of our own code is still seen.
set(KOV_TSAN_OPTIONS
    "halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=${KOV_ROOT}/testing/tsan.supp")
set(KOV_TEST_ENVIRONMENT
    "ASAN_OPTIONS=${KOV_ASAN_OPTIONS}"
    "UBSAN_OPTIONS=${KOV_UBSAN_OPTIONS}"
    "LSAN_OPTIONS=${KOV_LSAN_OPTIONS}"
    "TSAN_OPTIONS=${KOV_TSAN_OPTIONS}"
    "QT_QPA_PLATFORM=offscreen")

# Fails the configure step when a core library reaches Qt, directly or through
# another library: the core must build and run without a GUI toolkit.
# out: the first Qt library in target's link closure, empty when none.
function(_kov_links_qt target out)
    _kov_link_closure(${target} closure)
    set(found "")
    foreach(item IN LISTS closure)
        if(item MATCHES "^Qt[0-9]*::" OR item MATCHES "(^|/)libQt[0-9]")
            set(found ${item})
            break()
        endif()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(kov_check_core_without_qt)
    get_property(targets GLOBAL PROPERTY KOV_CORE_TARGETS)
    foreach(target IN LISTS targets)
        _kov_links_qt(${target} qt)
        if(qt)
            message(FATAL_ERROR "Core library '${target}' links Qt (${qt}); core libraries must not.")
        endif()
    endforeach()
endfunction()
