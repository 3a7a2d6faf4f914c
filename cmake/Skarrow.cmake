# Build helpers shared by every module.
#
#   skarrow_module(NAME DIRS dir... [DEPS lib...])
#       One static library from the *.cpp files directly inside the given folders.
#   skarrow_test(NAME DIRS dir... DEPS lib...)
#       One GoogleTest executable from the *.cpp files of the given test folders, registered with CTest.
#   skarrow_executable(NAME SOURCES src... DEPS lib...)
#       An executable that links the engine's global operator new/delete.
#   skarrow_benchmark(NAME SOURCES src... DEPS lib... [ENGINE_NEW])
#       A Google Benchmark executable. Its global operator new is the system's, so that the peers
#       it measures the engine against run on the system allocator (the engine side allocates
#       through its labelled functions); ENGINE_NEW links the engine's operator new instead.

set(SKARROW_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

if(SKARROW_SANITIZE)
    list(JOIN SKARROW_SANITIZE "," _skarrow_san)
    add_compile_options(-fsanitize=${_skarrow_san} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=${_skarrow_san})
endif()
if(SKARROW_FUZZ)
    # Instrument every library for coverage so the fuzzers see the code they drive.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

function(_skarrow_glob out)
    set(files "")
    foreach(dir ${ARGN})
        file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
        list(APPEND files ${found})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

function(skarrow_module name)
    cmake_parse_arguments(M "" "" "DIRS;DEPS;SOURCES" ${ARGN})
    _skarrow_glob(srcs ${M_DIRS})
    if(NOT srcs AND NOT M_SOURCES)
        return() # a module folder that has no code yet
    endif()
    add_library(${name} STATIC ${srcs} ${M_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${SKARROW_WARNINGS})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()

# Every executable gets the engine's operator new/delete (unless switched off for sanitizer builds).
function(_skarrow_link_new_delete target)
    if(SKARROW_OVERRIDE_NEW)
        target_link_libraries(${target} PRIVATE SkarrowNewDelete)
    endif()
endfunction()

function(skarrow_executable name)
    cmake_parse_arguments(E "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${E_SOURCES})
    target_compile_options(${name} PRIVATE ${SKARROW_WARNINGS})
    target_link_libraries(${name} PRIVATE ${E_DEPS})
    _skarrow_link_new_delete(${name})
endfunction()

function(skarrow_test name)
    if(NOT SKARROW_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "" "" "DIRS;DEPS;SOURCES" ${ARGN})
    _skarrow_glob(srcs ${T_DIRS})
    if(NOT srcs AND NOT T_SOURCES)
        return()
    endif()
    add_executable(${name} ${srcs} ${T_SOURCES})
    target_compile_options(${name} PRIVATE ${SKARROW_WARNINGS})
    target_link_libraries(${name} PRIVATE ${T_DEPS} TestSupportMain TestSupport GTest::gtest GTest::gmock)
    _skarrow_link_new_delete(${name})
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

function(skarrow_benchmark name)
    if(NOT SKARROW_BUILD_BENCHMARKS)
        return()
    endif()
    cmake_parse_arguments(B "ENGINE_NEW" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_compile_options(${name} PRIVATE ${SKARROW_WARNINGS})
    target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark)
    if(B_ENGINE_NEW)
        _skarrow_link_new_delete(${name})
    endif()
endfunction()
