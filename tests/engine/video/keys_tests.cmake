# tests of the transparency keys and the image kernels
luma_test(keys_tests
  SOURCES
    key_pixels_test.cpp
    key_lanes_test.cpp
    image_key_test.cpp
    impose_test.cpp
    image_kernels_test.cpp
    key_golden_test.cpp
  DEPS luma_keys luma_image_kernels)
target_link_libraries(keys_tests PRIVATE contact_sheet)
target_compile_definitions(keys_tests PRIVATE KEYS_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden/keys")
