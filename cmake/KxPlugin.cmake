# kx_add_plugin(<Name> SOURCES <plug-in code...> [ALONE <plug-in code...>]
#               [ENTRY <file defining GetPlugIn>] [LIBS <libs...>] [OUTPUT_DIR <folder>])
#
# Builds the plug-in's code as the static library <Name>Code, which its unit tests link, and
# the loadable module <Name>.pln written to the build's Plug-Ins folder (or OUTPUT_DIR, e.g. for
# plug-ins that only tests load). The module exports only GetPlugIn (hidden visibility plus a
# version script) and links the host's shared library. Files under ALONE define file-local names
# that other files of the plug-in define too: they are not compiled in a batch
# (cmake/KxBuildCost.cmake).
function(kx_add_plugin name)
  cmake_parse_arguments(KX "" "ENTRY;OUTPUT_DIR" "SOURCES;ALONE;LIBS" ${ARGN})
  if(NOT KX_OUTPUT_DIR)
    set(KX_OUTPUT_DIR ${KX_PLUGINS_DIR})
    # The suite's own plug-ins, which pagehost loads by default (the demo builds just these).
    set_property(GLOBAL APPEND PROPERTY KX_SUITE_PLUGINS ${name})
  endif()
  add_library(${name}Code STATIC ${KX_SOURCES} ${KX_ALONE})
  if(KX_ALONE)
    set_source_files_properties(${KX_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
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

# kx_add_unit_test(<Name> SOURCES <test files...> [ALONE <test files...>] LIBS <libs...>)
# Tests may use the host's internal headers (host/src), e.g. objectmodel/Host.h to start a host
# with chosen plug-ins and ui/AlertCenter.h to answer alerts. Test files are compiled in batches
# (cmake/KxBuildCost.cmake); those under ALONE define names that other files of the program
# define too, and are compiled on their own.
function(kx_add_unit_test name)
  cmake_parse_arguments(KX "" "" "SOURCES;ALONE;LIBS" ${ARGN})
  add_executable(${name} ${KX_SOURCES} ${KX_ALONE})
  if(KX_ALONE)
    set_source_files_properties(${KX_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/host/src)
  target_link_libraries(${name} PRIVATE ${KX_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  kx_add_test_suites(${name}
    ENVIRONMENT "KX_PLUGINS_DIR=${KX_PLUGINS_DIR}"
    ENVIRONMENT_MODIFICATION "KX_SOURCE_DIR=set:${PROJECT_SOURCE_DIR}")
endfunction()

# kx_add_test_suites(<test program> [EACH_TEST] ENVIRONMENT <var=value...>
#                    ENVIRONMENT_MODIFICATION <...>)
# One CTest test per GoogleTest suite of the program (with EACH_TEST, per test), found when the
# program is built (cmake/KxListTestSuites.cmake); a program not yet built shows as one test
# that says so.
function(kx_add_test_suites target)
  cmake_parse_arguments(KX "EACH_TEST" "" "ENVIRONMENT;ENVIRONMENT_MODIFICATION" ${ARGN})
  set(each_test OFF)
  if(KX_EACH_TEST)
    set(each_test ON)
  endif()
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  string(REPLACE ";" "\\;" environment "${KX_ENVIRONMENT}")
  string(REPLACE ";" "\\;" modification "${KX_ENVIRONMENT_MODIFICATION}")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${ctest_file}
    COMMAND ${CMAKE_COMMAND} -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "CTEST_FILE=${ctest_file}"
            -D "TEST_ENVIRONMENT=${environment}"
            -D "TEST_ENVIRONMENT_MODIFICATION=${modification}"
            -D "EACH_TEST=${each_test}"
            -P ${PROJECT_SOURCE_DIR}/cmake/KxListTestSuites.cmake
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS [==[${ctest_file}]==])\n"
    "  include([==[${ctest_file}]==])\n"
    "else()\n"
    "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
