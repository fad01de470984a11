# tests of the pixel buffers, regions and pixel worlds
luma_test(ppix_tests
  SOURCES
    ppix_buffers_test.cpp
    ppix_fields_test.cpp
    ppix_fill_test.cpp
    ppix_screen_test.cpp
    ppix_swap_test.cpp
  DEPS luma_ppix)

luma_test(region_tests
  SOURCES region_test.cpp
  DEPS luma_ppix)

luma_test(pixel_world_tests
  SOURCES pixel_world_test.cpp
  DEPS luma_ppix luma_surfaces)
