# tests of the compiler host

# The scriptable compiler, and a compiler module without the entry point.
scripted_test_module(test_compiler
  SOURCES fixtures/compilers/test_compiler.c
  RESOURCES fixtures/compilers/test_compiler.rsc)
scendra_add_plugin(compiler_without_entry
  SOURCES fixtures/discovery/discovery_module.c
  RESOURCES fixtures/compilers/without_entry.rsc)

luma_test(compiler_host_tests
  SOURCES
    plugin_host_support.cpp
    compiler_host_test.cpp
    compiler_callbacks_test.cpp
  DEPS luma_compilers luma_discovery luma_handlers luma_media luma_clips)
set_target_properties(compiler_host_tests PROPERTIES ENABLE_EXPORTS ON)
target_compile_definitions(compiler_host_tests PRIVATE
  LUMACORE_LIBRARY="$<TARGET_FILE:lumacore>"
  TEST_COMPILER_MODULE="$<TARGET_FILE:test_compiler>"
  COMPILER_WITHOUT_ENTRY_MODULE="$<TARGET_FILE:compiler_without_entry>")
add_dependencies(compiler_host_tests lumacore test_compiler compiler_without_entry)
