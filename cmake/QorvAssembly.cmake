# Managed assemblies: declaration files plus the hand-written C++ bodies of their methods.
#
#   qorv_add_assembly(<target> NAME <assembly> DECLARATIONS <folder> [<more folders>]
#                     [SOURCES <body .cpp files>] [DEPENDS <assembly targets, in dependency order>]
#                     [NATIVE_CALLS <file listing the runtime's functions for its direct calls>]
#                     [BINDINGS <static libraries defining native bodies of engine internal calls>])
#
# At build time the declaration generator (Tools/qorvgen) reads the declarations of the assembly
# and of every assembly it depends on, scans all their bodies for usage tokens, and writes into
# <binary dir>/<target>Generated (the build tree only):
#   - <assembly>/<Type>.h per top-level type, <assembly>/GenericInstances.h and
#     <assembly>/<body>.usages.h per body file: what the bodies include;
#   - Invokers.cpp, Registration.cpp, GeneratedBodies.cpp and Metadata/global-metadata.dat: the
#     program whose last assembly is this one.
# Files whose text does not change keep their time stamps, so editing one declaration recompiles
# only the bodies that include the headers it changes (and the registration).
#
# BINDINGS (also taken over from the assemblies it depends on): the libraries whose native bodies
# the program's internal-call table references strongly (their C symbols are read with nm), so
# that those bodies are linked from the static libraries; <target>Program links them. A body no
# listed library defines is a weak reference (Tools/qorvgen/README.md).
#
# Targets: <target> (a static library of the bodies; links the assemblies it depends on) and
# <target>Program (the registration, invokers and generated bodies of the program, plus <target>).
# The target property QORV_METADATA of <target>Program names the metadata file; a program calls
# QorvRegisterProgram() before the runtime starts.
#
# The header names are found at configure time from the declaration files (type keywords and
# names); editing a declaration file configures again, and the generator refuses a type whose
# header the build does not know.

function(_qorv_header_names out_var decl_files)
    set(names)
    foreach(decl ${decl_files})
        file(READ ${decl} text)
        string(REGEX REPLACE "//[^\n]*" "" text "${text}")
        string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/" "" text "${text}")
        string(REGEX REPLACE "\"[^\"\n]*\"" "\"\"" text "${text}")
        string(REGEX MATCHALL
               "(class|struct|interface|enum)[ \t\r\n]+[A-Za-z_][A-Za-z0-9_]*([ \t\r\n]*<[^<>;{}()]*>)?"
               types "${text}")
        string(REGEX MATCHALL
               "delegate[ \t\r\n][^;(){}]*[ \t\r\n][A-Za-z_][A-Za-z0-9_]*[ \t\r\n]*(<[^<>;{}()]*>)?[ \t\r\n]*\\("
               delegates "${text}")
        foreach(match ${types} ${delegates})
            string(REGEX REPLACE "[ \t\r\n]*\\($" "" match "${match}")
            set(arity "")
            if(match MATCHES "<([^<>]*)>$")
                string(REGEX REPLACE "[^,]" "" commas "${CMAKE_MATCH_1}")
                string(LENGTH "${commas}" count)
                math(EXPR count "${count} + 1")
                set(arity "_${count}")
                string(REGEX REPLACE "[ \t\r\n]*<[^<>]*>$" "" match "${match}")
            endif()
            string(REGEX MATCH "[A-Za-z_][A-Za-z0-9_]*$" name "${match}")
            list(APPEND names "${name}${arity}.h")
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(${out_var} ${names} PARENT_SCOPE)
endfunction()

