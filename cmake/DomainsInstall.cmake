# Installation: the libraries, the public headers, the commands, a CMake
# package (find_package(Domains)) and pkg-config files, so that another
# project can build a host or a model library against an installed tree.
#
#   bin/                     domsim, amsrun (links to lib/domains/)
#   include/hostapi/         the model interface (ModUser.h, Complex.h)
#   include/hostlink/        the host-side instance records of libHostlink
#   include/vhdlapi/         the VHDL-AMS runtime interface
#   lib/                     libHostlink.so, libVhdlrun.so
#   lib/domains/             libDomains.so, the unit libraries libcomp.so and
#                            libneg.so, and the commands that load them from
#                            their own folder
#   lib/cmake/Domains/       DomainsConfig.cmake, DomainsConfigVersion.cmake
#   lib/pkgconfig/           domains-hostlink.pc, domains-vhdlrun.pc
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DOMAINS_PACKAGE_VERSION 12.0.0.0)
# The commands say which version they belong to (--version).
foreach(_command domsim amsrun)
  target_compile_definitions(${_command} PRIVATE DOMAINS_VERSION="${DOMAINS_PACKAGE_VERSION}")
endforeach()
set(DOMAINS_PLUGIN_DIR ${CMAKE_INSTALL_LIBDIR}/domains)
set(DOMAINS_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Domains)

install(TARGETS Hostlink LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/hostapi DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
install(FILES
  ${PROJECT_SOURCE_DIR}/host/lib/Arena.h
  ${PROJECT_SOURCE_DIR}/host/lib/Instance.h
  ${PROJECT_SOURCE_DIR}/host/lib/Schema.h
  ${PROJECT_SOURCE_DIR}/host/lib/SimContext.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/hostlink)

# The plug-ins and the commands share a folder: domsim loads the
# libDomains.so beside it, amsrun looks for unit libraries in its own
# folder. Both find libHostlink and libVhdlrun one folder up.
#
# The build tree is linked with the same run paths: there domsim and
# libDomains.so lie beside libHostlink ($ORIGIN), amsrun beside libVhdlrun,
# and the unit libraries one folder below it. A run path rewritten in place
# at install would be padded with an empty entry, which the loader reads as
# the current folder.
install(TARGETS Domains LIBRARY DESTINATION ${DOMAINS_PLUGIN_DIR})
set(_domains_commands)
foreach(_target domsim amsrun)
  if(TARGET ${_target})
    install(TARGETS ${_target} RUNTIME DESTINATION ${DOMAINS_PLUGIN_DIR})
    set_target_properties(${_target} PROPERTIES INSTALL_RPATH "$ORIGIN;$ORIGIN/.." BUILD_WITH_INSTALL_RPATH ON)
    list(APPEND _domains_commands ${_target})
  endif()
endforeach()
set_target_properties(Domains PROPERTIES INSTALL_RPATH "$ORIGIN;$ORIGIN/.." BUILD_WITH_INSTALL_RPATH ON)

if(TARGET Vhdlrun)
  install(TARGETS Vhdlrun LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/vhdlapi DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
endif()
foreach(_unit vhdl_unit_comp vhdl_unit_neg)
  if(TARGET ${_unit})
    install(TARGETS ${_unit} LIBRARY DESTINATION ${DOMAINS_PLUGIN_DIR})
    set_target_properties(${_unit} PROPERTIES INSTALL_RPATH "$ORIGIN/.." BUILD_WITH_INSTALL_RPATH ON)
  endif()
endforeach()

# bin/ holds relative links to the commands.
file(RELATIVE_PATH _domains_bin_to_plugins /${CMAKE_INSTALL_BINDIR} /${DOMAINS_PLUGIN_DIR})
install(CODE "
  set(_bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${_bin}\")
  foreach(_command ${_domains_commands})
    message(STATUS \"Installing: \${_bin}/\${_command} -> ${_domains_bin_to_plugins}/\${_command}\")
    file(REMOVE \"\${_bin}/\${_command}\")
    file(CREATE_LINK \"${_domains_bin_to_plugins}/\${_command}\" \"\${_bin}/\${_command}\" SYMBOLIC)
  endforeach()
")

# The CMake package: imported targets made relative to where it is found.
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/DomainsConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cmake/DomainsConfig.cmake
  INSTALL_DESTINATION ${DOMAINS_CMAKE_DIR}
  PATH_VARS CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_BINDIR DOMAINS_PLUGIN_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/DomainsConfigVersion.cmake
  VERSION ${DOMAINS_PACKAGE_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cmake/DomainsConfig.cmake ${PROJECT_BINARY_DIR}/cmake/DomainsConfigVersion.cmake
  DESTINATION ${DOMAINS_CMAKE_DIR})

# pkg-config files whose prefix is found from their own folder.
file(RELATIVE_PATH DOMAINS_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" DOMAINS_PC_TO_PREFIX "${DOMAINS_PC_TO_PREFIX}")
foreach(_pc domains-hostlink domains-vhdlrun)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${_pc}.pc.in ${PROJECT_BINARY_DIR}/cmake/${_pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/cmake/${_pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
