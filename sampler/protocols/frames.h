#pragma once

// One frame of each protocol family, read from timings or written as timings. protocols.cpp puts frames
// together into whole signals: a first frame, then the frames of a held key.

#include "protocols.h"
#include "timing.h"

#include <cstdint>
#include <optional>

namespace sampler {

struct Frame
{
    std::optional<Scancode> scancode; // none for a repeat code, which only says "the same again"
    std::size_t end = 0;              // the first value behind the frame: the silence after it, or the end
    std::optional<bool> toggle;       // RC-5's and RC-6's toggle bit, which a remote flips at every press
};

// Each reads one frame whose first pulse is at `at`. With `follows` set, the frame comes after another,
// and the short forms that only ever follow a full frame are allowed too: NEC's repeat code, JVC's frame
// without a header.
std::optional<Frame> decodeNecFrame(Timings timings, std::size_t at, bool follows);
std::optional<Frame> decodeSamsung32Frame(Timings timings, std::size_t at, bool follows);
std::optional<Frame> decodeJvcFrame(Timings timings, std::size_t at, bool follows);
std::optional<Frame> decodeSonyFrame(Timings timings, std::size_t at, bool follows);
std::optional<Frame> decodeRc5Frame(Timings timings, std::size_t at, bool follows);
std::optional<Frame> decodeRc6Mode0Frame(Timings timings, std::size_t at, bool follows);
std::optional<Frame> decodeRc6Mode6aFrame(Timings timings, std::size_t at, bool follows);
std::optional<Frame> decodeRc5xFrame(Timings timings, std::size_t at, bool follows);
std::optional<Frame> decodeRc5SzFrame(Timings timings, std::size_t at, bool follows);
std::optional<Frame> decodeSanyoFrame(Timings timings, std::size_t at, bool follows);
std::optional<Frame> decodeSharpFrame(Timings timings, std::size_t at, bool follows);
std::optional<Frame> decodeKaseikyoFrame(Timings timings, std::size_t at, bool follows);
std::optional<Frame> decodeRcMmFrame(Timings timings, std::size_t at, bool follows);
// A held key's frame (toggle nibble not 0) reads as a repeat code.
std::optional<Frame> decodeXmpFrame(Timings timings, std::size_t at, bool follows);

// Each writes one full frame of a code that fits the protocol (the table checks), starting and ending
// with a pulse.
std::optional<Durations> encodeNec(std::uint32_t code);
std::optional<Durations> encodeNecx(std::uint32_t code);
std::optional<Durations> encodeNec32(std::uint32_t code);
std::optional<Durations> encodeSamsung32(std::uint32_t code);
std::optional<Durations> encodeJvc(std::uint32_t code);
std::optional<Durations> encodeSony12(std::uint32_t code);
std::optional<Durations> encodeSony15(std::uint32_t code);
std::optional<Durations> encodeSony20(std::uint32_t code);
std::optional<Durations> encodeSanyo(std::uint32_t code);
std::optional<Durations> encodeSharp(std::uint32_t code);
std::optional<Durations> encodeKaseikyo(std::uint64_t code);
std::optional<Durations> encodeRcMm12(std::uint32_t code);
std::optional<Durations> encodeRcMm24(std::uint32_t code);
std::optional<Durations> encodeRcMm32(std::uint32_t code);
std::optional<Durations> encodeXmp(std::uint32_t code); // the toggle nibble 0: a key's first frame
std::optional<Durations> encodeRc6Mode6a20(std::uint32_t code);
std::optional<Durations> encodeRc6Mode6a24(std::uint32_t code);
std::optional<Durations> encodeRc6Mode6a32(std::uint32_t code);
// The toggle bit as given.
std::optional<Durations> encodeRc5(std::uint32_t code, bool toggle);
std::optional<Durations> encodeRc6Mode0(std::uint32_t code, bool toggle);
std::optional<Durations> encodeRc5x(std::uint32_t code, bool toggle);
std::optional<Durations> encodeRc5Sz(std::uint32_t code, bool toggle);
// Nothing for a code without Media Center's customer 0x800f in its top 16 bits; the toggle is bit 15.
std::optional<Durations> encodeRc6Mce(std::uint32_t code, bool toggle);

} // namespace sampler
