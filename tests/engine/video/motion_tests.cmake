# tests of motion: settings and their packing tables, paths, the geometry
# of a frame, the sampling and scan conversion of quadrilateral mappings,
# and whole motion frames with a reviewed golden picture
luma_test(motion_tests
  SOURCES
    motion_settings_test.cpp
    motion_path_test.cpp
    quad_sample_test.cpp
    quad_map_test.cpp
    motion_frame_test.cpp
  DEPS luma_motion)
target_compile_definitions(motion_tests PRIVATE MOTION_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden")
