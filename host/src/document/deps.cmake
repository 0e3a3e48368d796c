# The document reader's fuzz target; its short run is a test. Under clang it is built with
# libFuzzer; with other compilers with the seeded mutating driver of host/tests/fuzz.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(kx_document_fuzz_driver)
  set(kx_document_fuzz_options -fsanitize=fuzzer)
  # The readers the fuzzers drive live in the library: it carries libFuzzer's coverage
  # instrumentation, so that the fuzzers are guided by the code they reach, and whatever links
  # it gets the runtime of the coverage callbacks (libFuzzer's, without its main).
  target_compile_options(pagehost_host PRIVATE -fsanitize=fuzzer-no-link)
  target_link_options(pagehost_host PUBLIC -fsanitize=fuzzer-no-link)
else()
  set(kx_document_fuzz_driver ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/MutatingFuzzDriver.cpp)
  set(kx_document_fuzz_options)
endif()
add_executable(document_reader_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/tests/document/fuzz/DocumentReaderFuzzer.cpp
               ${kx_document_fuzz_driver})
target_include_directories(document_reader_fuzzer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_compile_options(document_reader_fuzzer PRIVATE ${kx_document_fuzz_options})
target_link_options(document_reader_fuzzer PRIVATE ${kx_document_fuzz_options})
target_link_libraries(document_reader_fuzzer PRIVATE pagehost_host)
# New inputs go to the first folder, in the build; the committed seeds stay as they are.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/document-fuzz-corpus)
add_test(NAME document_reader_fuzz_briefly
  COMMAND document_reader_fuzzer -runs=20000 -max_len=4096
          ${CMAKE_CURRENT_BINARY_DIR}/document-fuzz-corpus ${CMAKE_CURRENT_SOURCE_DIR}/tests/document/corpus)
# The image header reader alone, seeded with the image fixtures.
add_executable(image_header_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/tests/document/fuzz/ImageHeaderFuzzer.cpp
               ${CMAKE_CURRENT_SOURCE_DIR}/src/document/ImageHeader.cpp
               ${CMAKE_CURRENT_SOURCE_DIR}/src/base/RegularFileRead.cpp ${kx_document_fuzz_driver})
target_include_directories(image_header_fuzzer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_compile_options(image_header_fuzzer PRIVATE ${kx_document_fuzz_options})
target_link_options(image_header_fuzzer PRIVATE ${kx_document_fuzz_options})
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/image-fuzz-corpus)
add_test(NAME image_header_fuzz_briefly
  COMMAND image_header_fuzzer -runs=20000 -max_len=4096
          ${CMAKE_CURRENT_BINARY_DIR}/image-fuzz-corpus ${CMAKE_CURRENT_SOURCE_DIR}/tests/document/images)

# Placed images: the import providers decode PNG (libpng, PngPixels.cpp) and JPEG (libjpeg-turbo,
# JpegPixels.cpp) previews; the drawing decodes placed images with the same code.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
target_link_libraries(pagehost_host PRIVATE PNG::PNG JPEG::JPEG)
# zlib's CRC-32 ends the document file (DocumentFile.cpp). The PNG decoder's tests write their
# files chunk by chunk with zlib (host/tests/CraftedPng.h); the JPEG decoder's write CMYK files
# with libjpeg-turbo.
find_package(ZLIB REQUIRED)
target_link_libraries(pagehost_host PRIVATE ZLIB::ZLIB)
function(kx_document_test_deps)
  if(TARGET host_document_tests)
    target_link_libraries(host_document_tests PRIVATE ZLIB::ZLIB JPEG::JPEG)
  endif()
endfunction()
cmake_language(DEFER CALL kx_document_test_deps)
