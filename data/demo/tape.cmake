# Broadcast data of the demo routes, copied byte for byte (code page 932, CR LF),
# and their timetables (UTF-8, as hy3tool writes them).
file(GLOB demo_tape CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*tp.csv
  ${CMAKE_CURRENT_LIST_DIR}/*tt.csv)
foreach(tp ${demo_tape})
  get_filename_component(name ${tp} NAME)
  configure_file(${tp} ${MILNEA_DEMO_DIR}/${name} COPYONLY)
endforeach()
# The stops' readings: spoken by the announcements, shown by the next-stop display.
configure_file(${CMAKE_CURRENT_LIST_DIR}/readings.csv ${MILNEA_DEMO_DIR}/readings.csv COPYONLY)
