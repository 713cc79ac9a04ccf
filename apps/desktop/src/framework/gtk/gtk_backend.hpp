#pragma once
// The Linux backend: GTK 3 + WebKitGTK 4.1 on X11.
#include <memory>

#include "framework/backend.hpp"

namespace kalvo::fw::gtk {

std::unique_ptr<Backend> make_gtk_backend();

}  // namespace kalvo::fw::gtk
