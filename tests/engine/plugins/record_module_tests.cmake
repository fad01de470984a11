# tests of the record-module host

# Scriptable record modules from one source, each with its own prefix and
# resources; the untitled one lacks 'TEXT' 1000. And a record module whose
# code has no "RecEntry".
foreach(name a b untitled)
  string(TOUPPER ${name} upper)
  string(SUBSTRING ${upper} 0 1 letter)
  scripted_test_module(test_recorder_${name}
    SOURCES fixtures/record_modules/test_recorder.c
    RESOURCES fixtures/record_modules/recorder_${name}.rsc)
  target_compile_definitions(test_recorder_${name} PRIVATE RECORDER_PREFIX="TRC${letter}")
endforeach()
scendra_add_plugin(recorder_without_entry
  SOURCES fixtures/discovery/discovery_module.c
  RESOURCES fixtures/record_modules/recorder_a.rsc)

plugin_host_test(record_module_host_tests
  SOURCES record_module_host_test.cpp
  DEPS luma_record_modules luma_discovery luma_handlers luma_media luma_clips
  MODULES
    RECORDER_A_MODULE=test_recorder_a
    RECORDER_B_MODULE=test_recorder_b
    RECORDER_UNTITLED_MODULE=test_recorder_untitled
    RECORDER_WITHOUT_ENTRY_MODULE=recorder_without_entry)
