# Rendering and output: cairo (raster, PDF, PostScript and EPS surfaces), Pango for text,
# libjpeg-turbo for JPEG snapshots (placed images: document/PngPixels.cpp, JpegPixels.cpp).
find_package(PkgConfig REQUIRED)
pkg_check_modules(KX_RENDER REQUIRED IMPORTED_TARGET cairo cairo-pdf cairo-ps pangocairo)
find_package(JPEG REQUIRED)
target_link_libraries(pagehost_host PRIVATE PkgConfig::KX_RENDER JPEG::JPEG)
# zlib's CRC-32 guards the output styles' preference files.
find_package(ZLIB REQUIRED)
target_link_libraries(pagehost_host PRIVATE ZLIB::ZLIB)
# The render tests draw on cairo surfaces of their own and read images back.
function(kx_render_test_deps)
  if(TARGET host_render_tests)
    target_link_libraries(host_render_tests PRIVATE PkgConfig::KX_RENDER JPEG::JPEG ZLIB::ZLIB)
  endif()
endfunction()
cmake_language(DEFER CALL kx_render_test_deps)
# The SWF writer packs bitmaps with zlib; the SWF reader of the tests unpacks them.
find_package(ZLIB REQUIRED)
target_link_libraries(pagehost_host PRIVATE ZLIB::ZLIB)
function(kx_swf_test_deps)
  if(TARGET host_render_tests)
    target_link_libraries(host_render_tests PRIVATE ZLIB::ZLIB)
  endif()
endfunction()
cmake_language(DEFER CALL kx_swf_test_deps)

# The PDF export benchmark against cairo writing the same pages: a program that reports figures,
# not a test.
add_executable(host_pdf_benchmark ${CMAKE_CURRENT_SOURCE_DIR}/tests/render/bench/PdfExportBenchmark.cpp)
target_include_directories(host_pdf_benchmark PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(host_pdf_benchmark PRIVATE pagehost_host PkgConfig::KX_RENDER)
# Figures of items anchored in text against the same items free on the page (not a test).
add_executable(host_inline_benchmark ${CMAKE_CURRENT_SOURCE_DIR}/tests/render/bench/InlineDrawingBenchmark.cpp)
target_include_directories(host_inline_benchmark PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(host_inline_benchmark PRIVATE pagehost_host)
