// The standard parameters handed to compilers with every call (global slot
// 341): the interface version, the function tables and the utility suites.
#pragma once

#include "lumacore/compilers.h"

namespace luma::compilers {

// Built on first use after the slots were set up.
CompilerStdParms *standardParameters();

}  // namespace luma::compilers
