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
