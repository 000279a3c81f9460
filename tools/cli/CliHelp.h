#pragma once

// tintlathe-cli's help: what --help prints, what a usage error shows and
// what the manual page says, all from this one description.

#include "framework/core/ProgramHelp.h"

namespace cli {

const fmx::ProgramHelp& CliHelp();

}  // namespace cli
