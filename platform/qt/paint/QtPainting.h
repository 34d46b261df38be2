#pragma once
// The Qt part of drawing: text through QPainter and QFont (faces found through fontconfig),
// pictures through Qt's image readers (GIF with its frames, PNG, JPEG, ICO, BMP).
//
// InstallQtPainting installs both services of platform/gdi/PaintBackend.h; it needs a
// QGuiApplication (or QApplication) that lives until UninstallQtPainting. Calling it again does
// nothing.

void InstallQtPainting();
void UninstallQtPainting();
