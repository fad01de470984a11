# Pixel aspect rule texts: the user's "Interpretation Rules.txt".
luma_fuzz(pixel_aspect_fuzz SOURCES pixel_aspect_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/pixel_aspect_rule_text.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/pixel_aspect_ratio.cpp)
