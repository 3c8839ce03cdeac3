# The demo ticket plug-ins are data files; they are copied beside the demo route.
file(GLOB demo_plugins CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.4SP)
set(demo_plugin_copies)
foreach(plugin ${demo_plugins})
  get_filename_component(name ${plugin} NAME)
  add_custom_command(OUTPUT ${MILNEA_DEMO_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${plugin} ${MILNEA_DEMO_DIR}/${name}
    DEPENDS ${plugin}
    VERBATIM)
  list(APPEND demo_plugin_copies ${MILNEA_DEMO_DIR}/${name})
endforeach()
add_custom_target(demo_plugins ALL DEPENDS ${demo_plugin_copies})
