# The script engine: Duktape, built here from the amalgamated source that Debian's duktape-dev
# ships, so that the run's deadline is checked inside the engine (interrupt counter, execution
# time-out check and the checks DuktapePatches.cmake adds to duktape.c; see ScriptLimits.h).
# The system library is not linked: one engine.
set(KX_DUKTAPE_SOURCE_DIR /usr/share/duktape CACHE PATH "Duktape's amalgamated source (duktape.c, duktape.h, duk_config.h)")
set(kx_duktape_dir ${CMAKE_CURRENT_BINARY_DIR}/duktape)
foreach(duktape_file duktape.c duktape.h duk_config.h)
  if(NOT EXISTS ${KX_DUKTAPE_SOURCE_DIR}/${duktape_file})
    message(FATAL_ERROR "${KX_DUKTAPE_SOURCE_DIR}/${duktape_file} not found (package duktape-dev)")
  endif()
endforeach()
# Beside the configured duk_config.h: duktape.h includes it by a quoted name.
configure_file(${KX_DUKTAPE_SOURCE_DIR}/duktape.h ${kx_duktape_dir}/duktape.h COPYONLY)
file(READ ${KX_DUKTAPE_SOURCE_DIR}/duktape.c kx_duktape_text)
include(${CMAKE_CURRENT_SOURCE_DIR}/src/scripting/DuktapePatches.cmake)
file(WRITE ${kx_duktape_dir}/duktape.c.new "${kx_duktape_text}")
configure_file(${kx_duktape_dir}/duktape.c.new ${kx_duktape_dir}/duktape.c COPYONLY)
file(REMOVE ${kx_duktape_dir}/duktape.c.new)
unset(kx_duktape_text)
file(READ ${KX_DUKTAPE_SOURCE_DIR}/duk_config.h kx_duk_config)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/src/scripting/DuktapeOverrides.h.in kx_duk_overrides)
string(REPLACE "/* __OVERRIDE_DEFINES__ */" "${kx_duk_overrides}" kx_duk_config "${kx_duk_config}")
if(NOT kx_duk_config MATCHES "KxScriptTimeIsUp")
  message(FATAL_ERROR "${KX_DUKTAPE_SOURCE_DIR}/duk_config.h has no place for the host's overrides")
endif()
file(WRITE ${kx_duktape_dir}/duk_config.h.new "${kx_duk_config}")
configure_file(${kx_duktape_dir}/duk_config.h.new ${kx_duktape_dir}/duk_config.h COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${KX_DUKTAPE_SOURCE_DIR}/duktape.c ${KX_DUKTAPE_SOURCE_DIR}/duk_config.h ${CMAKE_CURRENT_SOURCE_DIR}/src/scripting/DuktapeOverrides.h.in
  ${CMAKE_CURRENT_SOURCE_DIR}/src/scripting/DuktapePatches.cmake)

target_sources(pagehost_host PRIVATE ${kx_duktape_dir}/duktape.c)
target_include_directories(pagehost_host BEFORE PUBLIC ${kx_duktape_dir})
target_link_libraries(pagehost_host PRIVATE m)

# Runaway scripts: each fixture says on its first line ("// expect: ...") how pagehost stops it.
set(kx_runaway_dir ${CMAKE_CURRENT_BINARY_DIR}/runaway-scripts)
file(MAKE_DIRECTORY ${kx_runaway_dir}/no-plugins)
file(GLOB kx_runaway_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripting/runaway/*.jsx)
foreach(script ${kx_runaway_scripts})
  file(STRINGS ${script} expectation LIMIT_COUNT 1 REGEX "^// expect: ")
  string(REPLACE "// expect: " "" expectation "${expectation}")
  get_filename_component(script_name ${script} NAME_WE)
  # A script that must meet the memory limit gets time enough on a loaded machine.
  set(time_limit 2)
  if(expectation MATCHES "MB of memory")
    set(time_limit 30)
  endif()
  add_test(NAME pagehost_stops_runaway_script_${script_name}
    COMMAND pagehost --plugins ${kx_runaway_dir}/no-plugins --user-folder ${kx_runaway_dir}/user
            --script-timeout ${time_limit} --script-memory 64 run ${script})
  set_tests_properties(pagehost_stops_runaway_script_${script_name} PROPERTIES
    PASS_REGULAR_EXPRESSION "${expectation}" TIMEOUT 60)
endforeach()

# Snippets: libxml2 writes and parses the XML, libjpeg makes the thumbnail.
find_package(LibXml2 REQUIRED)
find_package(JPEG REQUIRED)
target_link_libraries(pagehost_host PRIVATE LibXml2::LibXml2 JPEG::JPEG)

# The snippet reader's fuzz target, built with clang only; its short run is a test.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(snippet_reader_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripting/fuzz/SnippetReaderFuzzer.cpp)
  target_include_directories(snippet_reader_fuzzer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_compile_options(snippet_reader_fuzzer PRIVATE -fsanitize=fuzzer)
  target_link_options(snippet_reader_fuzzer PRIVATE -fsanitize=fuzzer)
  target_link_libraries(snippet_reader_fuzzer PRIVATE pagehost_host)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/snippet-fuzz-corpus)
  add_test(NAME snippet_reader_fuzz_briefly
    COMMAND snippet_reader_fuzzer -runs=3000 -max_len=8192
            ${CMAKE_CURRENT_BINARY_DIR}/snippet-fuzz-corpus ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripting/snippet-corpus)
endif()
