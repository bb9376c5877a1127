# Windows resources: version information for every file we ship, and the program's icon
# (drawn at build time from platform/win32/resources/logo.mvg) and manifest.
set(HALVOREN_RESOURCE_DIR ${HALVOREN_ROOT}/platform/win32/resources)
set(HALVOREN_GENERATED_RESOURCES ${CMAKE_BINARY_DIR}/resources)
file(MAKE_DIRECTORY ${HALVOREN_GENERATED_RESOURCES})

# Gives a target version information: its description and file name as Explorer shows them.
function(halvoren_version_resource target description file_name)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "SHARED_LIBRARY")
    set(RESOURCE_FILE_TYPE VFT_DLL)
  else()
    set(RESOURCE_FILE_TYPE VFT_APP)
  endif()
  set(RESOURCE_DESCRIPTION "${description}")
  set(RESOURCE_FILE_NAME "${file_name}")
  get_filename_component(RESOURCE_INTERNAL_NAME ${file_name} NAME_WE)
  set(rc ${HALVOREN_GENERATED_RESOURCES}/${target}_version.rc)
  configure_file(${HALVOREN_RESOURCE_DIR}/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()

# The icon in the usual sizes, one .ico, made with ImageMagick.
find_program(HALVOREN_CONVERT convert REQUIRED)
set(HALVOREN_ICON_FILE ${HALVOREN_GENERATED_RESOURCES}/halvoren.ico)
set(icon_master ${HALVOREN_GENERATED_RESOURCES}/logo-256.png)
set(icon_sizes 16 24 32 48 64)
set(icon_frames)
foreach(size ${icon_sizes})
  list(APPEND icon_frames ${HALVOREN_GENERATED_RESOURCES}/logo-${size}.png)
endforeach()
set(icon_commands)
foreach(size ${icon_sizes})
  list(APPEND icon_commands COMMAND ${HALVOREN_CONVERT} ${icon_master} -resize ${size}x${size} -depth 8
       ${HALVOREN_GENERATED_RESOURCES}/logo-${size}.png)
endforeach()
add_custom_command(OUTPUT ${HALVOREN_ICON_FILE}
  COMMAND ${HALVOREN_CONVERT} -background none -size 256x256 mvg:${HALVOREN_RESOURCE_DIR}/logo.mvg -depth 8 ${icon_master}
  ${icon_commands}
  COMMAND ${HALVOREN_CONVERT} ${icon_frames} ${icon_master} ${HALVOREN_ICON_FILE}
  DEPENDS ${HALVOREN_RESOURCE_DIR}/logo.mvg
  COMMENT "Drawing the program's icon")
add_custom_target(halvoren_icon DEPENDS ${HALVOREN_ICON_FILE})

# The program's icon and manifest, for Halvoren.exe.
function(halvoren_program_resources target)
  set(HALVOREN_MANIFEST_FILE ${HALVOREN_GENERATED_RESOURCES}/halvoren.manifest)
  configure_file(${HALVOREN_RESOURCE_DIR}/halvoren.manifest ${HALVOREN_MANIFEST_FILE} @ONLY)
  set(rc ${HALVOREN_GENERATED_RESOURCES}/${target}_program.rc)
  configure_file(${HALVOREN_RESOURCE_DIR}/program.rc.in ${rc} @ONLY)
  # The resource compiler reads the icon and manifest named in the script.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${HALVOREN_ICON_FILE};${HALVOREN_MANIFEST_FILE}")
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} halvoren_icon)
endfunction()
