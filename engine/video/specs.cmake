# Keyframed parameters: CompSpec and SingleSpec handles, the rules that build
# a block between keyframes from what a filter module declares, the blocks
# of compositing-product filters, and the descriptors of both in project
# files.
luma_module(luma_specs
  SOURCES
    spec_layout.cpp
    spec_values.cpp
    spec_rules.cpp
    spec_module.cpp
    spec_lx.cpp
    spec_lx_data.cpp
    spec_blocks.cpp
    compspec_calls.cpp
    spec_descriptors.cpp
    spec_lx_format.cpp
    spec_lx_load.cpp
  DEPS luma_persist luma_discovery luma_media luma_resources luma_memory)
