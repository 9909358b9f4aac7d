// Built three times: as it stands it looks at every result and builds; with DROP_VALUE or DROP_FAILURE
// it drops one, and must not build.
#include "samplefile.h"
#include "textfile.h"

bool looksAtResults()
{
#if defined(DROP_VALUE)
    sampler::parseSampleFile("TV on\npulse 560\n", "butt1.but");
#elif defined(DROP_FAILURE)
    sampler::writeFileAtomically("butt1.but", "TV on\n");
#endif
    return std::holds_alternative<sampler::Signal>(sampler::parseSampleFile("TV on\npulse 560\n", "butt1.but"))
           && !sampler::writeFileAtomically("butt1.but", "TV on\n");
}
