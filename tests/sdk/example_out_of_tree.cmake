# The test SdkExample.BuildsOutOfTreeAndRunsInTheHost: installs the build
# being tested into a fresh prefix, builds sdk/example against that prefix
# alone with plain cmake and ninja, and runs the built module in the tree's
# example host. cmake -P with BUILD_DIR, SOURCE_DIR and HOST.
foreach(variable BUILD_DIR SOURCE_DIR HOST)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not given")
  endif()
endforeach()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  message(STATUS "${what}: done")
endfunction()

# Outside the source and build folders, so that a path of either in the
# example's build can only have come from the tree; one folder per build.
set(temporary "$ENV{TMPDIR}")
if(NOT temporary)
  set(temporary /tmp)
endif()
string(MD5 build_id "${BUILD_DIR}")
set(WORK_DIR "${temporary}/scendra-sdk-example-${build_id}")
set(prefix "${WORK_DIR}/prefix")
set(source "${WORK_DIR}/example")
set(build "${WORK_DIR}/example-build")
file(REMOVE_RECURSE "${WORK_DIR}")
# A copy of the example, so that nothing of the build can name the tree.
file(COPY "${SOURCE_DIR}/sdk/example/" DESTINATION "${source}")

run("install" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
run("configure the example" "${CMAKE_COMMAND}" -S "${source}" -B "${build}" -G Ninja
  "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_C_FLAGS=-Wall -Wextra -Werror" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
run("build the example" "${CMAKE_COMMAND}" --build "${build}")

# Every include folder and tool of the build came from the prefix.
file(READ "${build}/compile_commands.json" commands)
file(READ "${build}/build.ninja" rules)
foreach(tree "${SOURCE_DIR}" "${BUILD_DIR}")
  string(FIND "${commands}${rules}" "${tree}/" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "the example's build names ${tree}")
  endif()
endforeach()

set(ENV{SCENDRA_EXAMPLE_MODULE} "${build}/example_handler.scx")
run("run the example in the host" "${HOST}")
# Kept when a step fails, for a look.
file(REMOVE_RECURSE "${WORK_DIR}")
