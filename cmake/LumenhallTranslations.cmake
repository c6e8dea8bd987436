# lumenhall_translations(<target> NAME <resource name> PREFIX <prefix> [FOLDER <folder>] TS <ts>...)
# Compiles a module's translation sources with lrelease at build time and compiles the .qm
# files into the target as the resource bundle <resource name>, under ":/<prefix>/<folder>/"
# (folder "langs" unless given). A static library registers the bundle with
# Q_INIT_RESOURCE(<resource name>) before it loads the files.
find_package(Qt5LinguistTools 5.15 REQUIRED)

function(lumenhall_translations target)
    cmake_parse_arguments(ARG "" "NAME;PREFIX;FOLDER" "TS" ${ARGN})
    if(NOT ARG_FOLDER)
        set(ARG_FOLDER langs)
    endif()
    set(out "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}")
    file(MAKE_DIRECTORY "${out}")

    set(qm_files "")
    set(entries "")
    foreach(ts IN LISTS ARG_TS)
        get_filename_component(ts_path "${ts}" ABSOLUTE)
        get_filename_component(base "${ts}" NAME_WE)
        set(qm "${out}/${base}.qm")
        add_custom_command(OUTPUT "${qm}"
            COMMAND Qt5::lrelease -silent "${ts_path}" -qm "${qm}"
            DEPENDS "${ts_path}"
            COMMENT "Compiling translation ${ARG_PREFIX}/${ARG_FOLDER}/${base}.qm"
            VERBATIM)
        list(APPEND qm_files "${qm}")
        string(APPEND entries "    <file alias=\"${ARG_FOLDER}/${base}.qm\">${base}.qm</file>\n")
    endforeach()

    # Written only when its text changes, so a re-configure does not rebuild the bundle.
    set(qrc "${out}/${ARG_NAME}.qrc")
    file(CONFIGURE OUTPUT "${qrc}"
        CONTENT "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/${ARG_PREFIX}\">\n${entries}</qresource>\n</RCC>\n")

    set(cpp "${out}/qrc_${ARG_NAME}.cpp")
    add_custom_command(OUTPUT "${cpp}"
        COMMAND Qt5::rcc --name "${ARG_NAME}" --output "${cpp}" "${qrc}"
        DEPENDS "${qrc}" ${qm_files}
        VERBATIM)
    set_source_files_properties("${cpp}" PROPERTIES GENERATED ON SKIP_AUTOGEN ON)
    target_sources(${target} PRIVATE "${cpp}")
endfunction()
