# The data paths of scripts/data-paths (the model root, the LibriVox recordings) as CMake
# variables of the same names, for the helper's default model root and for the tests' and
# benchmarks' speech data: one file holds them for the build, the scripts and the Node tests.
set(VORNIC_DATA_PATHS_FILE ${PROJECT_SOURCE_DIR}/scripts/data-paths)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VORNIC_DATA_PATHS_FILE})
file(STRINGS ${VORNIC_DATA_PATHS_FILE} vornic_data_path_lines REGEX "^[A-Z_]+=")
foreach(line IN LISTS vornic_data_path_lines)
  string(REGEX MATCH "^([A-Z_]+)=(.*)$" matched "${line}")
  set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
foreach(name VORNIC_MODEL_ROOT VORNIC_LIBRIVOX_DIR)
  if(NOT ${name})
    message(FATAL_ERROR "${VORNIC_DATA_PATHS_FILE} does not set ${name}")
  endif()
endforeach()
