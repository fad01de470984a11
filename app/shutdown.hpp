// Shut-down: releases the engine in the reverse of start-up's order. The
// main frame runs it when it closes.
#pragma once

namespace scendra {

void ShutDown();

}  // namespace scendra
