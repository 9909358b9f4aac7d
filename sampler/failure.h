#pragma once

#include <string>

#include <sysexits.h>

namespace sampler {

// How a run failed: the exit status (one of <sysexits.h>: EX_USAGE, EX_DATAERR, EX_NOINPUT,
// EX_UNAVAILABLE, EX_CANTCREAT, EX_IOERR, EX_TEMPFAIL) and one line that names the file, port or device
// concerned. Failures travel up to main as values; main alone prints them and exits.
struct Failure
{
    int status = EX_SOFTWARE;
    std::string message;
};

} // namespace sampler
