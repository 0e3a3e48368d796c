# The font manager lists the installed fonts through fontconfig.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KX_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(pagehost_host PRIVATE PkgConfig::KX_FONTCONFIG)
