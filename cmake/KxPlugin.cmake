# kx_add_plugin(<Name> SOURCES <plug-in code...> [ENTRY <file defining GetPlugIn>] [LIBS <libs...>]
#               [OUTPUT_DIR <folder>])
#
# Builds the plug-in's code as the static library <Name>Code, which its unit tests link, and
# the loadable module <Name>.pln written to the build's Plug-Ins folder (or OUTPUT_DIR, e.g. for
# plug-ins that only tests load). The module exports only GetPlugIn (hidden visibility plus a
# version script) and links the host's shared library.
function(kx_add_plugin name)
  cmake_parse_arguments(KX "" "ENTRY;OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  if(NOT KX_OUTPUT_DIR)
    set(KX_OUTPUT_DIR ${KX_PLUGINS_DIR})
  endif()
  add_library(${name}Code STATIC ${KX_SOURCES})
  target_link_libraries(${name}Code PUBLIC pagehost_host ${KX_LIBS})
  target_include_directories(${name}Code PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

  add_library(${name} MODULE ${KX_ENTRY})
  target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}Code>" pagehost_host)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    SUFFIX ".pln"
    LIBRARY_OUTPUT_DIRECTORY ${KX_OUTPUT_DIR})
  target_link_options(${name} PRIVATE
    "-Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/plugin-exports.map"
    "-Wl,--no-undefined")
endfunction()

# kx_add_unit_test(<Name> SOURCES <test files...> LIBS <libs...>)
# Tests may use the host's internal headers (host/src), e.g. objectmodel/Host.h to start a host
# with chosen plug-ins and ui/AlertCenter.h to answer alerts.
function(kx_add_unit_test name)
  cmake_parse_arguments(KX "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${KX_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/host/src)
  target_link_libraries(${name} PRIVATE ${KX_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    # One variable per property: gtest_discover_tests splits a list value into separate words.
    PROPERTIES ENVIRONMENT "KX_PLUGINS_DIR=${KX_PLUGINS_DIR}"
               ENVIRONMENT_MODIFICATION "KX_SOURCE_DIR=set:${PROJECT_SOURCE_DIR}")
endfunction()
