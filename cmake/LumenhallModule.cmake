# lumenhall_module(<target> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One shared library per module folder; the folder is its public include directory. The
# folder's headers join the target so that moc sees interfaces that have no source file.
# The tests and the benchmarks load these libraries, so each test executable holds its own
# code only; the program holds the modules' code itself (lumenhall_program_objects).
function(lumenhall_module target)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    add_library(${target} SHARED ${ARG_SOURCES} ${headers})
    target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# lumenhall_program_objects(<program> <library>...)
# Builds the code of the given project libraries, and of every project library they link,
# into <program> itself, with the outside libraries they link. Loading some fifty libraries
# at every start costs about 5% of the program's start-up, so the program holds its modules'
# objects while the tests and the benchmarks load the libraries. <program> may link the
# libraries too, for their include folders: the linker leaves them out (--as-needed), since
# the objects define everything they would, and a check after the link fails if one is
# still needed. The outside libraries must be visible here (CMAKE_FIND_PACKAGE_TARGETS_GLOBAL).
function(lumenhall_program_objects program)
    set(pending ${ARGN})
    set(seen "")
    set(outside "")
    while(pending)
        list(POP_FRONT pending library)
        # Links made from another folder carry markers of that folder.
        if(library MATCHES "^::@")
            continue()
        endif()
        if(TARGET "${library}")
            get_target_property(aliased ${library} ALIASED_TARGET)
            if(aliased)
                set(library ${aliased})
            endif()
            get_target_property(imported ${library} IMPORTED)
        endif()
        if(NOT TARGET "${library}" OR imported)
            list(APPEND outside "${library}")
            continue()
        endif()
        if(library IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${library})
        get_target_property(type ${library} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
        else()
            target_sources(${program} PRIVATE $<TARGET_OBJECTS:${library}>)
            # Objects that are sources already, such as the big resources' second pass.
            get_target_property(sources ${library} SOURCES)
            get_target_property(folder ${library} SOURCE_DIR)
            foreach(source IN LISTS sources)
                if(source MATCHES "\\.o$")
                    if(NOT IS_ABSOLUTE "${source}")
                        set(source "${folder}/${source}")
                    endif()
                    target_sources(${program} PRIVATE "${source}")
                endif()
            endforeach()
            get_target_property(links ${library} LINK_LIBRARIES)
        endif()
        if(links)
            list(APPEND pending ${links})
        endif()
    endwhile()
    list(REMOVE_DUPLICATES outside)
    target_link_libraries(${program} PRIVATE ${outside})
    target_link_options(${program} PRIVATE LINKER:--as-needed)
    add_custom_command(TARGET ${program} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}>
                -P "${CMAKE_SOURCE_DIR}/cmake/NoProjectLibraryNeeded.cmake"
        VERBATIM)
endfunction()
