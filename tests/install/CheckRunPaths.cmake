# Fails if a binary's run path has an empty entry: the dynamic loader reads
# one as the current folder, so the binary would load a library of that
# name from wherever it is started.
#   cmake -DREADELF=<readelf> -DFILES=<binary;...> -P CheckRunPaths.cmake
foreach(file IN LISTS FILES)
  if(file STREQUAL "")
    continue()
  endif()
  execute_process(COMMAND ${READELF} -d ${file} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${READELF} -d ${file} failed")
  endif()
  string(REGEX MATCHALL "\\((RUNPATH|RPATH)\\)[^\n]*\\[[^]\n]*\\]" entries "${dynamic}")
  if(NOT entries)
    message(FATAL_ERROR "${file}: no run path")
  endif()
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" path "${entry}")
    if(path MATCHES "^:|::|:$")
      message(FATAL_ERROR "${file}: run path '${path}' has an empty entry (the current folder)")
    endif()
    message(STATUS "${file}: ${path}")
  endforeach()
endforeach()
