# Bitmaps handed in by modules (Bmp2PPix): headers, colour tables, plain
# and RLE8 lines.
luma_fuzz(video_fuzz SOURCES video_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/dib_format.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/dib_rle8.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/dib_decode.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/pixel_convert_rows.cpp)

# Pixel aspect rule texts: the user's "Interpretation Rules.txt".
luma_fuzz(pixel_aspect_fuzz SOURCES pixel_aspect_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/pixel_aspect_rule_text.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/pixel_aspect_ratio.cpp)

# Motion settings from projects and quadrilaterals from plug-ins: paths,
# their geometry and the mapping that draws them.
luma_fuzz(motion_fuzz SOURCES motion_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/motion_settings.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/motion_path.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/motion_geometry.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/quad_sample.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/quad_rows.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/blend.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/pixel_aspect_ratio.cpp)
