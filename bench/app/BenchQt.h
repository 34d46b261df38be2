#pragma once
// Starts Qt for the drawing benchmarks (offscreen, the project's fontconfig file) and installs the
// Qt drawing services, once.

void StartQtDrawing();
