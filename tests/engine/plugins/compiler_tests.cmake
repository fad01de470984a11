# tests of the compiler host

# The scriptable compiler, and a compiler module without the entry point.
scripted_test_module(test_compiler
  SOURCES fixtures/compilers/test_compiler.c
  RESOURCES fixtures/compilers/test_compiler.rsc)
scendra_add_plugin(compiler_without_entry
  SOURCES fixtures/discovery/discovery_module.c
  RESOURCES fixtures/compilers/without_entry.rsc)

plugin_host_test(compiler_host_tests
  SOURCES compiler_host_test.cpp compiler_callbacks_test.cpp
  DEPS luma_compilers luma_discovery luma_handlers luma_media luma_clips
  MODULES TEST_COMPILER_MODULE=test_compiler COMPILER_WITHOUT_ENTRY_MODULE=compiler_without_entry)
