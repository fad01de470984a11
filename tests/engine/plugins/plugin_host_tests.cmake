# The functions of the plug-in host tests, included before any test folder
# so that the tests of every host (importers, compilers, record modules,
# transitions) use them.

# scripted_test_module(<target> SOURCES ... RESOURCES <script>): a test
# plug-in that follows a script and logs its calls (fixtures/common/).
function(scripted_test_module target)
  cmake_parse_arguments(M "" "RESOURCES" "SOURCES" ${ARGN})
  scendra_add_plugin(${target}
    SOURCES ${M_SOURCES} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/fixtures/common/module_script.c
    RESOURCES ${M_RESOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/fixtures)
endfunction()

# plugin_host_test(<name> SOURCES ... DEPS ... [LIBRARIES ...]
#                  MODULES <DEFINITION>=<plug-in target> ...): a test program
# of a plug-in host on the plug-in host fixture (plugin_host_support.cpp).
# The plug-ins' calls into the engine bind to the engine the program
# carries, which it exports; each plug-in's file reaches the program as the
# definition named beside it.
function(plugin_host_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS;LIBRARIES;MODULES" ${ARGN})
  luma_test(${name} SOURCES ${T_SOURCES} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/plugin_host_support.cpp DEPS ${T_DEPS})
  target_link_libraries(${name} PRIVATE ${T_LIBRARIES})
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(${name} PRIVATE LUMACORE_LIBRARY="$<TARGET_FILE:lumacore>")
  add_dependencies(${name} lumacore)
  foreach(module IN LISTS T_MODULES)
    string(REPLACE "=" ";" pair ${module})
    list(GET pair 0 definition)
    list(GET pair 1 target)
    target_compile_definitions(${name} PRIVATE ${definition}="$<TARGET_FILE:${target}>")
    add_dependencies(${name} ${target})
  endforeach()
endfunction()
