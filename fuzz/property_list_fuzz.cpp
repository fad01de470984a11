// A plug-in's property list ('PiPL') from any bytes: every reader of the
// host asked for every property the host reads.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/plugins/property_list.hpp"

using namespace luma::plugins;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const auto list = PropertyList::of(std::span(data, size));
  if (!list) return 0;
  for (const FourCC key : {kPropertyName, kPropertyCategory, kPropertyMatchName}) (void)list->text(kVendorHost, key);
  for (const FourCC key : {kPropertyKind, kPropertyInterfaceVersion, kPropertyEditorVersion})
    (void)list->value(kVendorHost, key);
  (void)list->text(kVendorProgram, kPropertyDescription);
  for (int32_t number = 0; number < 4; ++number) (void)list->find(kVendorHost, kPropertyParameter, number);
  (void)list->find(kVendorProgram, kPropertyOptions);
  return 0;
}
