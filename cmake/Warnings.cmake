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
  # Modules may depend on each other in a circle (the slots show alerts,
  # alerts read strings, strings live in handles noted in slots): module
  # dependencies are only recorded, for the links of tests, and everything
  # else is linked as usual.
  set(modules ${M_DEPS})
  list(FILTER modules INCLUDE REGEX "^luma_")
  set(others ${M_DEPS})
  list(FILTER others EXCLUDE REGEX "^luma_")
  if(others)
    target_link_libraries(${name} PUBLIC ${others})
  endif()
  set_property(TARGET ${name} PROPERTY LUMA_DEPS ${modules})
  set_property(GLOBAL APPEND PROPERTY LUMA_MODULES ${name})
endfunction()

# The engine modules a list of targets needs, their own dependencies
# included: an object library's objects do not follow it through a link, so
# tests and tools name the whole closure.
function(luma_module_closure out)
  set(pending ${ARGN})
  set(seen)
  while(pending)
    list(POP_FRONT pending item)
    if(NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(deps ${item} LUMA_DEPS)
    if(deps)
      list(APPEND pending ${deps})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# luma_test(<name> SOURCES ... DEPS ...): one GoogleTest program per module.
# Dependencies are resolved when the whole tree is read (cmake_language DEFER),
# so a test may name modules defined in folders read after it.
function(luma_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads ${CMAKE_DL_LIBS})
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${PROJECT_SOURCE_DIR}\" CALL luma_link_modules ${name} ${T_DEPS})")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

find_package(Threads REQUIRED)

function(luma_link_modules target)
  luma_module_closure(closure ${ARGN})
  # Linking an object library directly adds its objects.
  target_link_libraries(${target} PRIVATE ${closure})
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)
