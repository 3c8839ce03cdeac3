# The demo's settings file beside the program (never replacing one that is
# there), so that the first start finds the demo data and plays the demo sounds.
add_custom_target(demo_settings ALL
  COMMAND demoini ${CMAKE_BINARY_DIR} ${MILNEA_DEMO_DIR}
  COMMENT "Demo settings file (kept when there is one)"
  VERBATIM)
