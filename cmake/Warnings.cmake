# Compiler settings shared by every target of the tree.
add_compile_options(-Wall -Wextra -ffp-contract=off)
if(SCENDRA_WERROR)
  add_compile_options(-Werror)
endif()
if(SCENDRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# luma_module(<name> SOURCES ... [DEPS ...]): one object library per module
# of the engine library, so that each module and its tests build on their own.
function(luma_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} OBJECT ${M_SOURCES})
  target_compile_definitions(${name} PUBLIC LUMA_BUILDING_ENGINE=1)
  if(M_DEPS)
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY LUMA_MODULES ${name})
endfunction()

# luma_test(<name> SOURCES ... DEPS ...): one GoogleTest program per module.
function(luma_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads ${CMAKE_DL_LIBS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

find_package(Threads REQUIRED)
