# Build helpers shared by every module.
#
#   skarrow_module(NAME DIRS dir... [DEPS lib...] [DESCRIPTOR Name])
#       One engine module: a static library from the *.cpp files directly inside the given folders,
#       with its descriptor <Name>Module.cpp (Name defaults to NAME) in the first folder. See
#       docs/ARCHITECTURE.md.
#   skarrow_library(NAME DIRS dir... [DEPS lib...])
#       A static library that is not an engine module (platform layers, the script runtime, tools).
#   skarrow_test(NAME DIRS dir... DEPS lib... [SHARDS n])
#       One GoogleTest executable from the *.cpp files of the given test folders, registered with CTest
#       (as n entries NAME.0 ... NAME.<n-1> that each run a shard of its tests with SHARDS). The
#       target's property SKARROW_CTEST_ENTRIES lists its CTest entries.
#   skarrow_executable(NAME SOURCES src... DEPS lib...)
#       An executable that links the engine's global operator new/delete.
#   skarrow_benchmark(NAME SOURCES src... DEPS lib... [ENGINE_NEW])
#       A Google Benchmark executable. Its global operator new is the system's, so that the peers
#       it measures the engine against run on the system allocator (the engine side allocates
#       through its labelled functions); ENGINE_NEW links the engine's operator new instead.

set(SKARROW_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # The generated script bodies are C++ functions with C linkage (plain symbol names) that return
    # C++ value types; only C++ calls them, so clang's warning about C callers does not apply.
    # -Wall turns it on again, so the targets' warning list repeats it after -Wall (SHELL: keeps
    # CMake from dropping the repeat as a duplicate).
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-return-type-c-linkage>)
    list(APPEND SKARROW_WARNINGS "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Wno-return-type-c-linkage>")
endif()

if(SKARROW_SANITIZE)
    list(JOIN SKARROW_SANITIZE "," _skarrow_san)
    add_compile_options(-fsanitize=${_skarrow_san} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=${_skarrow_san})
endif()
if(SKARROW_FUZZ)
    # Instrument every library for coverage so the fuzzers see the code they drive.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# One precompiled header for every test executable: GoogleTest and the standard headers the tests
# use most, parsed once per build. GCC's precompiled GoogleTest is a memory image of about 100 MB
# that every test file maps and faults in (over a second of system time per file on the virtual
# machines here), yet it still pays: a cold build on 2 cores took 993 s with it and 1119 s without.
option(SKARROW_TEST_PCH "Precompile GoogleTest and common headers for the tests" ON)

# Test executables are compiled for fast building: the code they test is the libraries', built
# with the configuration's flags, while the test files themselves (table-driven cases, assertion
# templates) compile in less than half the time at -Og with line tables only (-g1 keeps file and
# line in backtraces and debugger steps). The precompiled header takes the same flags, or GCC
# would not use it. Configurations that already build without optimisation keep their flags.
set(SKARROW_TEST_COMPILE_OPTIONS "")
if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" OR CMAKE_BUILD_TYPE STREQUAL "Release")
    set(SKARROW_TEST_COMPILE_OPTIONS -Og -g1)
endif()
function(_skarrow_test_pch)
    if(TARGET SkarrowTestPCH OR NOT SKARROW_TEST_PCH)
        return()
    endif()
    add_library(SkarrowTestPCH OBJECT ${PROJECT_SOURCE_DIR}/cmake/TestPrecompiledHeader.cpp)
    target_compile_options(SkarrowTestPCH PRIVATE ${SKARROW_WARNINGS} ${SKARROW_TEST_COMPILE_OPTIONS})
    target_link_libraries(SkarrowTestPCH PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(SkarrowTestPCH PRIVATE <gtest/gtest.h> <algorithm> <atomic> <cstdint> <cstring>
        <functional> <map> <memory> <string> <thread> <vector>)
endfunction()

# Unity builds: each library and test executable compiles its sources in batches of
# SKARROW_UNITY_BATCH files, one compiler run per batch, so the headers they share are parsed once
# per batch instead of once per file. Files that must compile on their own (file-local names that
# clash with another file's, a file-scope using-directive that would reach the files after it) are
# listed in cmake/UnitySkip.cmake. The fuzz preset builds in the same batches: compiled alone, its
# files took twice as long on two cores. SKARROW_UNITY_BUILD=OFF compiles every file alone, which
# shows an include that a file lacks and an earlier file of its batch supplies.
option(SKARROW_UNITY_BUILD "Compile each target's sources in batches" ON)
set(SKARROW_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
include(${CMAKE_CURRENT_LIST_DIR}/UnitySkip.cmake)
function(skarrow_unity target)
    if(NOT SKARROW_UNITY_BUILD)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SKARROW_UNITY_BATCH})
    # A batch includes its files, so GCC takes a type of one file's anonymous namespace used in a
    # named type of that file for one from a header.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    get_target_property(sources ${target} SOURCES)
    foreach(src ${sources})
        cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE abs)
        cmake_path(RELATIVE_PATH abs BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE rel)
        if(rel IN_LIST SKARROW_UNITY_SKIP)
            set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

