# cmake -D TEST_EXECUTABLE=<program> -D CTEST_FILE=<file> -D TEST_ENVIRONMENT=<list>
#       -D TEST_ENVIRONMENT_MODIFICATION=<list> [-D EACH_TEST=ON] -P KxListTestSuites.cmake
#
# Run after a test program is built: asks it for its tests and writes one CTest test per test
# suite (`--gtest_filter=Suite.*`) to CTEST_FILE. A process per suite rather than per test: the
# start of a process (loading the host library, under AddressSanitizer its shadow memory) cost
# more than most tests, and tests of one suite share their fixture's set-up as they were written
# to. With EACH_TEST on, one CTest test per test instead (`--gtest_filter=Suite.Test`), for
# programs whose tests each take long enough to gain from running side by side. Tests whose
# names start with DISABLED_ stay left out, as GoogleTest leaves them.

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${errors}${listing}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # A suite line starts in the first column: "Suite.", "Prefix/Suite." or "Suite/0.  # TypeParam = int".
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_")
      continue()
    endif()
    if(NOT EACH_TEST)
      set(name "${suite}")
      set(filter "${suite}.*")
    else()
      continue()
    endif()
  elseif(EACH_TEST AND NOT suite MATCHES "^DISABLED_" AND line MATCHES "^  ([^ #]+)")
    set(name "${suite}.${CMAKE_MATCH_1}")
    set(filter "${name}")
    if(CMAKE_MATCH_1 MATCHES "^DISABLED_")
      continue()
    endif()
  else()
    continue()
  endif()
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES\n"
    "  ENVIRONMENT [==[${TEST_ENVIRONMENT}]==]\n"
    "  ENVIRONMENT_MODIFICATION [==[${TEST_ENVIRONMENT_MODIFICATION}]==])\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
