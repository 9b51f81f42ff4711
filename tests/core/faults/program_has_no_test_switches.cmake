# Fails when the program for players could arm the test switches of the platform layer
# (FailNextWrite, named temporary files, stops at a write stage). The hook itself, the null pointer
# seam::g_switches and the replace's branches on it, ships in the program by design; what must not
# is anything that sets it: seam::Arm, the one setter, an implementation of seam::Switches (its
# type information, which any object the hook could point at brings), or a function of
# platform::testing. Run by CTest with -DNM=... -DPROGRAM=...
execute_process(COMMAND ${NM} -C ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} could not list the symbols of ${PROGRAM}")
endif()
if(NOT symbols MATCHES "tavrik::platform::seam::g_switches")
    message(FATAL_ERROR "${PROGRAM} lists no hook of the test switches: nothing to check")
endif()
string(REGEX MATCHALL
       "[^\n]*(tavrik::platform::seam::Arm\\(|tavrik::platform::seam::Switches|tavrik::platform::testing::)[^\n]*"
       setters "${symbols}")
if(setters)
    list(JOIN setters "\n" text)
    message(FATAL_ERROR "${PROGRAM} could arm the test switches:\n${text}")
endif()