function(_skarrow_glob out)
    set(files "")
    foreach(dir ${ARGN})
        file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
        list(APPEND files ${found})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

function(skarrow_library name)
    cmake_parse_arguments(M "" "" "DIRS;DEPS;SOURCES" ${ARGN})
    _skarrow_glob(srcs ${M_DIRS})
    if(NOT srcs AND NOT M_SOURCES)
        message(FATAL_ERROR "Library ${name} (${CMAKE_CURRENT_SOURCE_DIR}) has no source files")
    endif()
    add_library(${name} STATIC ${srcs} ${M_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${SKARROW_WARNINGS})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
    _skarrow_record_folders(${name} ${M_DIRS})
    skarrow_unity(${name})
endfunction()

# Engine modules: the library plus its descriptor. The target's SKARROW_MODULE_DESCRIPTOR property
# names the descriptor (k<Name>Module); the global SKARROW_ENGINE_MODULES lists every module target.
function(skarrow_module name)
    cmake_parse_arguments(M "" "DESCRIPTOR" "DIRS;DEPS;SOURCES" ${ARGN})
    if(NOT M_DESCRIPTOR)
        set(M_DESCRIPTOR ${name})
    endif()
    list(GET M_DIRS 0 first_dir)
    set(descriptor_file ${CMAKE_CURRENT_SOURCE_DIR}/${first_dir}/${M_DESCRIPTOR}Module.cpp)
    if(NOT EXISTS ${descriptor_file})
        message(FATAL_ERROR "Module ${name} has no descriptor: ${descriptor_file} is missing")
    endif()
    skarrow_library(${name} DIRS ${M_DIRS} DEPS ${M_DEPS} SOURCES ${M_SOURCES})
    set_property(TARGET ${name} PROPERTY SKARROW_MODULE_DESCRIPTOR ${M_DESCRIPTOR})
    set_property(GLOBAL APPEND PROPERTY SKARROW_ENGINE_MODULES ${name})
endfunction()

# Writes the program's module table (ModuleDescriptor.h): the engine modules among its direct
# dependencies, in the order given; the engine adds what they depend on. The table is written at
# the end of the configuration, when every module target exists, so a program may link a module
# whose folder comes after its own.
function(_skarrow_module_table target)
    string(REPLACE ";" " " deps "${ARGN}")
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY \"${PROJECT_SOURCE_DIR}\" CALL _skarrow_write_module_table ${target} \"${CMAKE_CURRENT_BINARY_DIR}\" ${deps})")
endfunction()

