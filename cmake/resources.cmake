# Lays out build/resources: the shipped files of resources/ plus the fonts,
# copied from the system's font packages under the names the app asks for.
set(ORANTIA_FONT_MAP ${CMAKE_SOURCE_DIR}/cmake/fonts.txt)
add_custom_target(orantia_resources ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/resources -DDST=${CMAKE_BINARY_DIR}/resources
          -DFONT_MAP=${ORANTIA_FONT_MAP} -P ${CMAKE_SOURCE_DIR}/cmake/copy_resources.cmake
  COMMENT "Laying out resources"
  VERBATIM)
add_dependencies(orantia orantia_resources)
