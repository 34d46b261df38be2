#pragma once
// The Qt part of the board reference, behind a Qt-free header so that the drawing code keeps the
// game's GBK literals.

// Starts a QGuiApplication on the offscreen platform and installs the drawing services (the
// picture readers) for the life of the process. False when Qt cannot start.
bool StartOffscreenPainting(int& argc, char** argv);
