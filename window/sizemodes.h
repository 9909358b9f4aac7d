#pragma once

// The main window's outer sizes, frame included, in twips. The two smaller ones are computed in single
// precision, dividing first and multiplying second, and applied as such.
namespace SizeMode {

constexpr float fullWidth = 6930.0f;
constexpr float fullHeight = 5610.0f;
constexpr float largePadWidth = 210.0f / 454.0f * 6930.0f;
constexpr float padHeight = 200.0f / 347.0f * 5610.0f;

} // namespace SizeMode
