# One static library per layer, made of every .cpp under the layer's folder,
# so that parallel work on one layer never fights over a source list.
function(milnea_layer name)
  cmake_parse_arguments(L "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${L_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()

# The name the dynamic loader knows a library by (its SONAME), for code that
# opens the library at first use instead of linking it. The library is kept in
# the global property MILNEA_OPENED_LIBRARIES, for the package's dependencies.
function(milnea_soname var library)
  set_property(GLOBAL APPEND PROPERTY MILNEA_OPENED_LIBRARIES ${library})
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump
    RESULT_VARIABLE status)
  string(REGEX MATCH "SONAME +([^ \n]+)" found "${dump}")
  if(NOT status EQUAL 0 OR NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "no SONAME found in ${library}")
  endif()
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# One GoogleTest test executable made of the given sources and the shared test
# main (offscreen Qt application); extra ctest properties may follow.
# CORE: a test main without a QApplication and support without widgets.
function(milnea_test_executable target)
  cmake_parse_arguments(E "CORE" "" "SOURCES;DEPS;PROPERTIES" ${ARGN})
  if(E_CORE)
    add_executable(${target} ${E_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/core_main.cpp)
    target_link_libraries(${target} PRIVATE ${E_DEPS} test_support_core GTest::gtest Qt6::Test)
  else()
    add_executable(${target} ${E_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/test_main.cpp)
    target_link_libraries(${target} PRIVATE ${E_DEPS} test_support GTest::gtest GTest::gmock Qt6::Test)
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE
    MILNEA_DEMO_DIR="${MILNEA_DEMO_DIR}"
    MILNEA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    MILNEA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${E_PROPERTIES})
endfunction()

# One GoogleTest executable per layer: every .cpp under tests/<layer>. Files
# named in SLOW (those that play real sound in real time) go into a second
# executable whose tests carry the ctest label `slow`, so that
# `ctest -LE slow` runs the rest in a moment.
function(milnea_tests layer)
  cmake_parse_arguments(T "CORE" "" "DEPS;SLOW" ${ARGN})
  set(core_flag "")
  if(T_CORE)
    set(core_flag CORE)
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
  set(slow_srcs "")
  foreach(name ${T_SLOW})
    set(file ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/${name})
    list(REMOVE_ITEM srcs ${file})
    list(APPEND slow_srcs ${file})
  endforeach()
  if(srcs)
    milnea_test_executable(test_${layer} ${core_flag} SOURCES ${srcs} DEPS ${T_DEPS})
  endif()
  if(slow_srcs)
    milnea_test_executable(test_${layer}_slow SOURCES ${slow_srcs} DEPS ${T_DEPS}
      PROPERTIES LABELS slow)
  endif()
endfunction()
