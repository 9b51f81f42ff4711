# Fails when the program for players could arm the test switches of the platform layer
# (FailNextWrite, named temporary files, stops at a write stage). The hook itself, the null pointer
# seam::g_switches and the replace's branches on it, ships in the program by design; what must not
# is anything that sets it: seam::Arm, the one function that does (test_seam.cpp), the switches it
# arms (ArmedSwitches) and the functions of platform::testing, looked for in the program's
# symbols; and, in the program's sources (core/ and ui/), any other assignment to g_switches.
# Run by CTest with -DNM=... -DPROGRAM=... -DSOURCE=<the project's folder>.
execute_process(COMMAND ${NM} -C ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} could not list the symbols of ${PROGRAM}")
endif()
if(NOT symbols MATCHES "tavrik::platform::seam::g_switches")
    message(FATAL_ERROR "${PROGRAM} lists no hook of the test switches: nothing to check")
endif()
string(REGEX MATCHALL
       "[^\n]*(tavrik::platform::seam::Arm\\(|ArmedSwitches|tavrik::platform::testing::)[^\n]*"
       setters "${symbols}")
if(setters)
    list(JOIN setters "\n" text)
    message(FATAL_ERROR "${PROGRAM} could arm the test switches:\n${text}")
endif()

file(GLOB_RECURSE sources ${SOURCE}/core/*.h ${SOURCE}/core/*.cpp ${SOURCE}/ui/*.h
     ${SOURCE}/ui/*.cpp)
set(assigned "")
foreach(file IN LISTS sources)
    if(file MATCHES "/core/platform/test_seam\\.cpp$")
        continue()
    endif()
    file(STRINGS ${file} lines REGEX "g_switches[ \t]*=[^=]")
    foreach(line IN LISTS lines)
        # The pointer's one definition, null.
        if(NOT line MATCHES "Switches\\*[ \t]+[A-Za-z_:]*g_switches[ \t]*=[ \t]*nullptr[ \t]*;")
            string(APPEND assigned "\n  ${file}: ${line}")
        endif()
    endforeach()
endforeach()
if(assigned)
    message(FATAL_ERROR "the test switches' hook is set outside seam::Arm:${assigned}")
endif()