function(_skarrow_write_module_table target binary_dir)
    set(declarations "")
    set(entries "")
    foreach(dep ${ARGN})
        if(TARGET ${dep})
            get_target_property(descriptor ${dep} SKARROW_MODULE_DESCRIPTOR)
            if(descriptor)
                string(APPEND declarations "SK_DECLARE_MODULE(${descriptor});\n")
                string(APPEND entries "    &k${descriptor}Module,\n")
            endif()
        endif()
    endforeach()
    set(file ${binary_dir}/${target}ModuleTable.cpp)
    string(CONCAT content
        "// Generated by the build: the engine modules this program links.\n"
        "#include \"Runtime/Engine/ModuleDescriptor.h\"\n"
        "SK_DECLARE_MODULE(Foundation);\n"
        "${declarations}"
        "namespace\n{\n"
        "const ModuleDescriptor* const kModules[] = {\n    &kFoundationModule,\n${entries}};\n"
        "const EngineModuleTable kTable{kModules, sizeof(kModules) / sizeof(kModules[0])};\n"
        "} // namespace\n"
        "const EngineModuleTable& GetEngineModuleTable()\n{\n    return kTable;\n}\n")
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
    target_sources(${target} PRIVATE ${file})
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
    _skarrow_module_table(${name} ${E_DEPS})
    _skarrow_link_new_delete(${name})
    # Programs built from a Tests folder are test tools; every other one is a product binary.
    set(_test_tool FALSE)
    foreach(_source ${E_SOURCES})
        if(_source MATCHES "(^|/)Tests/")
            set(_test_tool TRUE)
        endif()
    endforeach()
    if(NOT _test_tool)
        set_property(GLOBAL APPEND PROPERTY SKARROW_PRODUCT_EXECUTABLES ${name})
    endif()
endfunction()

# A test entry's time limit: a sanitized build runs its tests several times as slowly, more on a
# busy machine, so its entries get three times the limit.
set(SKARROW_TEST_TIMEOUT 600)
if(SKARROW_SANITIZE)
    set(SKARROW_TEST_TIMEOUT 1800)
endif()

function(skarrow_test name)
    if(NOT SKARROW_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "" "SHARDS" "DIRS;DEPS;SOURCES" ${ARGN})
    _skarrow_glob(srcs ${T_DIRS})
    if(NOT srcs AND NOT T_SOURCES)
        return()
    endif()
    add_executable(${name} ${srcs} ${T_SOURCES})
    _skarrow_record_folders(${name} ${T_DIRS})
    if(SKARROW_TEST_PCH)
        _skarrow_test_pch()
        target_precompile_headers(${name} REUSE_FROM SkarrowTestPCH)
    endif()
    target_compile_options(${name} PRIVATE ${SKARROW_WARNINGS} ${SKARROW_TEST_COMPILE_OPTIONS})
    target_link_libraries(${name} PRIVATE ${T_DEPS} TestSupportMain TestSupport GTest::gtest GTest::gmock)
    skarrow_unity(${name})
    _skarrow_module_table(${name} ${T_DEPS})
    _skarrow_link_new_delete(${name})
    # The label marks the GoogleTest executables (CI runs them again, repeated and shuffled).
    if(T_SHARDS)
        # SHARDS n: one executable, n CTest entries "<name>.<i>" that each run every n-th test
        # (GoogleTest's sharding), so that CTest runs them side by side and none runs long.
        math(EXPR last "${T_SHARDS} - 1")
        set(entries "")
        foreach(shard RANGE ${last})
            list(APPEND entries ${name}.${shard})
            add_test(NAME ${name}.${shard} COMMAND ${name} --gtest_brief=1)
            # A high cost starts the shards first when CTest has no timings yet (a fresh build).
            set_tests_properties(${name}.${shard} PROPERTIES TIMEOUT ${SKARROW_TEST_TIMEOUT} LABELS gtest COST 1000
                ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard}")
            # Checked by the entry TestShardsKeepTheirEnvironment: callers add to the environment
            # with set_property(TEST ... APPEND PROPERTY ENVIRONMENT ...), never replace it.
            set_property(GLOBAL APPEND PROPERTY SKARROW_SHARDED_TEST_ENTRIES "${name}.${shard}/${T_SHARDS}")
        endforeach()
    else()
        set(entries ${name})
        add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${SKARROW_TEST_TIMEOUT} LABELS gtest)
    endif()
    # The CTest entries of the executable, for callers that set more properties on them.
    set_target_properties(${name} PROPERTIES SKARROW_CTEST_ENTRIES "${entries}")
endfunction()

function(skarrow_benchmark name)
    if(NOT SKARROW_BUILD_BENCHMARKS)
        return()
    endif()
    cmake_parse_arguments(B "ENGINE_NEW" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_compile_options(${name} PRIVATE ${SKARROW_WARNINGS})
    target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark)
    _skarrow_module_table(${name} ${B_DEPS})
    if(B_ENGINE_NEW)
        _skarrow_link_new_delete(${name})
    endif()
endfunction()

