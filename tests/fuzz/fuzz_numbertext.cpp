// Arbitrary text read as a number, and arbitrary finite numbers written as text: reading never gives an
// infinity or a NaN, and every finite number reads back as itself.

#include "core/numbertext.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void roundTrip(double number)
{
    const QString text = numberToText(number);
    require(text.startsWith(u' ') || text.startsWith(u'-'));
    require(textToNumber(text) == number);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const double read = textToNumber(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    require(std::isfinite(read));
    roundTrip(read);

    if (size >= sizeof(double)) {
        double number;
        std::memcpy(&number, data, sizeof number);
        if (std::isfinite(number))
            roundTrip(number);
    }
    return 0;
}
