#pragma once

// Where a text file's first field lies, by the rules that the pad's field reader and the sampler share.
// Plain C++ without Qt, so that both programs link it.
