# One place for the settings every target of ours shares.
add_library(tarnvik_strict INTERFACE)
target_compile_features(tarnvik_strict INTERFACE cxx_std_20)
target_compile_definitions(tarnvik_strict INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_NO_KEYWORDS)
if(MSVC)
  target_compile_options(tarnvik_strict INTERFACE /W4 /utf-8 $<$<BOOL:${TARNVIK_WERROR}>:/WX>)
else()
  target_compile_options(tarnvik_strict INTERFACE -Wall -Wextra $<$<BOOL:${TARNVIK_WERROR}>:-Werror>)
endif()

# tarnvik_library(name [DEPS ...]): one library per source folder, sources globbed.
function(tarnvik_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                   ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC tarnvik_strict ${ARG_DEPS})
endfunction()

# tarnvik_test(name SOURCES ... DEPS ...): a QtTest executable run offscreen by CTest.
function(tarnvik_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tarnvik_strict Qt6::Test ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()
