# What the build costs, kept down centrally so that every component, present or to come, gets it
# without a line of its own:
#
# - Build type "Check", the test command's: optimised as RelWithDebInfo but without debug
#   information, which nobody reads there (a third of the compile time). With KX_SANITIZE it
#   is -O1 -g1: the optimisation AddressSanitizer is made for, and line numbers for its reports.
# - Test programs' own code (every target that links GoogleTest) is compiled without
#   optimisation in every build type: it only calls the code under test, which stays optimised,
#   and GoogleTest's macros make optimising it the most expensive part of the build.
# - Source files are compiled in batches of eight (one file that includes eight: CMake's unity
#   build): most of a file's compile time is the headers (and in tests GoogleTest's templates)
#   that the batch then parses once. A file that defines a file-local name another file of its
#   target defines too is compiled on its own: listed under ALONE (kx_add_plugin,
#   kx_add_unit_test) or marked SKIP_UNITY_BUILD_INCLUSION. KX_BATCH_BUILD=OFF compiles every
#   file on its own.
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

option(KX_BATCH_BUILD "Compile source files in batches of eight" ON)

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
    if(KX_BATCH_BUILD)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
      # A type in an anonymous namespace, compiled as part of a batch, counts as one in a header.
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
    string(TOLOWER "${target}" lower)
    if(KX_SANITIZE AND type STREQUAL "EXECUTABLE" AND lower MATCHES "benchmark")
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kx_tune_targets)
