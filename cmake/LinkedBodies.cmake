# Lists the functions with C linkage (plain, unmangled names) that a static library defines, one
# per line, for the declaration generator's --linked-bodies: the native bodies of engine internal
# calls the library has. Written only when the list changes.
#
#   cmake -DNM=<nm> -DLIBRARY=<library.a> -DOUTPUT=<list.txt> -P LinkedBodies.cmake
execute_process(COMMAND ${NM} --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(names)
foreach(line ${lines})
    if(line MATCHES " T ([A-Za-z][A-Za-z0-9_]*)$")
        list(APPEND names "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
list(JOIN names "\n" text)
set(text "${text}\n")
set(old "")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUTPUT}" "${text}")
endif()
