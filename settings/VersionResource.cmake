# The program's version resource: a host tool writes it in the VS_VERSIONINFO layout from the
# project's four-part version, and it is embedded as the Qt resource ":/RT_VERSION/1" (type
# RT_VERSION, identifier 1), which uVersion reads back at run time.
add_executable(digestor_versiongen ${CMAKE_CURRENT_SOURCE_DIR}/versiongen/MakeVersionResource.cpp)
target_link_libraries(digestor_versiongen PRIVATE digestor_common)
# A build tool, not part of the program: keep it out of bin/.
set_target_properties(digestor_versiongen PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/versiongen)

set(digestor_version_resource ${CMAKE_CURRENT_BINARY_DIR}/RT_VERSION/1)
add_custom_command(OUTPUT ${digestor_version_resource}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/RT_VERSION
    COMMAND digestor_versiongen ${digestor_version_resource}
        ${CMAKE_PROJECT_VERSION_MAJOR} ${CMAKE_PROJECT_VERSION_MINOR}
        ${CMAKE_PROJECT_VERSION_PATCH} ${CMAKE_PROJECT_VERSION_TWEAK}
        ${CMAKE_PROJECT_NAME} digestor
    DEPENDS digestor_versiongen
    COMMENT "Generating the version resource ${CMAKE_PROJECT_VERSION}"
    VERBATIM)

# On a static library Qt puts the resource into an object library that every executable linking
# `settings` links too, so the resource cannot be dropped by the linker.
qt_add_resources(settings digestor_version
    PREFIX /
    BASE ${CMAKE_CURRENT_BINARY_DIR}
    FILES ${digestor_version_resource})
