#pragma once
// Qt's socket control event loop and steady clock for the connection benchmarks, behind a Qt-free
// header so the benchmark keeps the game's GBK literals.

#include "platform/net/SocketControl.h"

#include <memory>

// A Qt socket control reporting to the events given.
std::unique_ptr<ISocketControl> MakeQtSocketControl(ISocketControlEvents& events);
// Runs Qt's pending events, waiting at most maxMs for one to arrive.
void ProcessQtEvents(int maxMs);
// The steady clock, in seconds from an arbitrary start.
double SteadyNowSeconds();
