#pragma once
// Pointer and monitors in physical pixels (GDK's logical pixels times the scale factor).
// Main thread only.
#include <optional>

#include "framework/geometry.hpp"

namespace kalvo::fw::gtk {

std::optional<PhysicalPosition> pointer_position();
std::optional<Monitor> monitor_at(PhysicalPosition point);
std::optional<Monitor> primary_monitor();

}  // namespace kalvo::fw::gtk
