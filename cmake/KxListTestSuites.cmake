# cmake -D TEST_EXECUTABLE=<program> -D CTEST_FILE=<file> -D TEST_ENVIRONMENT=<list>
#       -D TEST_ENVIRONMENT_MODIFICATION=<list> -P KxListTestSuites.cmake
#
# Run after a test program is built: asks it for its tests and writes one CTest test per test
# suite (`--gtest_filter=Suite.*`) to CTEST_FILE. A process per suite rather than per test: the
# start of a process (loading the host library, under AddressSanitizer its shadow memory) cost
# more than most tests, and tests of one suite share their fixture's set-up as they were written
# to. Tests whose names start with DISABLED_ stay left out, as GoogleTest leaves them.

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
    string(APPEND script
      "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES\n"
      "  ENVIRONMENT [==[${TEST_ENVIRONMENT}]==]\n"
      "  ENVIRONMENT_MODIFICATION [==[${TEST_ENVIRONMENT_MODIFICATION}]==])\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