function(qorv_add_assembly target)
    cmake_parse_arguments(A "" "NAME;NATIVE_CALLS" "DECLARATIONS;SOURCES;DEPENDS;BINDINGS" ${ARGN})
    if(NOT A_NAME OR NOT A_DECLARATIONS)
        message(FATAL_ERROR "qorv_add_assembly(${target}) needs NAME and DECLARATIONS")
    endif()
    # DECLARATIONS names one folder or several (an assembly's subsystems in folders of their own).
    set(decl_dirs)
    set(decls)
    foreach(folder ${A_DECLARATIONS})
        get_filename_component(folder "${folder}" ABSOLUTE)
        file(GLOB folder_decls CONFIGURE_DEPENDS "${folder}/*.decl")
        if(NOT folder_decls)
            message(FATAL_ERROR "qorv_add_assembly(${target}): no .decl files in ${folder}")
        endif()
        list(APPEND decl_dirs "${folder}")
        list(APPEND decls ${folder_decls})
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${decls})
    set(bodies)
    foreach(source ${A_SOURCES})
        get_filename_component(source "${source}" ABSOLUTE)
        list(APPEND bodies "${source}")
    endforeach()

    # The assemblies before this one, in dependency order.
    set(chain)
    foreach(dependency ${A_DEPENDS})
        get_target_property(dependency_chain ${dependency} QORV_CHAIN)
        if(dependency_chain)
            list(APPEND chain ${dependency_chain})
        endif()
        list(APPEND chain ${dependency})
    endforeach()
    list(REMOVE_DUPLICATES chain)

    set(gen "${CMAKE_CURRENT_BINARY_DIR}/${target}Generated")
    set(arguments --quiet)
    set(inputs ${decls} ${bodies})
    foreach(dependency ${chain})
        get_target_property(name ${dependency} QORV_NAME)
        get_target_property(folders ${dependency} QORV_DECLARATIONS)
        get_target_property(dependency_decls ${dependency} QORV_DECLARATION_FILES)
        get_target_property(dependency_bodies ${dependency} QORV_BODIES)
        foreach(folder ${folders})
            list(APPEND arguments --assembly "${name}=${folder}")
        endforeach()
        list(APPEND inputs ${dependency_decls})
        if(dependency_bodies)
            list(APPEND inputs ${dependency_bodies})
            foreach(body ${dependency_bodies})
                list(APPEND arguments --body "${name}=${body}")
            endforeach()
        endif()
    endforeach()
    # The runtime's functions for the direct internal calls of this assembly and those before it.
    set(native_calls)
    foreach(dependency ${chain})
        get_target_property(list ${dependency} QORV_NATIVE_CALLS)
        if(list)
            list(APPEND native_calls ${list})
        endif()
    endforeach()
    if(A_NATIVE_CALLS)
        list(APPEND native_calls ${A_NATIVE_CALLS})
    endif()
    foreach(list ${native_calls})
        list(APPEND arguments --native-calls "${list}")
        list(APPEND inputs "${list}")
    endforeach()
    # The libraries with native bodies of engine internal calls, of this assembly and those before.
    set(bindings ${A_BINDINGS})
    foreach(dependency ${chain})
        get_target_property(list ${dependency} QORV_BINDINGS)
        if(list)
            list(APPEND bindings ${list})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES bindings)
    set(gen_early "${CMAKE_CURRENT_BINARY_DIR}/${target}Generated")
    foreach(library ${bindings})
        set(bodies_list "${gen_early}/${library}LinkedBodies.txt")
        add_custom_command(
            OUTPUT ${bodies_list}
            COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:${library}> -DOUTPUT=${bodies_list}
                    -P ${PROJECT_SOURCE_DIR}/cmake/LinkedBodies.cmake
            DEPENDS ${library} ${PROJECT_SOURCE_DIR}/cmake/LinkedBodies.cmake
            COMMENT "Listing the internal-call bodies of ${library} for ${target}"
            VERBATIM)
        list(APPEND arguments --linked-bodies "${bodies_list}")
        list(APPEND inputs "${bodies_list}")
    endforeach()
    foreach(folder ${decl_dirs})
        list(APPEND arguments --assembly "${A_NAME}=${folder}")
    endforeach()
    foreach(body ${bodies})
        list(APPEND arguments --body "${A_NAME}=${body}")
    endforeach()

    _qorv_header_names(header_names "${decls}")
    list(JOIN header_names "\n" header_list)
    set(expect "${gen}/${A_NAME}.headers")
    set(old_list "")
    if(EXISTS "${expect}")
        file(READ "${expect}" old_list)
    endif()
    if(NOT old_list STREQUAL "${header_list}\n")
        file(WRITE "${expect}" "${header_list}\n")
    endif()

    set(headers "${gen}/${A_NAME}/GenericInstances.h")
    foreach(header ${header_names})
        list(APPEND headers "${gen}/${A_NAME}/${header}")
    endforeach()
    foreach(body ${bodies})
        get_filename_component(stem "${body}" NAME_WE)
        list(APPEND headers "${gen}/${A_NAME}/${stem}.usages.h")
    endforeach()
    set(program_sources "${gen}/Invokers.cpp" "${gen}/Registration.cpp" "${gen}/GeneratedBodies.cpp")
    set(metadata "${gen}/Metadata/global-metadata.dat")
    file(MAKE_DIRECTORY "${gen}/Metadata")

    add_custom_command(
        OUTPUT ${headers} ${program_sources} ${metadata}
        COMMAND qorvgen ${arguments} --code "${gen}" --headers-of "${A_NAME}" --expect-headers "${expect}"
                --metadata "${metadata}"
        DEPENDS qorvgen ${inputs}
        COMMENT "Generating the C++ code of the managed assembly ${A_NAME}"
        VERBATIM)

    add_library(${target} STATIC ${bodies} ${headers})
    target_include_directories(${target} PUBLIC "${gen}")
    target_compile_options(${target} PRIVATE ${SKARROW_WARNINGS})
    target_link_libraries(${target} PUBLIC QorvCodegen ${A_DEPENDS})
    set_target_properties(${target} PROPERTIES
        QORV_NAME "${A_NAME}" QORV_DECLARATIONS "${decl_dirs}" QORV_DECLARATION_FILES "${decls}"
        QORV_BODIES "${bodies}" QORV_CHAIN "${chain}" QORV_NATIVE_CALLS "${A_NATIVE_CALLS}"
        QORV_BINDINGS "${A_BINDINGS}")

    add_library(${target}Program STATIC ${program_sources})
    target_compile_options(${target}Program PRIVATE ${SKARROW_WARNINGS})
    target_link_libraries(${target}Program PUBLIC ${target} ${bindings})
    set_target_properties(${target}Program PROPERTIES QORV_METADATA "${metadata}")
endfunction()
