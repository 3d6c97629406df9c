# One place for the settings every target of ours shares: the language level, the Qt macros
# that keep texts explicit, the warnings, and the sanitizers of a checking build.
#
# TARNVIK_SANITIZE: empty for a normal build, "address;undefined" for AddressSanitizer with
# UndefinedBehaviorSanitizer, or "thread" for ThreadSanitizer. Only our own targets are
# instrumented; Qt and zlib are the system's builds.
set(TARNVIK_SANITIZE "" CACHE STRING "Sanitizers for our targets: empty, address;undefined, or thread")

add_library(tarnvik_strict INTERFACE)
target_compile_features(tarnvik_strict INTERFACE cxx_std_20)
target_compile_definitions(tarnvik_strict INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_NO_KEYWORDS)
if(MSVC)
  target_compile_options(tarnvik_strict INTERFACE /W4 /utf-8 $<$<BOOL:${TARNVIK_WERROR}>:/WX>)
else()
  target_compile_options(tarnvik_strict INTERFACE -Wall -Wextra -Wshadow -Wold-style-cast -Wconversion
                                                  -Wsign-conversion -pedantic
                                                  $<$<BOOL:${TARNVIK_WERROR}>:-Werror>)
endif()

if(TARNVIK_SANITIZE)
  if(MSVC)
    message(FATAL_ERROR "TARNVIK_SANITIZE is for GCC and Clang builds")
  endif()
  string(REPLACE ";" "," sanitizers "${TARNVIK_SANITIZE}")
  # -fno-sanitize-recover: an undefined-behaviour finding ends the test instead of printing a
  # line that a passing test would hide.
  target_compile_options(tarnvik_strict INTERFACE -fsanitize=${sanitizers} -fno-sanitize-recover=all
                                                  -fno-omit-frame-pointer)
  target_link_options(tarnvik_strict INTERFACE -fsanitize=${sanitizers})
endif()

# tarnvik_library(name SOURCES ... [PUBLIC deps...] [PRIVATE deps...]): one library per source
# folder. PUBLIC holds only what its headers include. tarnvik_strict is public because its
# definitions (QT_NO_CAST_FROM_ASCII and the rest) change what the inline code of our headers
# means, and a sanitizer build must instrument and link every target alike.
function(tarnvik_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC tarnvik_strict ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# tarnvik_test(name SOURCES ... DEPS ... [LABELS ...]): a QtTest executable run offscreen by
# CTest. LABELS threads: the test exercises code where threads meet, and the ThreadSanitizer
# build runs it.
function(tarnvik_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tarnvik_strict Qt6::Test ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  # Under ThreadSanitizer the windows are not painted: Qt's raster engine splits large fills over
  # its own thread pool, joined by futex locks that ThreadSanitizer cannot see, and every shown
  # window would report those. What the tests check (texts, bytes, files) does not need pixels.
  if(TARNVIK_SANITIZE STREQUAL "thread")
    set(platform minimal)
  else()
    set(platform offscreen)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform}" TIMEOUT 600)
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  set_property(GLOBAL APPEND PROPERTY TARNVIK_TEST_TARGETS ${name})
  if("threads" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY TARNVIK_THREADED_TEST_TARGETS ${name})
  endif()
endfunction()

# Two aggregate targets for the sanitizer builds, which need the tests and not the benchmarks:
# all_tests (every test and the three programs that tests start) and threaded_tests (the tests
# labelled threads). One target builds in parallel; several goals on one make command line are
# built one after another.
function(tarnvik_test_aggregates)
  get_property(tests GLOBAL PROPERTY TARNVIK_TEST_TARGETS)
  get_property(threaded GLOBAL PROPERTY TARNVIK_THREADED_TEST_TARGETS)
  add_custom_target(all_tests)
  add_dependencies(all_tests ${tests} client_program updater_program docserver_program)
  add_custom_target(threaded_tests)
  add_dependencies(threaded_tests ${threaded})
endfunction()
