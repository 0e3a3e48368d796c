# The script engine: Debian's Duktape (duktape-dev).
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(DUKTAPE IMPORTED_TARGET duktape)
endif()
if(DUKTAPE_FOUND)
  target_link_libraries(pagehost_host PRIVATE PkgConfig::DUKTAPE)
else()
  find_path(DUKTAPE_INCLUDE_DIR duktape.h REQUIRED)
  find_library(DUKTAPE_LIBRARY duktape REQUIRED)
  target_include_directories(pagehost_host PRIVATE ${DUKTAPE_INCLUDE_DIR})
  target_link_libraries(pagehost_host PRIVATE ${DUKTAPE_LIBRARY})
endif()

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
