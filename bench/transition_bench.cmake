# A 1920 x 1080 cross dissolve (and a wipe with border and smoothing)
# through the transition host, with one and two processors, beside memcpy.
if(TARGET cross_dissolve AND TARGET wipe)
  add_executable(transition_bench transition_bench.cpp)
  target_link_libraries(transition_bench PRIVATE dissolve_mix benchmark::benchmark_main Threads::Threads ${CMAKE_DL_LIBS})
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules transition_bench luma_transitions)
  # The plug-ins' calls into the engine bind to this program.
  set_target_properties(transition_bench PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(transition_bench PRIVATE
    LUMACORE_LIBRARY="$<TARGET_FILE:lumacore>"
    CROSS_DISSOLVE_MODULE="$<TARGET_FILE:cross_dissolve>"
    WIPE_MODULE="$<TARGET_FILE:wipe>")
  add_dependencies(transition_bench lumacore cross_dissolve wipe)
endif()
