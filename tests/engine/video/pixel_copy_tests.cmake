# tests of the pixel copies, conversions, blending and scaling, bitmaps and
# palette reduction
luma_test(pixel_copy_tests
  SOURCES
    pixel_convert_test.cpp
    blend_test.cpp
    pixel_scale_test.cpp
    pixel_copy_test.cpp
    dib_test.cpp
    palette_test.cpp
  DEPS luma_pixel_copy)

# A module carrying bitmap resources for Bmp2PPix.
add_library(dib_test_module MODULE fixtures/dib_test_module.c)
set_target_properties(dib_test_module PROPERTIES PREFIX "" SUFFIX ".scx")
luma_resources(dib_test_module fixtures/dib_test_module.rsc)
target_compile_definitions(pixel_copy_tests PRIVATE DIB_TEST_MODULE="$<TARGET_FILE:dib_test_module>")
add_dependencies(pixel_copy_tests dib_test_module)
