# Keyframed parameters, with three filter modules that declare their blocks:
# by property list ('aPAR'), by 'FltD' resource, and as an image-editor
# filter.
foreach(module spec_params_module spec_filter_data_module spec_editor_module)
  add_library(${module} MODULE)
  luma_resources(${module} fixtures/${module}.rsc)
endforeach()

plugin_host_test(specs_tests
  SOURCES
    compspec_test.cpp
    spec_interpolation_test.cpp
    spec_descriptors_test.cpp
    spec_lx_load_test.cpp
  DEPS luma_specs luma_persist luma_discovery luma_handlers luma_clips luma_media luma_resources luma_memory
  MODULES
    SPEC_PARAMS_MODULE=spec_params_module
    SPEC_FILTER_DATA_MODULE=spec_filter_data_module
    SPEC_EDITOR_MODULE=spec_editor_module)
