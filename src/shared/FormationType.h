/*
 * Names three formation shapes, each with a fixed integer value.
 */
#pragma once

namespace Quillnest::Cor::Helpers {

enum class FormationType : int { Lines = 0, Circles = 1, Triangle = 2 };

} // namespace Quillnest::Cor::Helpers
