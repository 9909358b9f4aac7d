#pragma once

// base/: what every room uses: failures as values, numbers, message text, whole files.

#include <string>
#include <variant>

#include <sysexits.h>

namespace sampler {

// How a run failed: the exit status (one of <sysexits.h>: EX_USAGE, EX_DATAERR, EX_NOINPUT,
// EX_UNAVAILABLE, EX_CANTCREAT, EX_IOERR, EX_TEMPFAIL) and one line that names the file, port or device
// concerned. Failures travel up to main as values; main alone prints them and exits.
struct Failure
{
    int status = EX_SOFTWARE;
    std::string message;
    // Recording a sample into the run's file would mend it: main adds the command line that does, with the
    // run's own port and parameters, which the layer that found the failure does not know.
    bool suggestRecording = false;
};

// What a step that can fail gives: its value, or how it failed.
template <typename T>
using Result = std::variant<T, Failure>;

} // namespace sampler
