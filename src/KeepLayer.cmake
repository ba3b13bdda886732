# A layer's library runs one way: it links with every symbol it uses found
# below it (a call back up fails to link), and every header of the project
# its objects read, directly or through another header, lies in a folder of
# ALLOW. The headers are those the compiler lists in its depfile, each taken
# by its real path, so "../x/X.h", "x/X.h" and <x/X.h> are the same header.
# The check runs after each link of the library and fails the build.
#
#   kelm_keep_layer(<target> [OBJECTS <object library> ...] ALLOW <folder> ...)
#
# OBJECTS names object libraries whose objects the target links. Folders
# are relative to ${PROJECT_SOURCE_DIR}/src; a folder below an allowed one
# is a layer of its own.
set(KELM_KEEP_LAYER_DIR ${CMAKE_CURRENT_LIST_DIR})

function(kelm_keep_layer target)
    cmake_parse_arguments(ARG "" "" "ALLOW;OBJECTS" ${ARGN})
    if(NOT KELM_FUZZ)
        target_link_options(${target} PRIVATE -Wl,-z,defs)
    endif()
    # Ninja reads and removes each depfile; the launcher keeps a copy
    # beside the object.
    set(objects)
    foreach(compiled IN ITEMS ${target} ${ARG_OBJECTS})
        set_property(TARGET ${compiled} PROPERTY CXX_COMPILER_LAUNCHER
                     ${KELM_KEEP_LAYER_DIR}/KeepDepfile.sh ${CMAKE_CXX_COMPILER_LAUNCHER})
        list(APPEND objects "$<TARGET_OBJECTS:${compiled}>")
    endforeach()
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}-layer-objects.txt)
    file(GENERATE OUTPUT ${list_file} CONTENT "$<JOIN:${objects},\n>\n")
    set(check ${KELM_KEEP_LAYER_DIR}/LayerIncludes.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DTARGET=${target} -DOBJECTS=${list_file} -DROOT=${PROJECT_SOURCE_DIR}/src
                "-DALLOW=${ARG_ALLOW}" -P ${check}
        VERBATIM)
    # A changed check runs again.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${check})
endfunction()
