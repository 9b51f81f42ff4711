# Fails when a file of a layer of the core includes a header by a path that could leave the layer's
# folders: through "..", from the root or a drive ("/x.h", "C:/x.h", "\x.h"), or by a macro. A
# layer sees only the folders of the layers it links (core/CMakeLists.txt), and such a path would
# reach any other. Run at build time for each layer, with -DFILES=<file;file...> -DSTAMP=<file>.
set(refused "")
foreach(file IN LISTS FILES)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    file(STRINGS ${file} has_include REGEX "__has_include")
    foreach(line IN LISTS lines has_include)
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]*)[\">]")
            set(path "${CMAKE_MATCH_2}")
        elseif(line MATCHES "__has_include[ \t]*\\([ \t]*[\"<]([^\">]*)[\">]")
            set(path "${CMAKE_MATCH_1}")
        else()
            set(path "")
            if(NOT line MATCHES "__has_include")
                string(APPEND refused "\n  ${file}: ${line} (not a quoted or bracketed path)")
            endif()
        endif()
        if(path MATCHES "\\.\\.|^[/\\\\]|^[A-Za-z]:")
            string(APPEND refused "\n  ${file}: ${line}")
        endif()
    endforeach()
endforeach()
if(refused)
    message(FATAL_ERROR "An include leaves the layer's folders (no \"..\", no absolute path):"
                        "${refused}")
endif()
file(TOUCH ${STAMP})
