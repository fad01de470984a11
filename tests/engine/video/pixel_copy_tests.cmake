# tests of the pixel copies, conversions, blending and scaling
luma_test(pixel_copy_tests
  SOURCES
    pixel_convert_test.cpp
    blend_test.cpp
    pixel_scale_test.cpp
    pixel_copy_test.cpp
  DEPS luma_pixel_copy)
