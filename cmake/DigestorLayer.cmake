# digestor_add_layer(<target> [DIR <folder>] [AUTOMOC] [AUTOUIC] [SOURCES <extra files...>]
#                    LINKS <targets...> [PRIVATE_LINKS <targets...>])
# One static library of a layer: every .cpp, .h and .ui of the folder (default: the current
# one) plus the extra SOURCES (generated files, headers of subfolders), that folder as its public
# include directory, and the shared compile settings. LINKS are public, PRIVATE_LINKS the
# libraries only the layer's own sources use.
function(digestor_add_layer target)
    cmake_parse_arguments(ARG "AUTOMOC;AUTOUIC" "DIR" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.ui)
    add_library(${target} STATIC ${sources} ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES AUTOMOC ${ARG_AUTOMOC} AUTOUIC ${ARG_AUTOUIC})
    target_include_directories(${target} PUBLIC ${ARG_DIR})
    target_link_libraries(${target} PUBLIC digestor_common ${ARG_LINKS})
    if(ARG_PRIVATE_LINKS)
        target_link_libraries(${target} PRIVATE ${ARG_PRIVATE_LINKS})
    endif()
endfunction()
