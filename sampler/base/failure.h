#pragma once

// base/: what every room uses: failures as values, numbers, message text, whole files.

#include <optional>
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
    // The errno behind the failure, where a caller tells one cause from another (a missing file); else 0.
    int systemError = 0;
};

// What a step that can fail gives: its value, or how it failed. A result that its caller drops would be
// a failure that nobody hears of, so dropping one is a warning, which the build makes an error.
template <typename T>
struct [[nodiscard]] Result : std::variant<T, Failure>
{
    using std::variant<T, Failure>::variant;
};

// What a step that gives nothing can fail with: the failure, or nothing when the step succeeded.
template <>
struct [[nodiscard]] Result<void> : std::optional<Failure>
{
    using std::optional<Failure>::optional;
};

} // namespace sampler
