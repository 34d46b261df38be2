#pragma once
// Qt for the drawing benchmarks, behind a Qt-free header so the frame code keeps GBK literals.

#include "platform/testing/WindowTestDriver.h"

#include <memory>

// The window test driver on the real Qt backend (offscreen, the project's fontconfig file), with
// the Qt drawing services installed. One at a time.
std::unique_ptr<WindowTestDriver> MakeQtDriver();
