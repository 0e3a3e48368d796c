# Composition: Pango on cairo with fontconfig (HarfBuzz shaping). Debian: libpango1.0-dev,
# libcairo2-dev, fontconfig, fonts-dejavu-core (the default font, DejaVu Sans).
find_package(PkgConfig REQUIRED)
pkg_check_modules(KX_PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo pango cairo fontconfig)
# Public: the renderer and the tests draw and measure the composed lines with the same layouts.
target_link_libraries(pagehost_host PUBLIC PkgConfig::KX_PANGOCAIRO)

# The composition benchmark: a program that reports figures, not a test.
add_executable(host_text_benchmark ${CMAKE_CURRENT_SOURCE_DIR}/tests/text/bench/ComposeBenchmark.cpp)
target_include_directories(host_text_benchmark PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(host_text_benchmark PRIVATE pagehost_host)
