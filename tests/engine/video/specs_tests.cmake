# Keyframed parameters, with three filter modules that declare their blocks:
# by property list ('aPAR'), by 'FltD' resource, and as an image-editor
# filter.
foreach(module spec_params_module spec_filter_data_module spec_editor_module)
  add_library(${module} MODULE)
  luma_resources(${module} fixtures/${module}.rsc)
endforeach()

luma_test(specs_tests
  SOURCES
    compspec_test.cpp
    spec_interpolation_test.cpp
    spec_descriptors_test.cpp
    spec_lx_load_test.cpp
  DEPS luma_specs luma_discovery luma_media luma_resources luma_memory)
target_compile_definitions(specs_tests PRIVATE
  LUMACORE_LIBRARY="$<TARGET_FILE:lumacore>"
  SPEC_PARAMS_MODULE="$<TARGET_FILE:spec_params_module>"
  SPEC_FILTER_DATA_MODULE="$<TARGET_FILE:spec_filter_data_module>"
  SPEC_EDITOR_MODULE="$<TARGET_FILE:spec_editor_module>")
add_dependencies(specs_tests lumacore spec_params_module spec_filter_data_module spec_editor_module)
