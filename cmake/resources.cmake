# Lays out build/resources: the shipped files of resources/ plus the fonts,
# copied from the system's font packages under the names the app asks for.
set(ORANTIA_FONT_MAP ${CMAKE_SOURCE_DIR}/cmake/fonts.txt)
add_custom_target(orantia_resources ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/resources -DDST=${CMAKE_BINARY_DIR}/resources
          -DFONT_MAP=${ORANTIA_FONT_MAP} -P ${CMAKE_SOURCE_DIR}/cmake/copy_resources.cmake
  COMMENT "Laying out resources"
  VERBATIM)
add_dependencies(orantia orantia_resources)

# The text engine's font metrics and variations, measured from the fonts just
# laid out, so that they always describe the faces the app draws with. The
# tool rewrites a file only when its text changes.
set(ORANTIA_TEXTRENDER_DATA ${CMAKE_BINARY_DIR}/resources/scripts/textrender)
add_custom_target(orantia_fontmetrics ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources/fonts ${ORANTIA_TEXTRENDER_DATA}
  COMMAND $<TARGET_FILE:fontmetrics> --fonts-dir ${CMAKE_BINARY_DIR}/resources/fonts --prefix fonts/
          --out-metrics ${ORANTIA_TEXTRENDER_DATA}/fontmetrics.txt
          --out-variations ${ORANTIA_TEXTRENDER_DATA}/fontvariations.txt
  COMMENT "Measuring fonts"
  VERBATIM)
add_dependencies(orantia_fontmetrics orantia_resources fontmetrics)
add_dependencies(orantia orantia_fontmetrics)
