# cmake -DCXX=... -DSTD=... -DSOURCE=... -DINCLUDES=a;b -DEXPECT=pass|fail -DFORBIDDEN=header -P check_include.cmake
# Compiles SOURCE (syntax only) with exactly INCLUDES as its include path and checks the outcome;
# a failure must name FORBIDDEN (the missing header, the private key), not something else.
set(flags)
foreach(dir ${INCLUDES})
  list(APPEND flags -I${dir})
endforeach()
execute_process(COMMAND ${CXX} ${STD} -fsyntax-only ${flags} ${SOURCE}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXPECT STREQUAL "pass")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${SOURCE} should build with ${INCLUDES}:\n${err}")
  endif()
else()
  if(result EQUAL 0)
    message(FATAL_ERROR "${SOURCE} built with ${INCLUDES}, but game code must not reach ${FORBIDDEN}")
  endif()
  string(FIND "${err}" "${FORBIDDEN}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SOURCE} failed for another reason than ${FORBIDDEN}:\n${err}")
  endif()
endif()
