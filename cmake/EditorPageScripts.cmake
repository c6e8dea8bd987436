# Packs the editing page's scripts into resources under "/editor/js": the pinned CKEditor and
# jQuery that scripts/install-deps.sh brings into editor/js/node_modules, and the project's
# own page files, configuration and skin. Configure fails when a script is missing, of another
# version, or lacks a plug-in the page asks for.
set(LUMENHALL_EDITOR_JS "${CMAKE_SOURCE_DIR}/editor/js")
set(LUMENHALL_CKEDITOR_VERSION "4.22.1")
set(LUMENHALL_JQUERY_VERSION "1.11.3")
# The extra plug-ins editor_init.js loads, and the source dialog the page offers.
set(LUMENHALL_CKEDITOR_PLUGINS
    blockquote colorbutton font list justify showborders magicline print removeformat
    showblocks tabletools undo enterkey sourcedialog)

function(lumenhall_check_npm_package name version)
    set(json "${LUMENHALL_EDITOR_JS}/node_modules/${name}/package.json")
    if(NOT EXISTS "${json}")
        message(FATAL_ERROR "The editor page needs the npm package ${name} ${version} in "
            "editor/js/node_modules: run scripts/install-deps.sh")
    endif()
    file(READ "${json}" text)
    string(JSON found GET "${text}" version)
    if(NOT found STREQUAL version)
        message(FATAL_ERROR "editor/js/node_modules holds ${name} ${found}, the page needs "
            "${version}: run scripts/install-deps.sh")
    endif()
endfunction()

function(lumenhall_editor_page_resources out_var)
    lumenhall_check_npm_package(ckeditor4 ${LUMENHALL_CKEDITOR_VERSION})
    lumenhall_check_npm_package(jquery ${LUMENHALL_JQUERY_VERSION})
    set(ck "${LUMENHALL_EDITOR_JS}/node_modules/ckeditor4")
    set(jq "${LUMENHALL_EDITOR_JS}/node_modules/jquery")

    # A plug-in is either built into ckeditor.js or a folder of its own.
    file(STRINGS "${ck}/ckeditor.js" built REGEX "config\\.plugins=\"[^\"]*\"")
    string(REGEX MATCH "config\\.plugins=\"([^\"]*)\"" built "${built}")
    string(REPLACE "," ";" built "${CMAKE_MATCH_1}")
    foreach(plugin IN LISTS LUMENHALL_CKEDITOR_PLUGINS)
        if(NOT plugin IN_LIST built AND NOT EXISTS "${ck}/plugins/${plugin}/plugin.js")
            message(FATAL_ERROR "CKEditor ${LUMENHALL_CKEDITOR_VERSION} in editor/js/node_modules "
                "lacks the plug-in ${plugin}: run scripts/install-deps.sh")
        endif()
    endforeach()

    # The skin: moono-lisa's style sheets with the project's transparent look after them.
    set(skin "${CMAKE_CURRENT_BINARY_DIR}/skins/transp")
    file(MAKE_DIRECTORY "${skin}")
    foreach(part editor dialog)
        file(READ "${ck}/skins/moono-lisa/${part}.css" base)
        file(READ "${LUMENHALL_EDITOR_JS}/ckeditor/skins/transp/${part}.css" ours)
        file(WRITE "${skin}/${part}.css.new" "${base}\n${ours}")
        file(COPY_FILE "${skin}/${part}.css.new" "${skin}/${part}.css" ONLY_IF_DIFFERENT)
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${LUMENHALL_EDITOR_JS}/ckeditor/skins/transp/editor.css"
        "${LUMENHALL_EDITOR_JS}/ckeditor/skins/transp/dialog.css"
        "${ck}/package.json" "${jq}/package.json")

    set(entries "")
    macro(add_entry alias file)
        string(APPEND entries "    <file alias=\"${alias}\">${file}</file>\n")
    endmacro()
    add_entry(jquery.js "${jq}/dist/jquery.min.js")
    add_entry(licenses/jquery-MIT-LICENSE.txt "${jq}/MIT-LICENSE.txt")
    add_entry(licenses/ckeditor-LICENSE.md "${ck}/LICENSE.md")
    foreach(f ckeditor.js styles.js contents.css lang/en.js)
        add_entry("ckeditor/${f}" "${ck}/${f}")
    endforeach()
    file(GLOB_RECURSE plugin_files RELATIVE "${ck}/plugins" CONFIGURE_DEPENDS "${ck}/plugins/*")
    foreach(f IN LISTS plugin_files)
        add_entry("ckeditor/plugins/${f}" "${ck}/plugins/${f}")
    endforeach()
    file(GLOB_RECURSE skin_files RELATIVE "${ck}/skins/moono-lisa" CONFIGURE_DEPENDS
        "${ck}/skins/moono-lisa/icons*.png" "${ck}/skins/moono-lisa/images/*")
    foreach(f IN LISTS skin_files)
        add_entry("ckeditor/skins/transp/${f}" "${ck}/skins/moono-lisa/${f}")
    endforeach()
    add_entry(ckeditor/skins/transp/editor.css "${skin}/editor.css")
    add_entry(ckeditor/skins/transp/dialog.css "${skin}/dialog.css")
    add_entry(ckeditor/skins/transp/skin.js "${LUMENHALL_EDITOR_JS}/ckeditor/skins/transp/skin.js")
    add_entry(ckeditor/config.js "${LUMENHALL_EDITOR_JS}/ckeditor/config.js")
    foreach(f editor.html view.html editor_init.js ckeditor_wrap.js document_data.js benchmark.js)
        add_entry("${f}" "${LUMENHALL_EDITOR_JS}/${f}")
    endforeach()

    set(qrc "${CMAKE_CURRENT_BINARY_DIR}/editorpage.qrc")
    file(WRITE "${qrc}.new"
        "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/editor/js\">\n${entries}</qresource>\n</RCC>\n")
    file(COPY_FILE "${qrc}.new" "${qrc}" ONLY_IF_DIFFERENT)
    qt5_add_big_resources(rcc_out "${qrc}")
    set(${out_var} ${rcc_out} PARENT_SCOPE)
endfunction()
