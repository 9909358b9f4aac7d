#pragma once

#include "formats/entry.h"

#include <string_view>

namespace sampler::formats {

// The JSON files in which home-automation code collections keep Broadlink codes: SmartIR's device files
// ("manufacturer", "supportedModels", "supportedController", "commandsEncoding" and a tree of "commands",
// a climate device's by mode, fan speed and temperature), and Home Assistant's store of the codes that its
// Broadlink integration learned ("key" "broadlink_remote_..._codes", a tree of codes under "data"). Each
// code is a signal named by the keys that lead to it, "cool / auto / 24"; the codes of a list, which are
// sent one after the other, by their places from 1.
//
// SmartIR's commandsEncoding says what a code is: Base64, Broadlink's code (its hexadecimal form is read as
// well); Pronto, Pronto hex; Raw, signed microseconds, pulses positive, as ESPHome ("[9000, -4500, ...]")
// and LOOKin ("9000 -4500 ...") take them. Xiaomi's Raw codes, compressed in a way of its own, are refused.
// Whether a text, its byte-order mark already taken off, starts as a JSON object.
bool looksLikeJson(std::string_view text);
Imported readBroadlinkJson(std::string_view text, std::string_view file);

} // namespace sampler::formats
