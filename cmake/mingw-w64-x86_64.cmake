# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads, so std::thread and
# std::mutex work), run under Wine by CTest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TAVRIK_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAVRIK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVRIK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVRIK_MINGW_PREFIX}-windres)

# Headers and libraries from the target's sysroot only; programs from the build machine.
# A Qt built for Windows elsewhere (scripts/qt-windows.sh), named by CMAKE_PREFIX_PATH, is one
# more root.
set(CMAKE_FIND_ROOT_PATH /usr/${TAVRIK_MINGW_PREFIX} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# add_test(NAME x COMMAND target) then runs the .exe through Wine.
find_program(TAVRIK_WINE_LOADER NAMES wine64 wine
             PATHS /usr/lib/wine /usr/lib64/wine /opt/wine-stable/bin NO_DEFAULT_PATH)
if(NOT TAVRIK_WINE_LOADER)
    find_program(TAVRIK_WINE_LOADER NAMES wine64 wine)
endif()
if(TAVRIK_WINE_LOADER)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVRIK_WINE_LOADER})
endif()