# ---- Include check ----
# Every #include of another library's folder must be backed by a link dependency (direct or
# through the dependencies' own public dependencies), and a header under a folder named "Internal"
# belongs to the folder above it alone (the library and its tests). Run once at the end of the configuration (skarrow_check_includes);
# a violation stops the configuration with the file, the include and what is missing.

# Remembers which folders belong to which target (skarrow_library and skarrow_test call it).
function(_skarrow_record_folders target)
    foreach(dir ${ARGN})
        get_filename_component(abs ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ABSOLUTE)
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
        set_property(GLOBAL APPEND PROPERTY SKARROW_FOLDER_LIST "${rel}")
        set_property(GLOBAL PROPERTY "SKARROW_FOLDER_OWNER_${rel}" ${target})
        set_property(GLOBAL APPEND PROPERTY "SKARROW_TARGET_FOLDERS_${target}" "${rel}")
    endforeach()
    set_property(GLOBAL APPEND PROPERTY SKARROW_CHECKED_TARGETS ${target})
endfunction()

function(_skarrow_link_closure target out)
    set(seen "")
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(type ${current} TYPE)
        set(links "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct ${current} LINK_LIBRARIES)
            if(direct)
                list(APPEND links ${direct})
            endif()
        endif()
        get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
        if(iface)
            list(APPEND links ${iface})
        endif()
        list(APPEND queue ${links})
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The target that owns a project path's folder (the longest recorded folder that contains it).
function(_skarrow_owner_of path out)
    get_property(folders GLOBAL PROPERTY SKARROW_FOLDER_LIST)
    get_filename_component(dir ${path} DIRECTORY)
    set(best "")
    set(best_length 0)
    foreach(folder ${folders})
        if(dir STREQUAL folder OR dir MATCHES "^${folder}/")
            string(LENGTH "${folder}" length)
            if(length GREATER best_length)
                set(best ${folder})
                set(best_length ${length})
            endif()
        endif()
    endforeach()
    if(best)
        get_property(owner GLOBAL PROPERTY "SKARROW_FOLDER_OWNER_${best}")
        set(${out} ${owner} PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

# Product binaries link no test code: no TestSupport library and no test framework anywhere in
# their link closure (test fixtures a product needs move into a product library).
function(skarrow_check_product_links)
    get_property(targets GLOBAL PROPERTY SKARROW_PRODUCT_EXECUTABLES)
    set(problems "")
    foreach(target ${targets})
        _skarrow_link_closure(${target} closure)
        foreach(linked ${closure})
            if(linked MATCHES "^(TestSupport|GTest::)")
                string(APPEND problems "  ${target} links ${linked}\n")
            endif()
        endforeach()
    endforeach()
    if(problems)
        message(FATAL_ERROR "Product binaries that link test code:\n${problems}")
    endif()
endfunction()

function(skarrow_check_includes)
    get_property(targets GLOBAL PROPERTY SKARROW_CHECKED_TARGETS)
    list(REMOVE_DUPLICATES targets)
    set(problems "")
    foreach(target ${targets})
        _skarrow_link_closure(${target} closure)
        get_property(folders GLOBAL PROPERTY "SKARROW_TARGET_FOLDERS_${target}")
        foreach(folder ${folders})
            file(GLOB files ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
            foreach(file ${files})
                file(STRINGS ${file} includes REGEX "^#include \"[^\"]+\"")
                foreach(line ${includes})
                    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
                    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${included})
                        continue() # generated or system-relative headers
                    endif()
                    _skarrow_owner_of(${included} owner)
                    if(NOT owner OR owner STREQUAL target)
                        continue()
                    endif()
                    file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
                    string(REGEX REPLACE "/Internal/.*" "" internal_home "${included}")
                    if(included MATCHES "/Internal/")
                        if(NOT shown MATCHES "^${internal_home}/")
                            string(APPEND problems "  ${shown}: includes ${included}, internal to ${owner}\n")
                        endif()
                    elseif(NOT owner IN_LIST closure)
                        string(APPEND problems "  ${shown}: includes ${included} but ${target} does not link ${owner}\n")
                    endif()
                endforeach()
            endforeach()
        endforeach()
    endforeach()
    if(problems)
        message(FATAL_ERROR "Includes across libraries without a dependency:\n${problems}")
    endif()
endfunction()
