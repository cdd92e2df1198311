# Installs the build into WORK/prefix, then configures, builds and tests the
# outside project against it; also compiles its plug-in with pkg-config.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(file bin/domsim include/hostapi/ModUser.h include/hostlink/Instance.h lib/libHostlink.so
             lib/domains/libDomains.so lib/cmake/Domains/DomainsConfig.cmake lib/pkgconfig/domains-hostlink.pc)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the installed tree has no ${file}")
  endif()
endforeach()

# The installed domsim finds its libDomains.so without help.
run("installed domsim --list-models" ${prefix}/bin/domsim --list-models)

run("configuring the outside project" ${CMAKE_COMMAND} -S ${OUTSIDE} -B ${WORK}/build -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${prefix})
run("building the outside project" ${CMAKE_COMMAND} --build ${WORK}/build)
run("testing the outside project" ${CMAKE_CTEST_COMMAND} --test-dir ${WORK}/build --output-on-failure)

find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
  execute_process(COMMAND ${PKG_CONFIG} --cflags --libs domains-hostlink
    RESULT_VARIABLE status OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "pkg-config does not know domains-hostlink")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run("compiling the plug-in with the pkg-config flags" ${CXX} -std=c++20 -shared -fPIC
      -o ${WORK}/libOutsideModelsPc.so ${OUTSIDE}/OutsideModels.cpp ${flags})
  run("the plug-in built with pkg-config in the installed domsim" ${prefix}/bin/domsim
      --lib ${WORK}/libOutsideModelsPc.so --list-models)
else()
  message(STATUS "pkg-config not found: the pkg-config files are not checked")
endif()
