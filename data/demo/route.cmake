# Fare data of the demo routes: the CSV files are the source, hy3tool makes
# the .hy3 files the program reads.
file(GLOB demo_csv CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.csv)
# Broadcast data (<stem>tp.csv), timetables (<stem>tt.csv) and the readings
# are no fare data; tape.cmake copies them.
list(FILTER demo_csv EXCLUDE REGEX "(tp|tt|/readings)\\.csv$")
set(demo_hy3)
foreach(csv ${demo_csv})
  get_filename_component(stem ${csv} NAME_WE)
  set(out ${MILNEA_DEMO_DIR}/${stem}.hy3)
  add_custom_command(OUTPUT ${out}
    COMMAND hy3tool import ${csv} ${out}
    DEPENDS hy3tool ${csv}
    COMMENT "Making demo fare data ${stem}.hy3"
    VERBATIM)
  list(APPEND demo_hy3 ${out})
endforeach()
add_custom_target(demo_route ALL DEPENDS ${demo_hy3})
