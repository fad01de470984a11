# Our four filters on 1920 x 1080 frames through the filter host (Filter,
# keyframes and the plug-in's entry), with one and two processors.
if(TARGET brightness_contrast AND TARGET colour_balance AND TARGET gaussian_blur AND TARGET colour_key)
  add_executable(filter_bench filter_bench.cpp)
  target_link_libraries(filter_bench PRIVATE tone_curve channel_gains box_blur colour_matte
    benchmark::benchmark_main Threads::Threads ${CMAKE_DL_LIBS})
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules filter_bench luma_filters)
  # The plug-ins' calls into the engine bind to this program.
  set_target_properties(filter_bench PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(filter_bench PRIVATE
    LUMACORE_LIBRARY="$<TARGET_FILE:lumacore>"
    BRIGHTNESS_CONTRAST_MODULE="$<TARGET_FILE:brightness_contrast>"
    COLOUR_BALANCE_MODULE="$<TARGET_FILE:colour_balance>"
    GAUSSIAN_BLUR_MODULE="$<TARGET_FILE:gaussian_blur>"
    COLOUR_KEY_MODULE="$<TARGET_FILE:colour_key>")
  add_dependencies(filter_bench lumacore brightness_contrast colour_balance gaussian_blur colour_key)
endif()
