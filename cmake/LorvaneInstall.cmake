# Installation of the text library and the programs, the CMake package
# (find_package(Lorvane 0.2) -> Lorvane::Text), the pkg-config file and the
# Debian package (cpack -G DEB).
include(CMakePackageConfigHelpers)

set(LRV_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Lorvane)

install(TARGETS lrvtext EXPORT LorvaneTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The decoder modules the library (shared, or linked into a program) loads on
# first use, found from the library's or the program's own folder.
install(TARGETS ${LRV_DECODER_MODULES}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/${LRV_DECODER_INSTALL_SUBDIR} COMPONENT Runtime)
# The public headers (as listed, so that a header taken off the list is not
# installed from an old copy) and the export header.
set(LRV_INSTALLED_HEADERS ${LRV_PUBLIC_INCLUDE_DIR}/lorvane/lorvane_export.h)
foreach(header ${LRV_PUBLIC_HEADERS})
  get_filename_component(name ${header} NAME)
  list(APPEND LRV_INSTALLED_HEADERS ${LRV_PUBLIC_INCLUDE_DIR}/lorvane/${name})
endforeach()
install(FILES ${LRV_INSTALLED_HEADERS}
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lorvane
  COMPONENT Development)

install(EXPORT LorvaneTargets
  NAMESPACE Lorvane::
  DESTINATION ${LRV_CMAKE_PACKAGE_DIR}
  COMPONENT Development)

if(BUILD_SHARED_LIBS)
  set(LRV_STATIC_LIBRARY OFF)
else()
  set(LRV_STATIC_LIBRARY ON)
endif()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/LorvaneConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/LorvaneConfig.cmake
  INSTALL_DESTINATION ${LRV_CMAKE_PACKAGE_DIR})
# Before 1.0 every minor version may change the interface.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/LorvaneConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/LorvaneConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/LorvaneConfigVersion.cmake
  DESTINATION ${LRV_CMAKE_PACKAGE_DIR}
  COMPONENT Development)

# pkg-config: a static library needs its dependencies on every link line, a
# shared one only at its own link.
set(LRV_PC_PUBLIC "Qt6Core Qt6Gui Qt6Widgets")
# The picture decoders' libraries belong to the decoder modules, not here.
set(LRV_PC_PRIVATE "icu-uc icu-i18n")
set(LRV_PC_PRIVATE_LIBS "-ldl")
if(BUILD_SHARED_LIBS)
  set(LRV_PC_REQUIRES "${LRV_PC_PUBLIC}")
  set(LRV_PC_REQUIRES_PRIVATE "${LRV_PC_PRIVATE}")
  set(LRV_PC_LIBS_EXTRA "")
else()
  set(LRV_PC_REQUIRES "${LRV_PC_PUBLIC} ${LRV_PC_PRIVATE}")
  set(LRV_PC_REQUIRES_PRIVATE "")
  set(LRV_PC_LIBS_EXTRA " ${LRV_PC_PRIVATE_LIBS}")
endif()
get_target_property(LRV_PC_LIBNAME lrvtext OUTPUT_NAME)
# The file finds the prefix from its own place, so the installed tree can be
# moved (a temporary prefix, a package's /usr).
file(RELATIVE_PATH LRV_PC_PREFIX_FROM_PCDIR
  ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
file(RELATIVE_PATH LRV_PC_LIBDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH LRV_PC_INCLUDEDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/lorvane.pc.in ${CMAKE_CURRENT_BINARY_DIR}/lorvane.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/lorvane.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT Development)

# The programs. richconvert is installed when this tree has it.
foreach(program richprobe clipboard crashpost richconvert)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
  endif()
endforeach()

# Debian package: one package with the library, headers, CMake and
# pkg-config files and the programs. Runtime dependencies come from
# dpkg-shlibdeps; the development packages are what a program that builds
# against the headers (and, for the static library, links its dependencies)
# needs.
set(CPACK_PACKAGE_NAME lorvane)
set(CPACK_PACKAGE_VENDOR "Lorvane")
set(CPACK_PACKAGE_CONTACT "Lorvane developers <dev@lorvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Rich Text Format reader and writer for Qt 6 text documents, with tools")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(BUILD_SHARED_LIBS)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-base-dev, pkg-config")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-base-dev, libicu-dev, pkg-config")
endif()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Reads Rich Text Format into QTextDocument and writes it back out, with\n the richprobe, clipboard and crashpost programs.")
if(BUILD_SHARED_LIBS)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
endif()
include(CPack)
