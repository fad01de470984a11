// The main thread's message loop: routes keys to the palettes, the front
// window and the accelerators, and runs the play library's idle processing
// after every message.
#pragma once

#include <cstdint>

#include "platform/messages.hpp"

namespace scendra {

// A message filter that a plug-in component keeps in slot 307; its third
// function takes each message first (non-zero: handled).
struct MessageFilterRecord {
  void *reserved[2];
  int32_t (*filterMessage)(const platform::Message *message);
};

// The reply to the key-forwarding message by which a window says it handled
// the key itself.
inline constexpr intptr_t kKeyHandledReply = static_cast<intptr_t>(0xC0DEBA1D);
inline constexpr const char *kKeyForwardingMessage = "regmsg_TranslateItYourself -Wendlecroft2002";

// Registers the key-forwarding message; done once after start-up.
uint32_t registerKeyForwarding();

// The commands palette's number for a function key: 1 ... 12, 15 more with Shift.
int32_t functionKeyNumber(uint8_t virtualKey, bool shift);

// Processes one message as the loop does (everything but the idle call).
void processMessage(const platform::Message &message);

// Runs until the quit message; returns its exit code.
int32_t runMessageLoop();

}  // namespace scendra
