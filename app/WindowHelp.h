#pragma once

// The window's help: what `tintlathe --help` prints and what its manual page
// says, both from this one description.

#include "framework/core/ProgramHelp.h"

const fmx::ProgramHelp& WindowHelp();
