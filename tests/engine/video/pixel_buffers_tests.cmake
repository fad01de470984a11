# tests of the pixel buffers, regions and pixel worlds
luma_test(ppix_tests
  SOURCES
    ppix_buffers_test.cpp
  DEPS luma_ppix)
