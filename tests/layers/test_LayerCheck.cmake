cmake_minimum_required(VERSION 3.25)
# The layer check on a small tree made here: an allowed tree passes, one
# include against the layers fails and is named.
if(NOT WORK OR NOT CHECKER)
  message(FATAL_ERROR "WORK and CHECKER must be set")
endif()
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/src/platform/Cp932.h "#pragma once\n")
file(WRITE ${WORK}/src/core/FareFile.h "#include \"platform/Cp932.h\"\n#include <QString>\n")
file(WRITE ${WORK}/src/core/FareFile.cpp "#include \"FareFile.h\"\n")
file(WRITE ${WORK}/src/ui/ControlPanel.cpp "#include \"core/FareFile.h\"\n")
file(WRITE ${WORK}/src/ui/BoardWindow.h "#pragma once\n")
file(WRITE ${WORK}/tools/hy3tool/main.cpp "#include \"core/FareFile.h\"\n")

function(run_check expect_ok)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECKER}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "an allowed tree was refused:\n${out}${err}")
  endif()
  if(NOT expect_ok AND rc EQUAL 0)
    message(FATAL_ERROR "a wrong include was let through:\n${out}${err}")
  endif()
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

run_check(TRUE)

# The core reaching up into a window, beside the file's own include.
file(APPEND ${WORK}/src/core/FareFile.cpp "  #  include \"ui/BoardWindow.h\"\n")
run_check(FALSE)
string(REGEX REPLACE "[ \n\t]+" " " output "${output}")
if(NOT output MATCHES "src/core/FareFile.cpp: includes ui/BoardWindow.h \\(layer ui\\)")
  message(FATAL_ERROR "the refusal does not name the file and the include:\n${output}")
endif()
if(NOT output MATCHES "1 include\\(s\\) against the layers")
  message(FATAL_ERROR "the refusal counts wrongly:\n${output}")
endif()

# The command-line tool may not use the windows' platform library.
file(WRITE ${WORK}/src/core/FareFile.cpp "#include \"FareFile.h\"\n")
file(WRITE ${WORK}/src/platform/widgets/RealServices.h "#pragma once\n")
file(APPEND ${WORK}/tools/hy3tool/main.cpp "#include <platform/widgets/RealServices.h>\n")
run_check(FALSE)

# A folder that is no layer cannot slip past the matrix.
file(REMOVE ${WORK}/src/platform/widgets/RealServices.h)
file(WRITE ${WORK}/tools/hy3tool/main.cpp "#include \"core/FareFile.h\"\n")
run_check(TRUE)
file(WRITE ${WORK}/src/extras/Thing.cpp "#include \"platform/Cp932.h\"\n")
run_check(FALSE)
string(REGEX REPLACE "[ \n\t]+" " " output "${output}")
if(NOT output MATCHES "src/extras/Thing.cpp: its folder is not a layer")
  message(FATAL_ERROR "the refusal does not name the folder:\n${output}")
endif()
message(STATUS "layer check refuses upward includes and unknown folders")
