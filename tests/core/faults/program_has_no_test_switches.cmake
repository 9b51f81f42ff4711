# Fails when the program for players holds a test switch of the platform layer (FailNextWrite,
# named temporary files, stops at a write stage): the fault tests arm them, the program must not
# even contain them. Run by CTest with -DNM=... -DPROGRAM=...
execute_process(COMMAND ${NM} -C ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} could not list the symbols of ${PROGRAM}")
endif()
if(NOT symbols MATCHES "tavrik::platform::ReplaceFileAtomically")
    message(FATAL_ERROR "${PROGRAM} lists no symbols of the platform layer: nothing to check")
endif()
string(REGEX MATCHALL "[^\n]*tavrik::platform::testing::[^\n]*" switches "${symbols}")
if(switches)
    list(JOIN switches "\n" text)
    message(FATAL_ERROR "test switches linked into ${PROGRAM}:\n${text}")
endif()
