# lumenhall_module(<target> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [INTO <library>])
# One shared library per module folder; the folder is its public include directory. The
# folder's headers join the target so that moc sees interfaces that have no source file.
# The program, the tests and the benchmarks load these libraries, so each test executable
# holds its own code only.
#
# INTO puts the folder's code into <library>, made by an earlier lumenhall_module, and makes
# <target> another name of it: for folders whose code calls each other's both ways, which
# separate shared libraries cannot do. Commands that set properties of the folder's code
# then name <library>.
function(lumenhall_module target)
    cmake_parse_arguments(ARG "" "INTO" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    if(ARG_INTO)
        add_library(${target} ALIAS ${ARG_INTO})
        set(library ${ARG_INTO})
        target_sources(${library} PRIVATE ${ARG_SOURCES} ${headers})
    else()
        add_library(${target} SHARED ${ARG_SOURCES} ${headers})
        set(library ${target})
    endif()
    target_include_directories(${library} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${library} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()
