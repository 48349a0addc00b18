#pragma once
// A short red burst where a blow lands; it removes itself once its drops have fallen.

#include "platform/scene/Scene.h"

namespace Content {

Platform::Template BloodSplash();

} // namespace Content
