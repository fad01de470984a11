# tests of the transparency keys and the image kernels
luma_test(keys_tests
  SOURCES
    key_pixels_test.cpp
    key_lanes_test.cpp
    image_key_test.cpp
    impose_test.cpp
    image_kernels_test.cpp
  DEPS luma_keys luma_image_kernels)
