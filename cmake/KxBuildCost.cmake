# What the build costs, kept down centrally so that every component, present or to come, gets it
# without a line of its own:
#
# - Build type "Check", the test command's: optimised as RelWithDebInfo but without debug
#   information, which nobody reads there (a third of the compile time). With KX_SANITIZE it
#   is -O1 -g1: the optimisation AddressSanitizer is made for, and line numbers for its reports.
# - Test programs' own code (every target that links GoogleTest) is compiled without
#   optimisation in every build type: it only calls the code under test, which stays optimised,
#   and GoogleTest's macros make optimising it the most expensive part of the build.
# - Sanitizer builds leave benchmark programs (targets named *benchmark*, any case) out of "all":
#   no test runs them. They stay buildable by name.
# - In the Check build type, targets of many C++ files precompile the standard headers that most
#   files include (and GoogleTest's, in test programs): parsing them is most of the compile time
#   of a file. Only there: ccache caches such files only when told to (scripts/test.sh does), and
#   developers' builds keep checking that each file includes what it uses.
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

# Below this many C++ files, building the precompiled header costs more than it saves.
set(KX_PRECOMPILE_MIN_SOURCES 6)
set(KX_PRECOMPILED_STD_HEADERS
  <algorithm> <array> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
  <functional> <iterator> <limits> <map> <memory> <optional> <set> <sstream> <string> <string_view>
  <utility> <vector>)

function(kx_precompile_headers target with_gtest)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Check")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(cxx_sources ${sources})
  list(FILTER cxx_sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  list(LENGTH cxx_sources count)
  if(count LESS KX_PRECOMPILE_MIN_SOURCES)
    return()
  endif()
  # C files of the target (an amalgamated library, say) compile as they are.
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(c_sources ${sources})
  list(FILTER c_sources INCLUDE REGEX "\\.c$")
  list(TRANSFORM c_sources PREPEND "${source_dir}/" REGEX "^[^/$]")
  if(c_sources)
    set_source_files_properties(${c_sources} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  set(headers ${KX_PRECOMPILED_STD_HEADERS})
  if(with_gtest)
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

function(kx_tune_targets)
  kx_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(libraries ${target} LINK_LIBRARIES)
    set(links_gtest OFF)
    if(libraries MATCHES "GTest::")
      set(links_gtest ON)
      target_compile_options(${target} PRIVATE -O0)
    endif()
    kx_precompile_headers(${target} ${links_gtest})
    string(TOLOWER "${target}" lower)
    if(KX_SANITIZE AND type STREQUAL "EXECUTABLE" AND lower MATCHES "benchmark")
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kx_tune_targets)
