# Keyframed parameters as damaged projects and modules hand them in: CompSpec
# headers, module declarations, compositing-filter blocks and format texts.
luma_fuzz(spec_fuzz SOURCES spec_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/spec_layout.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/spec_values.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/spec_rules.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/spec_lx.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/spec_descriptors.cpp
  ${PROJECT_SOURCE_DIR}/engine/persist/type_string.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/spec_lx_format.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/spec_lx_load.cpp)
