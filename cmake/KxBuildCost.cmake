# What the build costs, kept down centrally so that every component, present or to come, gets it
# without a line of its own:
#
# - Build type "Check", the test command's: optimised as RelWithDebInfo but without debug
#   information, which nobody reads there (a third of the compile time). With KX_SANITIZE it
#   is -O1 -g1: the optimisation AddressSanitizer is made for, and line numbers for its reports.
# - Test programs' own code (every target that links GoogleTest) is compiled without
#   optimisation in every build type: it only calls the code under test, which stays optimised,
#   and GoogleTest's macros make optimising it the most expensive part of the build.
# - Test programs of three or more source files precompile GoogleTest and the standard headers
#   the code uses most: parsing them was half of each test file's compile time. (The plug-ins'
#   and host's own files gain little from it, some lose.) KX_PRECOMPILE_HEADERS=OFF turns it
#   off, e.g. to check that each test file includes what it uses.
# - Sanitizer builds leave benchmark programs (targets named *benchmark*, any case) out of "all":
#   no test runs them. They stay buildable by name.
#
# Included once by the top-level CMakeLists.txt, before the components; the per-target part runs
# when the top-level directory has been read, so it sees every target.

# project() leaves an empty cache entry for a build type it does not know.
foreach(language C CXX)
  if(NOT CMAKE_${language}_FLAGS_CHECK)
    set(CMAKE_${language}_FLAGS_CHECK "-O2 -DNDEBUG" CACHE STRING "${language} flags of the Check build type" FORCE)
  endif()
endforeach()
if(KX_SANITIZE)
  # After the build type's flags on the command line, so these win.
  add_compile_options($<$<CONFIG:Check>:-O1> $<$<CONFIG:Check>:-g1>)
endif()

# Every target defined in `dir` and the folders below it.
function(kx_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    kx_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

option(KX_PRECOMPILE_HEADERS "Precompile GoogleTest and standard headers in test programs" ON)

# C++ source files of `target`: a program of one or two files gains nothing from a precompiled header.
function(kx_cxx_source_count target out)
  get_target_property(sources ${target} SOURCES)
  set(count 0)
  foreach(source ${sources})
    if(source MATCHES "\\.(cpp|cc|cxx)$")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

function(kx_tune_targets)
  kx_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(libraries ${target} LINK_LIBRARIES)
    set(test_program OFF)
    if(libraries MATCHES "GTest::")
      set(test_program ON)
      target_compile_options(${target} PRIVATE -O0)
    endif()
    kx_cxx_source_count(${target} cxx_sources)
    if(test_program AND KX_PRECOMPILE_HEADERS AND cxx_sources GREATER_EQUAL 3)
      target_precompile_headers(${target} PRIVATE
        "$<$<COMPILE_LANGUAGE:CXX>:${CMAKE_SOURCE_DIR}/cmake/precompiled/Tests.h>")
    endif()
    string(TOLOWER "${target}" lower)
    if(KX_SANITIZE AND type STREQUAL "EXECUTABLE" AND lower MATCHES "benchmark")
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kx_tune_targets)
