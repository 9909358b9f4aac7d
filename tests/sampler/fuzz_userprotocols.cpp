// Arbitrary bytes as the user's protocols file: every refused line named with its line and column, never
// a crash or a hang; a protocol that is added encodes a code of its own and decodes the frame again.

#include "protocols.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Protocols added stay for the whole process: past this many, inputs only try the lines.
constexpr std::size_t mostProtocols = 400;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace sampler;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::size_t before = protocolNames().size();
    if (before >= mostProtocols)
        return 0;
    for (const Failure &failure : addUserProtocols(text, "protocols"))
        require(failure.message.starts_with("protocols line ") && failure.message.find(", column ") != std::string::npos);
    const std::vector<std::string_view> names = protocolNames();
    for (std::size_t index = before; index < names.size(); ++index) {
        const Scancode code{std::string(names[index]), 0};
        const std::optional<Durations> frame = encode(code);
        if (!frame || frame->empty())
            continue;
        (void)decode(*frame);
        (void)describe(code);
    }
    return 0;
}
